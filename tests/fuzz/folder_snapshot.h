// Every file below a folder at one moment, to see what an input did and to undo it.
#pragma once

#include <map>
#include <set>
#include <string>

namespace tandrel {

class FolderSnapshot {
 public:
  // No database in the folder may be open while it is restored.
  explicit FolderSnapshot(std::string folder);

  bool IsUntouched(const std::string& path) const;
  // Puts every file back, and returns the paths of those that had been written, added or removed.
  std::set<std::string> Restore() const;

 private:
  std::set<std::string> Paths() const;

  std::string folder_;
  std::map<std::string, std::string> files_;
};

}  // namespace tandrel
