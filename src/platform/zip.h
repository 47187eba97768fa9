// Zip archives: in memory for the data of a message, and on disk for a transfer that travels as a file.
// What is unzipped comes from outside, so its names and its size are checked before anything is kept.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace tandrel {

// What every function here throws.
class ZipError : public Error {
 public:
  ZipError(int code, const std::string& message) : Error(ErrorNumber::kFileAccess, message), code_(code) {}

  // The library's number for the failure, which the operator is shown as the result code. Never 0.
  int code() const { return code_; }

 private:
  int code_;
};

struct UnzipLimits {
  size_t bytes = 256 << 20;  // of all members together, unzipped
  size_t members = 10'000;
};

// The Base64 text of a zip image whose one item is "Original Data".
std::string ZipString(std::string_view text);
std::string UnZipString(std::string_view base64, size_t most_bytes = UnzipLimits().bytes);

// Zips the named files of a folder under those names. The archive appears, or is replaced, whole and durably.
void ZipFiles(const std::filesystem::path& archive, const std::filesystem::path& source_folder,
              const std::vector<std::string>& files, std::string_view comment = {});

// Writes every member into the folder, or beside the archive when there is no such folder, replacing files of the same
// name. Writes nothing when the archive is damaged or beyond the limits, or a member's name is not a plain file name.
void UnZipFiles(const std::filesystem::path& archive, const std::filesystem::path& folder = {},
                UnzipLimits limits = {});

// Without blanks around it.
std::string GetArchiveComment(const std::filesystem::path& archive);

}  // namespace tandrel
