/*
 * Finds programs beside the running test's own executable, and sources under the folder compiled
 * in as TANDREL_SOURCE_DIR.
 */
#include "support/project_files.h"

#include <filesystem>

namespace tandrel {

std::string ProgramPath(std::string_view name) {
  return std::filesystem::read_symlink("/proc/self/exe").replace_filename(name);
}

std::string SourcePath(std::string_view relative_path) {
  return std::filesystem::path(TANDREL_SOURCE_DIR) / relative_path;
}

}  // namespace tandrel
