#include "platform/use_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {
namespace {

// Each name has its own byte of the lock file, the same in every build. The file itself stays empty.
long OffsetOf(std::string_view table) {
  uint32_t hash = 0;
  for (const unsigned char letter : Upper(table)) hash = (hash ^ letter) * 16777619u;
  return hash;
}

// Whoever may write the database may lock it.
Descriptor OpenLockFile(const std::string& database_file) {
  const std::string path = database_file + ".lock";
  if (Descriptor existing(open(path.c_str(), O_RDWR | O_CLOEXEC)); existing) return existing;
  Descriptor created(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (struct stat database; created && stat(database_file.c_str(), &database) == 0) {
    fchmod(created.get(), database.st_mode & 0666);
  }
  return created;
}

}  // namespace

UseLock::UseLock(const std::string& database_file, std::string_view table, Use use)
    : file_(OpenLockFile(database_file)),
      offset_(OffsetOf(table)),
      what_(table.empty() ? database_file : std::string(table) + " of " + database_file) {
  Change(use);
}

void UseLock::Change(Use use) {
  // A folder that takes no lock file can still be shared: SQLite's own locks keep the data sound.
  if (!file_ && use == Use::kShared) return;
  if (!file_) throw Error(ErrorNumber::kFileAccess, "Cannot lock " + what_ + ".");

  const short type = use == Use::kShared ? F_RDLCK : F_WRLCK;
  struct flock range = {.l_type = type, .l_whence = SEEK_SET, .l_start = offset_, .l_len = 1};
  if (fcntl(file_.get(), F_OFD_SETLK, &range) != 0) {
    throw Error(ErrorNumber::kFileInUse, "File is in use: " + what_ + ".");
  }
}

}  // namespace tandrel
