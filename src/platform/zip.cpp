#include "platform/zip.h"

#include <fmt/format.h>
#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <list>
#include <memory>

#include "platform/base64.h"
#include "platform/files.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr char kItemName[] = "Original Data";
constexpr size_t kRoomForHeaders = 64 << 10;
constexpr size_t kLongestComment = 0xFFFF;
constexpr size_t kLongestName = 240;  // a file is first written under a longer name, and 255 bytes is the limit

// Rows repeat their column names, so the harder levels cost several times as much and gain little.
constexpr int kFastestLevel = 1;

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using Source = std::unique_ptr<zip_source_t, decltype(&zip_source_free)>;

[[noreturn]] void Fail(int code, std::string_view reason) { throw ZipError(code, fmt::format("Zip: {}.", reason)); }
[[noreturn]] void Fail(zip_error_t* error) { Fail(zip_error_code_zip(error), zip_error_strerror(error)); }

// Where the library reports a failure while there is no archive yet.
struct OpeningError : zip_error_t {
  OpeningError() { zip_error_init(this); }
  OpeningError(const OpeningError&) = delete;
  ~OpeningError() { zip_error_fini(this); }
};

// The bytes are not copied and must outlive the result.
Source MemorySource(std::string_view bytes) {
  OpeningError error;
  Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error), zip_source_free);
  if (!source) Fail(&error);
  return source;
}

Archive Open(const Source& source, int flags) {
  OpeningError error;
  Archive archive(zip_open_from_source(source.get(), flags, &error), zip_discard);
  if (!archive) Fail(&error);
  zip_source_keep(source.get());  // The archive has taken over our reference.
  return archive;
}

Archive Open(const std::filesystem::path& file) {
  OpeningError error;
  const Source source(zip_source_file_create(file.c_str(), 0, -1, &error), zip_source_free);
  if (!source) Fail(&error);
  // No checksum covers a member's name, but it is written twice. A damaged one would hide the member's rows.
  return Open(source, ZIP_RDONLY | ZIP_CHECKCONS);
}

// A member's contents, deflated beforehand: libdeflate takes little over half the time of libzip's own compressor, and
// every zipped group waits for it. The archive copies the result as it stands.
class Deflated {
 public:
  explicit Deflated(std::string_view contents)
      : size_(contents.size()), crc_(libdeflate_crc32(0, contents.data(), contents.size())) {
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(kFastestLevel), libdeflate_free_compressor);
    if (!compressor) Fail(ZIP_ER_MEMORY, "out of memory");
    // Rows need only a small part of this room, so it is not cleared.
    const size_t most_bytes = libdeflate_deflate_compress_bound(compressor.get(), size_);
    const auto room = std::make_unique_for_overwrite<char[]>(most_bytes);
    bytes_.assign(room.get(),
                  libdeflate_deflate_compress(compressor.get(), contents.data(), size_, room.get(), most_bytes));
    if (bytes_.empty()) Fail(ZIP_ER_INTERNAL, "the contents could not be deflated");
  }

  // This object must outlive the result.
  Source AsSource() {
    OpeningError error;
    Source source(zip_source_function_create(Obey, this, &error), zip_source_free);
    if (!source) Fail(&error);
    return source;
  }

 private:
  static zip_int64_t Obey(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    Deflated& member = *static_cast<Deflated*>(self);
    switch (command) {
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
      case ZIP_SOURCE_STAT:
        member.Describe(*static_cast<zip_stat_t*>(data));
        return sizeof(zip_stat_t);
      case ZIP_SOURCE_OPEN:
        member.unread_ = member.bytes_;
        return 0;
      case ZIP_SOURCE_READ:
        length = member.unread_.copy(static_cast<char*>(data), length);
        member.unread_.remove_prefix(length);
        return static_cast<zip_int64_t>(length);
      default:
        return 0;
    }
  }

  void Describe(zip_stat_t& stat) const {
    stat.valid |= ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    stat.size = size_;
    stat.crc = crc_;
    stat.comp_size = bytes_.size();
    stat.comp_method = ZIP_CM_DEFLATE;
  }

  size_t size_;
  zip_uint32_t crc_;
  std::string bytes_;
  std::string_view unread_;
};

// An archive being made in memory.
class Image {
 public:
  void Add(const std::string& name, std::string_view contents) {
    const Source source = members_.emplace_back(contents).AsSource();
    Check(zip_file_add(archive_.get(), name.c_str(), source.get(), ZIP_FL_ENC_GUESS));
    zip_source_keep(source.get());
  }

  void SetComment(std::string_view comment) {
    if (comment.size() > kLongestComment) Fail(ZIP_ER_INVAL, "the comment is too long");
    Check(zip_set_archive_comment(archive_.get(), comment.data(), static_cast<zip_uint16_t>(comment.size())));
  }

  std::string Finish() {
    Check(zip_close(archive_.get()));
    static_cast<void>(archive_.release());  // Closing has freed it.

    zip_source_t* const source = bytes_.get();
    zip_stat_t stat;
    if (zip_source_stat(source, &stat) < 0 || zip_source_open(source) < 0) Fail(zip_source_error(source));
    std::string bytes(stat.size, '\0');
    if (zip_source_read(source, bytes.data(), bytes.size()) != std::ssize(bytes)) Fail(ZIP_ER_READ, "read error");
    return bytes;
  }

 private:
  void Check(zip_int64_t result) const {
    if (result < 0) Fail(zip_get_error(archive_.get()));
  }

  std::list<Deflated> members_;
  Source bytes_ = MemorySource({});
  Archive archive_ = Open(bytes_, ZIP_TRUNCATE);
};

struct Member {
  std::string name;
  std::string contents;
};

// The size that the archive states is only a claim, so no more than that is read.
Member ReadMember(const Archive& archive, zip_uint64_t index, size_t most_bytes) {
  zip_stat_t stat;
  if (zip_stat_index(archive.get(), index, 0, &stat) < 0) Fail(zip_get_error(archive.get()));
  if (stat.size > most_bytes) Fail(ZIP_ER_MEMORY, "the contents are too large");
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive.get(), index, 0), zip_fclose);
  if (!file) Fail(zip_get_error(archive.get()));

  std::string contents(stat.size, '\0');
  const zip_int64_t read = zip_fread(file.get(), contents.data(), contents.size());
  // The checksum is compared only on reading past the end.
  char beyond = 0;
  const zip_int64_t surplus = zip_fread(file.get(), &beyond, 1);
  if (read < 0 || surplus < 0) Fail(zip_file_get_error(file.get()));
  if (read != std::ssize(contents) || surplus > 0) Fail(ZIP_ER_INCONS, "a member is not of its stated size");
  return {stat.name, std::move(contents)};
}

std::vector<Member> ReadMembers(const Archive& archive, UnzipLimits limits) {
  const auto count = static_cast<size_t>(zip_get_num_entries(archive.get(), 0));
  if (count > limits.members) Fail(ZIP_ER_MEMORY, "there are too many members");
  std::vector<Member> members;
  for (size_t index = 0; index < count; ++index) {
    members.push_back(ReadMember(archive, index, limits.bytes));
    limits.bytes -= members.back().contents.size();
  }
  return members;
}

void RequirePlainName(std::string_view name) {
  const auto is_forbidden = [](unsigned char c) { return c < ' ' || c == '/' || c == '\\'; };
  if (name.empty() || name == "." || name == ".." || name.size() > kLongestName ||
      std::ranges::any_of(name, is_forbidden)) {
    Fail(ZIP_ER_INVAL, "a member's name is not a plain file name");
  }
}

std::string Load(const std::filesystem::path& file) {
  try {
    return ReadFile(file);
  } catch (const Error& error) {
    throw ZipError(ZIP_ER_READ, error.what());
  }
}

void Store(const std::filesystem::path& file, std::string_view contents) {
  try {
    WriteFile(file, contents);
  } catch (const Error& error) {
    throw ZipError(ZIP_ER_WRITE, error.what());
  }
}

}  // namespace

std::string ZipString(std::string_view text) {
  Image image;
  image.Add(kItemName, text);
  return Base64Encode(image.Finish());
}

std::string UnZipString(std::string_view base64, size_t most_bytes) {
  // Merely opening an image takes memory for every member that it lists.
  if (base64.size() / 2 > most_bytes + kRoomForHeaders) Fail(ZIP_ER_MEMORY, "the image is too large");
  const auto image = Base64Decode(base64);
  if (!image) Fail(ZIP_ER_NOZIP, "the text is not Base64");
  auto members = ReadMembers(Open(MemorySource(*image), ZIP_RDONLY), {.bytes = most_bytes, .members = 1});
  if (members.empty()) Fail(ZIP_ER_NOENT, "the image is empty");
  return std::move(members.front().contents);
}

void ZipFiles(const std::filesystem::path& archive, const std::filesystem::path& source_folder,
              const std::vector<std::string>& files, std::string_view comment) {
  if (files.empty()) Fail(ZIP_ER_NOENT, "there is nothing to zip");
  Image image;
  for (const std::string& file : files) {
    const std::string name(Trim(file));
    RequirePlainName(name);
    image.Add(name, Load(source_folder / name));
  }
  image.SetComment(Trim(comment));
  Store(archive, image.Finish());
}

void UnZipFiles(const std::filesystem::path& archive, const std::filesystem::path& folder, UnzipLimits limits) {
  const auto members = ReadMembers(Open(archive), limits);
  for (const Member& member : members) RequirePlainName(member.name);
  std::error_code unknown;
  const auto destination = is_directory(folder, unknown) ? folder : archive.parent_path();
  for (const Member& member : members) Store(destination / member.name, member.contents);
}

std::string GetArchiveComment(const std::filesystem::path& archive) {
  const Archive opened = Open(archive);
  const char* const comment = zip_get_archive_comment(opened.get(), nullptr, 0);
  return std::string(Trim(comment ? comment : ""));
}

}  // namespace tandrel
