// A folder of a test's own, removed with everything in it.
#pragma once

#include <string>
#include <string_view>

namespace tandrel {

class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  ~TempFolder();

  // Ends in "/".
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + std::string(name); }

 private:
  std::string path_;
};

}  // namespace tandrel
