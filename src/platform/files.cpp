#include "platform/files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {
namespace {

Error FileError(std::string_view action, const std::filesystem::path& file) {
  const int cause = errno;
  return Error(cause == ENOENT ? ErrorNumber::kFileMissing : ErrorNumber::kFileAccess,
               fmt::format("Cannot {} {}: {}.", action, file.string(), std::generic_category().message(cause)));
}

bool WriteAll(const Descriptor& out, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = write(out.get(), contents.data(), contents.size());
    if (written < 0 && errno != EINTR) return false;
    if (written > 0) contents.remove_prefix(written);
  }
  return fsync(out.get()) == 0;
}

}  // namespace

std::string NormalPath(std::string_view path) {
  std::string normal(Trim(path));
  std::ranges::replace(normal, '\\', '/');
  return normal;
}

std::string FolderPath(std::string_view path) {
  std::string folder = NormalPath(path);
  if (!folder.empty() && !folder.ends_with('/')) folder += '/';
  return folder;
}

bool FileExists(const std::filesystem::path& file) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(file, ignored);
}

std::string ReadFile(const std::filesystem::path& file) {
  const Descriptor in(open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) throw FileError("read", file);
  std::string contents;
  char block[65536];
  while (const ssize_t count = read(in.get(), block, sizeof block)) {
    if (count < 0 && errno != EINTR) throw FileError("read", file);
    if (count > 0) contents.append(block, count);
  }
  return contents;
}

void WriteFile(const std::filesystem::path& file, std::string_view contents) {
  const std::string draft = fmt::format("{}.{}.tmp", file.string(), gettid());
  const Descriptor out(open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!out) throw FileError("write", file);
  if (struct stat old; stat(file.c_str(), &old) == 0) fchmod(out.get(), old.st_mode & 07777);
  if (!WriteAll(out, contents) || rename(draft.c_str(), file.c_str()) != 0) {
    const Error error = FileError("write", file);
    unlink(draft.c_str());
    throw error;
  }

  // The new name is only safe once its folder is. Some shared folders cannot be synchronised at all.
  const Descriptor folder(open(std::filesystem::absolute(file).parent_path().c_str(), O_RDONLY | O_CLOEXEC));
  if (folder && fsync(folder.get()) != 0 && errno != EINVAL) throw FileError("write", file);
}

Descriptor::~Descriptor() {
  if (number_ >= 0) close(number_);
}

}  // namespace tandrel
