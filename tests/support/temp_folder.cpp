#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>

namespace tandrel {

TempFolder::TempFolder() : path_(std::filesystem::temp_directory_path() / "tandrel-XXXXXX") {
  if (!mkdtemp(path_.data())) throw std::system_error(errno, std::generic_category(), path_);
  path_ += '/';
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tandrel
