// Whole files and folders. Every failure throws an Error that names the file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace tandrel {

// A stored or typed path, trimmed, with each backslash read as a separator.
std::string NormalPath(std::string_view path);
// The same, ending in "/" so that a file name can be appended. Empty stays empty.
std::string FolderPath(std::string_view path);

// False also when it cannot be told.
bool FileExists(const std::filesystem::path& file);
std::string ReadFile(const std::filesystem::path& file);

// Creates or replaces a file in one step and durably: after a crash it holds all of the old or all of the new.
void WriteFile(const std::filesystem::path& file, std::string_view contents);

// Owns a file descriptor.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int number) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  Descriptor& operator=(Descriptor other) noexcept {
    std::swap(number_, other.number_);
    return *this;
  }
  ~Descriptor();

  explicit operator bool() const { return number_ >= 0; }
  int get() const { return number_; }

 private:
  int number_ = -1;
};

}  // namespace tandrel
