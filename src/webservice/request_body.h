// The body of a request while it arrives and waits for its turn. A large one is kept in a nameless temporary file, so
// that callers, however many, take little memory until they are served.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace tandrel {

class RequestBody {
 public:
  size_t size() const { return size_; }

  // Both throw when the temporary file fails.
  void Append(std::string_view bytes);
  std::string Take();

 private:
  size_t size_ = 0;
  std::string in_memory_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> overflow_{nullptr, std::fclose};
};

}  // namespace tandrel
