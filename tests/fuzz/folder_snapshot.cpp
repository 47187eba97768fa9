/*
 * Undoes changes in a folder by keeping its files' contents in memory and giving each file one
 * fixed time. A file that still has that time counts as unchanged, so Restore need not read it.
 */
#include "fuzz/folder_snapshot.h"

#include "platform/files.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

// Every file is given this time, which any write replaces.
const fs::file_time_type kUntouched = std::chrono::file_clock::from_sys(std::chrono::sys_seconds());

}  // namespace

FolderSnapshot::FolderSnapshot(std::string folder) : folder_(std::move(folder)) {
  for (const std::string& path : Paths()) {
    files_[path] = ReadFile(path);
    fs::last_write_time(path, kUntouched);
  }
}

bool FolderSnapshot::IsUntouched(const std::string& path) const { return fs::last_write_time(path) == kUntouched; }

std::set<std::string> FolderSnapshot::Restore() const {
  std::set<std::string> changed;
  auto present = Paths();
  for (const auto& [path, contents] : files_) {
    // The erase also strikes the path off, which leaves only added files in present after the
    // loop. It must come first, because IsUntouched throws for a missing file.
    if (present.erase(path) && IsUntouched(path)) continue;
    changed.insert(path);
    WriteFile(path, contents);
    // The write has set a new time, and without this the next Restore would report the file again.
    fs::last_write_time(path, kUntouched);
  }
  for (const std::string& added : present) fs::remove(added);
  changed.merge(present);
  return changed;
}

std::set<std::string> FolderSnapshot::Paths() const {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
    if (!entry.is_directory()) paths.insert(entry.path());
  }
  return paths;
}

}  // namespace tandrel
