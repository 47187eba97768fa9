#include "webservice/link_order.h"

#include <algorithm>

namespace tandrel {

LinkOrder::Place::Place(LinkOrder& order, std::string link) : order_(order) {
  const std::scoped_lock lock(order_.mutex_);
  call_ = order_.calls_.insert(order_.calls_.end(), std::move(link));
}

LinkOrder::Place::~Place() {
  const std::scoped_lock lock(order_.mutex_);
  order_.calls_.erase(call_);
  order_.call_ended_.notify_all();
}

void LinkOrder::Place::WaitUntilFirst() const {
  std::unique_lock lock(order_.mutex_);
  order_.call_ended_.wait(lock, [&] { return call_->empty() || std::ranges::find(order_.calls_, *call_) == call_; });
}

}  // namespace tandrel
