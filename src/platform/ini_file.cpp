#include "platform/ini_file.h"

// Texts are UTF-8 in the file and in memory.
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <fmt/format.h>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr size_t kLongestIniString = 255;

std::vector<std::string> InFileOrder(CSimpleIniA::TNamesDepend& entries) {
  entries.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<std::string> names;
  for (const auto& entry : entries) names.emplace_back(entry.pItem);
  return names;
}

bool HasAnyOf(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

}  // namespace

struct IniFile::Contents : CSimpleIniA {};

IniFile::IniFile(std::filesystem::path file) : file_(std::move(file)), contents_(std::make_unique<Contents>()) {
  contents_->SetSpaces(false);
  if (!std::filesystem::exists(file_)) return;
  if (contents_->LoadData(ReadFile(file_)) < 0) {
    throw Error(ErrorNumber::kCorruptFile, file_.string() + " is not an ini file.");
  }
}

IniFile::~IniFile() = default;

std::string IniFile::Get(const std::string& section, const std::string& key, const std::string& fallback) const {
  const std::string value = contents_->GetValue(section.c_str(), key.c_str(), "");
  return value.empty() ? fallback : value;
}

std::vector<std::string> IniFile::Keys(const std::string& section) const {
  CSimpleIniA::TNamesDepend entries;
  contents_->GetAllKeys(section.c_str(), entries);
  return InFileOrder(entries);
}

void IniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
  if (HasAnyOf(section + key + value, "\r\n") || HasAnyOf(section, "]") || HasAnyOf(key, "=[;#") || Trim(key).empty()) {
    throw Error(ErrorNumber::kInvalidArgument, fmt::format("{} cannot hold this entry: {}.", file_.string(), key));
  }
  contents_->SetValue(section.c_str(), key.c_str(), value.c_str());
}

void IniFile::Save() const {
  std::string text;
  if (contents_->Save(text) < 0) throw Error(ErrorNumber::kFileAccess, "Cannot write " + file_.string() + ".");
  WriteFile(file_, text);
}

std::string GetIniString(const std::string& section, const std::string& key, const std::string& fallback,
                         const std::filesystem::path& file) {
  try {
    const std::string value = IniFile(file).Get(section, key);
    return value.empty() ? fallback : std::string(Left(value, kLongestIniString));
  } catch (const std::runtime_error&) {
    return fallback;
  }
}

bool SetIniString(const std::string& section, const std::string& key, const std::string& value,
                  const std::filesystem::path& file) {
  try {
    IniFile ini(file);
    ini.Set(section, key, value);
    ini.Save();
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace tandrel
