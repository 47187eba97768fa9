/*
 * Collects a request body piece by piece, first in memory and then in a temporary file, until Take
 * joins both parts and leaves the object empty.
 */
#include "webservice/request_body.h"

#include <system_error>
#include <utility>

#include "platform/error.h"

namespace tandrel {
namespace {

constexpr size_t kMostInMemory = 128 << 10;

[[noreturn]] void Fail() {
  throw Error(ErrorNumber::kFileAccess,
              "A request cannot be kept in a temporary file: " + std::generic_category().message(errno));
}

}  // namespace

void RequestBody::Append(std::string_view bytes) {
  size_ += bytes.size();
  // Tests the total, so order survives: after pieces of 100 and 50 KiB, the second and all later
  // ones go to the file.
  if (size_ <= kMostInMemory) {
    in_memory_ += bytes;
    return;
  }
  if (!overflow_) overflow_.reset(std::tmpfile());
  if (!overflow_ || std::fwrite(bytes.data(), 1, bytes.size(), overflow_.get()) != bytes.size()) Fail();
}

std::string RequestBody::Take() {
  std::string body = std::exchange(in_memory_, {});
  // The bytes that went to the file.
  const size_t rest = std::exchange(size_, 0) - body.size();
  if (const auto file = std::move(overflow_)) {
    body.resize(body.size() + rest);
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) Fail();
    if (std::fread(body.data() + body.size() - rest, 1, rest, file.get()) != rest) Fail();
  }
  return body;
}

}  // namespace tandrel
