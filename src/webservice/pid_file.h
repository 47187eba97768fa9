// How the desktop finds and restarts the host of a web folder: webserver.pid, beside webserver.ini.
//
// The host holds a lock on the file for as long as it runs. After a crash the number in the file may come to belong to
// any other process, so a number alone is never signalled.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace tandrel {

// Marks this process as the folder's host. It must already be prepared for SIGHUP.
class PidFile {
 public:
  // Throws kFileInUse when the folder has a host already.
  explicit PidFile(std::string_view web_folder);
  ~PidFile();

 private:
  Descriptor file_;
};

// Tells the folder's host to read webserver.ini again. False when no host runs on this computer, or when this user may
// not signal it.
[[nodiscard]] bool RestartWebService(std::string_view web_folder);

}  // namespace tandrel
