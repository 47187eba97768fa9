// One installation as a running program sees it: its folders, its settings, this computer, the user, and the two doors
// to the outside world. Everything above model/ is handed one of these in place of global state.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "model/settings.h"
#include "model/users.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/operator.h"
#include "platform/secrets.h"
#include "shell/told_too_large.h"

namespace tandrel {

inline constexpr char kProgramDatabaseName[] = "Tandrel.dbc";
inline constexpr char kKeyFileName[] = "Tandrel.key";

struct Installation {
  Clock& clock;
  Operator& person;
  std::string app_dir;   // ends in "/"
  std::string data_dir;  // ends in "/"
  bool debug_mode = false;

  // Copies of their rows, each replaced as a whole by its next load. Before the first they are blank.
  Settings licensee;
  CompIDRow computer;
  std::optional<UserRow> login;

  std::shared_ptr<Database> main_connection;  // see MainConnection

  // Kept for the program's whole run, whichever control form does the sending.
  ToldTooLarge told_too_large;

  // How long this program's own connections wait for a busy database.
  LockRetry SenderRetry() const {
    return {FromSeconds(licensee.TandrelSenderRetryPeriod),
            std::chrono::milliseconds(licensee.TandrelSenderRetryInterval)};
  }

  // A connection of the caller's own.
  Database OpenProgramDatabase() const { return Database(data_dir + kProgramDatabaseName, clock, SenderRetry()); }

  // The connection that the desktop keeps open for its whole run, so that other programs see the file in use. It would
  // bar any other from exclusive use of the file, so take that on this one.
  Database& MainConnection() {
    if (!main_connection) main_connection = std::make_shared<Database>(OpenProgramDatabase());
    return *main_connection;
  }

  // Throws when the key file is missing.
  SecretKey Key() const { return SecretKey(data_dir + kKeyFileName); }

  // Replaces `licensee`. False, changing nothing, when the table has no record of ours.
  bool LoadLicensee(Database& program) {
    auto settings = FindSettings(program);
    if (settings) licensee = std::move(*settings);
    return settings.has_value();
  }
};

}  // namespace tandrel
