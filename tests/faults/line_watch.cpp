#include "faults/line_watch.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "platform/text.h"

namespace tandrel {

std::string SetupValue(std::string_view request, std::string_view record) {
  // The setup travels as XML inside the call's own.
  const std::string named = fmt::format("&gt;{}&lt;/recordtype&gt;&lt;recordvalue&gt;", record);
  const size_t start = request.find(named);
  if (start == std::string_view::npos) return {};
  const std::string_view value = request.substr(start + named.size());
  return std::string(Trim(value.substr(0, value.find("&lt;"))));
}

bool LineWatch::StrikeAt(Sign sign, const std::function<void()>& strike, std::chrono::milliseconds patience) {
  const auto ambush = std::make_shared<Ambush>(Ambush{std::move(sign)});
  {
    std::unique_lock lock(mutex_);
    laid_.push_back(ambush);
    const bool sprung = changed_.wait_for(lock, patience, [&] { return ambush->sprung; });
    laid_.remove(ambush);
    if (!sprung) return false;
  }
  // The call goes on only once the fault has struck, or failed to.
  const auto release = [&] {
    {
      const std::scoped_lock lock(mutex_);
      ambush->struck = true;
    }
    changed_.notify_all();
  };
  try {
    strike();
  } catch (...) {
    release();
    throw;
  }
  release();
  return true;
}

void LineWatch::Pass(std::string_view request) {
  std::unique_lock lock(mutex_);
  std::vector<std::shared_ptr<Ambush>> sprung;
  for (const auto& ambush : laid_) {
    if (!ambush->sprung && ambush->sign(request)) sprung.push_back(ambush);
  }
  if (sprung.empty()) return;
  for (const auto& ambush : sprung) ambush->sprung = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return std::ranges::all_of(sprung, &Ambush::struck); });
}

}  // namespace tandrel
