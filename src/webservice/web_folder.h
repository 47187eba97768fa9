// The files of a web folder, which the installer and the operator write and the host reads.
//
//   Control.xml          the folder of the database that the service works on
//   ReplicationWS.WSDL   the description, with the address at which callers reach the service
//   webserver.ini        the host's own administration
//
// Each is replaced in one step, so a running host never reads half of one. Failures throw.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

inline constexpr char kDescriptionFileName[] = "ReplicationWS.WSDL";
inline constexpr char kControlFileName[] = "Control.xml";
inline constexpr char kDefaultVirtualDirectory[] = "ReplicationWebService";

struct HostSettings {
  std::string address;
  int port = 0;                          // 0 lets the system choose
  size_t max_post_size = 0;              // of a data XML, unescaped and unzipped
  unsigned connections_per_address = 0;  // 0 for no limit
  // The web folders that are served, by the upper-case name of their virtual directory.
  std::map<std::string, std::string> virtual_directories;
};

// Where a new installation is reached from its own computer.
std::string LocalServiceAddress(int port);

class WebFolder {
 public:
  explicit WebFolder(std::string_view folder);

  // Ends in "/".
  const std::string& path() const { return path_; }

  // Creates the folder with all three files, for a host that listens on 127.0.0.1.
  void Install(std::string_view data_folder, int port) const;

  // Nothing when there is no Control.xml. Saving creates it.
  std::optional<std::string> GetWsDataPath() const;
  void SaveWsDataPath(std::string_view data_folder) const;

  std::string ReadDescription() const;
  // Nothing when there is no description, or no address in it. Saving then throws; it changes nothing but the address.
  std::optional<std::string> GetWsdlHostName() const;
  void SaveWsdlHostName(std::string_view address) const;

  // Whether a virtual directory may point here: the host serves the description, and its calls read Control.xml.
  bool HoldsService() const;

  bool HasHostSettings() const;
  // Throws, naming the setting, for a value that makes no sense.
  HostSettings ReadHostSettings() const;
  // The name is compared without regard to case.
  bool HasVirtualDirectory(std::string_view name) const;
  // Also sets MaxPostSize to its default. A running host takes both up when it is restarted.
  void CreateVirtualDir(std::string_view name, std::string_view physical_folder) const;

 private:
  std::string path_;
};

}  // namespace tandrel
