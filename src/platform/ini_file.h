// Ini files. Sections and keys are found without regard to case, and rewriting a file keeps its order and comments.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tandrel {

class IniFile {
 public:
  // A file that does not exist yet is empty. Throws when it exists and cannot be read.
  explicit IniFile(std::filesystem::path file);
  ~IniFile();

  // The fallback stands for a key that is missing or empty.
  std::string Get(const std::string& section, const std::string& key, const std::string& fallback = "") const;

  // In the order of the file.
  std::vector<std::string> Keys(const std::string& section) const;

  // Throws for a name or value that would read back as something else, such as one with a line break.
  void Set(const std::string& section, const std::string& key, const std::string& value);

  // Replaces the file in one step.
  void Save() const;

 private:
  struct Contents;

  std::filesystem::path file_;
  std::unique_ptr<Contents> contents_;
};

// The first 255 characters of one value; the fallback when it is missing or empty or the file cannot be read.
std::string GetIniString(const std::string& section, const std::string& key, const std::string& fallback,
                         const std::filesystem::path& file);

// Writes one value, creating the section and the file as needed. False when that failed.
[[nodiscard]] bool SetIniString(const std::string& section, const std::string& key, const std::string& value,
                                const std::filesystem::path& file);

}  // namespace tandrel
