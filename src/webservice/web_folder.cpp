/*
 * Reads and writes the three files that make up a web folder. Install creates them in turn,
 * through the same methods that later change the data path and the virtual directories. No file
 * content is kept in the object, only the folder's path, so each call sees what is on disk at that
 * moment. Numbers from webserver.ini are checked as they are read, and the address in the
 * description is replaced in place, leaving the text around it alone.
 */
#include "webservice/web_folder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/cursor_xml.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "platform/wsdl.h"
#include "protocol/transport_client.h"
#include "protocol/web_service_contract.h"

namespace tandrel {
namespace {

constexpr char kDataPathField[] = "WsDataPath";
// Used both as the column width in Control.xml and as the limit that SaveWsDataPath enforces.
constexpr size_t kDataPathWidth = 254;

constexpr std::string_view kAddressMarker = "soap:address location='";

constexpr char kSettingsFileName[] = "webserver.ini";
constexpr char kServerSection[] = "Server";
constexpr char kDirectoriesSection[] = "VirtualDirectories";
constexpr char kLoopback[] = "127.0.0.1";

// A number in the ini file with its default and its bounds, both of which are allowed values.
struct NumberSetting {
  const char* key;
  int64_t usual;
  int64_t least;
  int64_t most;
};
constexpr NumberSetting kPort = {"Port", 80, 0, 65535};
constexpr NumberSetting kMaxPostSize = {"MaxPostSize", kMaxXmlBytes, 1, 1'000'000'000};
// A site calls on one connection at a time, and many sites may call from behind one gateway.
constexpr NumberSetting kMaxConnectionsPerAddress = {"MaxConnectionsPerAddress", 64, 0, 65535};

int64_t Read(const IniFile& ini, const NumberSetting& setting) {
  // A missing key yields the default as text, which then passes the same checks, so a default must
  // lie within its own bounds. "Port=70000" and "Port=web" both end in the exception.
  const auto number = ParseInteger(ini.Get(kServerSection, setting.key, AST(setting.usual)));
  if (number && *number >= setting.least && *number <= setting.most) return *number;
  throw Error(ErrorNumber::kInvalidArgument, fmt::format("{} in {} must be a number from {} to {}.", setting.key,
                                                         kSettingsFileName, setting.least, setting.most));
}

// The part of the description that is its address.
std::optional<std::string_view> FindAddress(std::string_view description) {
  const size_t marker = description.find(kAddressMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  const std::string_view rest = description.substr(marker + kAddressMarker.size());
  const size_t end = rest.find('\'');
  return end == std::string_view::npos ? std::nullopt : std::optional(rest.substr(0, end));
}

// It becomes a key of the ini file and one step of an address.
bool IsVirtualDirectoryName(std::string_view name) {
  // Taken as unsigned char because std::isalnum is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  const auto is_allowed = [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.'; };
  // The first test refuses the empty name and names made only of dots, such as "..", which would
  // act as a step upwards in an address. "a.b" passes.
  return name.find_first_not_of('.') != std::string_view::npos && std::ranges::all_of(name, is_allowed);
}

}  // namespace

std::string LocalServiceAddress(int port) {
  return fmt::format("http://{}:{}/{}/{}", kLoopback, port, kDefaultVirtualDirectory, kDescriptionFileName);
}

WebFolder::WebFolder(std::string_view folder) : path_(FolderPath(folder)) {}

void WebFolder::Install(std::string_view data_folder, int port) const {
  std::filesystem::create_directories(path_);
  // Comes before the other files, so a data path that is too long throws while there is no
  // description or settings file yet.
  SaveWsDataPath(FolderPath(data_folder));
  WriteFile(path_ + kDescriptionFileName, WriteWsdl(ReplicationContract(), LocalServiceAddress(port)));

  IniFile ini(path_ + kSettingsFileName);
  ini.Set(kServerSection, "Address", kLoopback);
  ini.Set(kServerSection, kPort.key, AST(port));
  ini.Set(kServerSection, kMaxConnectionsPerAddress.key, AST(kMaxConnectionsPerAddress.usual));
  // Must be saved before CreateVirtualDir, which opens the file anew and would not see settings
  // held only in this object.
  ini.Save();
  // The "." is resolved against the web folder when the settings are read, so the entry stays
  // right if the folder is moved.
  CreateVirtualDir(kDefaultVirtualDirectory, ".");
}

std::optional<std::string> WebFolder::GetWsDataPath() const {
  if (!FileExists(path_ + kControlFileName)) return std::nullopt;
  const auto row = XmlToCursor(ReadFile(path_ + kControlFileName)).First();
  // A file without a row gives an empty path, which differs from the missing file above.
  return row ? row->Text(kDataPathField) : "";
}

void WebFolder::SaveWsDataPath(std::string_view data_folder) const {
  // Cut to the field's width, it would name some other folder.
  if (Length(Trim(data_folder)) > kDataPathWidth) {
    throw Error(ErrorNumber::kInvalidArgument, fmt::format("The data path is over {} characters.", kDataPathWidth));
  }
  Cursor control("Control", {{.name = kDataPathField, .width = kDataPathWidth}});
  control.Append({Trim(data_folder)});
  WriteFile(path_ + kControlFileName, CursorToXml(control, "Control"));
}

std::string WebFolder::ReadDescription() const { return ReadFile(path_ + kDescriptionFileName); }

std::optional<std::string> WebFolder::GetWsdlHostName() const {
  if (!FileExists(path_ + kDescriptionFileName)) return std::nullopt;
  const std::string description = ReadDescription();
  const auto address = FindAddress(description);
  // Undoes the escaping that SaveWsdlHostName applies, so callers deal in plain addresses.
  return address ? std::optional(UnescapedAddress(*address)) : std::nullopt;
}

void WebFolder::SaveWsdlHostName(std::string_view address) const {
  std::string description = ReadDescription();
  const auto present = FindAddress(description);
  if (!present) throw Error(ErrorNumber::kBadXml, fmt::format("{}{} holds no address.", path_, kDescriptionFileName));
  // The view points into this same string, so the difference of the pointers is the offset of the
  // address. After the replacement the view must not be used.
  description.replace(present->data() - description.data(), present->size(), EscapedAddress(Trim(address)));
  WriteFile(path_ + kDescriptionFileName, description);
}

bool WebFolder::HoldsService() const {
  return FileExists(path_ + kDescriptionFileName) && FileExists(path_ + kControlFileName);
}

bool WebFolder::HasHostSettings() const { return FileExists(path_ + kSettingsFileName); }

HostSettings WebFolder::ReadHostSettings() const {
  if (!HasHostSettings()) {
    throw Error(ErrorNumber::kFileMissing, fmt::format("{}{} does not exist.", path_, kSettingsFileName));
  }
  const IniFile ini(path_ + kSettingsFileName);
  HostSettings settings{.address = ini.Get(kServerSection, "Address", kLoopback),
                        .port = static_cast<int>(Read(ini, kPort)),
                        .max_post_size = static_cast<size_t>(Read(ini, kMaxPostSize)),
                        .connections_per_address = static_cast<unsigned>(Read(ini, kMaxConnectionsPerAddress)),
                        .virtual_directories = {}};
  // Keys are stored in upper case, so of two names that differ only in case the later one wins. A
  // relative folder is joined to the web folder, and an absolute one stands alone.
  for (const std::string& name : ini.Keys(kDirectoriesSection)) {
    settings.virtual_directories[Upper(name)] =
        std::filesystem::path(path_) / FolderPath(ini.Get(kDirectoriesSection, name));
  }
  return settings;
}

bool WebFolder::HasVirtualDirectory(std::string_view name) const {
  // Reads all the host's settings, so a missing file or a number out of bounds throws here instead
  // of giving false.
  return ReadHostSettings().virtual_directories.contains(UAT(name));
}

void WebFolder::CreateVirtualDir(std::string_view name, std::string_view physical_folder) const {
  if (!IsVirtualDirectoryName(Trim(name))) {
    throw Error(ErrorNumber::kInvalidArgument,
                "The name of a virtual directory is made of letters, digits, \"-\", \"_\" and \".\".");
  }
  IniFile ini(path_ + kSettingsFileName);
  // Written with every new directory, so a limit set by hand goes back to the default.
  ini.Set(kServerSection, kMaxPostSize.key, AST(kMaxPostSize.usual));
  ini.Set(kDirectoriesSection, std::string(Trim(name)), FolderPath(physical_folder));
  ini.Save();
}

}  // namespace tandrel
