// The settings of an installation: its one record in the table System.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app_name.h"
#include "platform/database.h"
#include "platform/date_time.h"
#include "platform/record.h"

namespace tandrel {

// How long a connection waits for a busy database until it has read the settings that say so.
inline constexpr LockRetry kRetryBeforeSettings{std::chrono::seconds(30), std::chrono::milliseconds(20)};

enum class WebServiceInstalled { kUnset, kYes, kNo };
constexpr auto StoredTexts(WebServiceInstalled) { return std::array{"", "YES", "NO"}; }

// Web-service messages are refused unless the status is kActive.
enum class WebServiceStatus { kUnset, kActive, kPaused };
constexpr auto StoredTexts(WebServiceStatus) { return std::array{"", "ACTIVE", "PAUSED"}; }

// Whether auto-apply ever marks a pallet status done that the site itself created.
enum class AutoCompletePSR { kUnset, kStandard, kNever };
constexpr auto StoredTexts(AutoCompletePSR) { return std::array{"", "STD-A", "NEVER"}; }

struct Settings {
  TANDREL_TABLE(Settings, "System");

  // Identity and versions.
  TANDREL_FIELD(std::string, AppName);
  TANDREL_FIELD(std::string, SystemID);
  TANDREL_FIELD(std::string, RegisteredName);
  TANDREL_FIELD(std::string, Version);  // of the program that last updated the data
  TANDREL_FIELD(std::string, DataVersion);
  TANDREL_FIELD(Date, DateVer);
  TANDREL_FIELD(DateTime, DateUpd);
  TANDREL_FIELD(int64_t, RegisteredNumber);

  // Contact details, which are only shown.
  TANDREL_FIELD(std::string, PostAddress1);
  TANDREL_FIELD(std::string, PostAddress2);
  TANDREL_FIELD(std::string, PostAddress3);
  TANDREL_FIELD(std::string, PhoneNo);
  TANDREL_FIELD(std::string, FaxNo);
  TANDREL_FIELD(std::string, EMail);

  // Modes and diagnostics.
  TANDREL_FIELD(bool, MultiUser);                 // ask for a user and password at start
  TANDREL_OPTIONAL_FIELD(bool, MultiRun, false);  // allow a second copy on one computer
  TANDREL_FIELD(bool, UseLogo);
  TANDREL_FIELD(bool, UseErrLog);
  TANDREL_FIELD(bool, UseDiag);
  TANDREL_FIELD(std::string, DiagCodes);
  TANDREL_FIELD(bool, ManPltTfrMode);  // pallet transfers travel as files
  TANDREL_FIELD(int64_t, PackRunStart);
  TANDREL_FIELD(std::string, SystemConfigAccessCode);  // hashed
  TANDREL_FIELD(std::string, ManPltTfrAccessCode);     // hashed

  // This installation's web service.
  TANDREL_FIELD(std::string, WsPath);              // folder of Control.xml and the WSDL
  TANDREL_FIELD(std::string, WebServicePassword);  // sealed
  TANDREL_FIELD(tandrel::WebServiceInstalled, WebServiceInstalled);
  TANDREL_FIELD(tandrel::WebServiceStatus, WebServiceStatus);

  // The cycle and the head-office poll.
  TANDREL_FIELD(int64_t, RecheckDelay);      // seconds
  TANDREL_FIELD(int64_t, WSCallRetries);     // tries in all
  TANDREL_FIELD(int64_t, WSCallRetryDelay);  // seconds
  TANDREL_FIELD(bool, SingleRepPC);          // only TandrelCompID may replicate
  TANDREL_FIELD(std::string, TandrelCompID);
  TANDREL_FIELD(bool, UseRepSchedule);  // honour the breaks of Schedule
  TANDREL_FIELD(bool, PollHO);
  TANDREL_FIELD(int64_t, PollHOInterval);  // minutes
  TANDREL_FIELD(std::string, HOSystemID);
  TANDREL_FIELD(std::string, PollHOZIL);  // "BOTH", "ZIL" or "NZIL"

  // What the receiving side logs.
  TANDREL_FIELD(bool, LogErrorSetup);
  TANDREL_FIELD(bool, LogErrorRecords);
  TANDREL_OPTIONAL_FIELD(std::string, ErrorSystemID, "");   // who is shown the poll errors
  TANDREL_OPTIONAL_FIELD(int64_t, ErrorResetTimeout, 120);  // minutes

  // Heartbeats and their report.
  TANDREL_FIELD(bool, DoHeartbeat);           // send heartbeats
  TANDREL_FIELD(bool, NotifyHeartbeat);       // mail the report
  TANDREL_FIELD(int64_t, HeartbeatInterval);  // minutes
  TANDREL_FIELD(int64_t, HeartbeatExpiry);    // days; 0 keeps every site in the report
  TANDREL_FIELD(std::string, SmtpHost);
  TANDREL_FIELD(std::string, SmtpUserName);
  TANDREL_FIELD(std::string, SmtpPassword);  // sealed
  TANDREL_FIELD(std::string, EmailFromAddress);
  TANDREL_FIELD(std::string, EmailFromName);
  TANDREL_FIELD(std::string, HrtBtEmailAddresses);  // joined by LF CR

  // Auto-apply.
  TANDREL_FIELD(bool, UseAutoApply);
  TANDREL_FIELD(bool, UseCAP);                  // central instructions too
  TANDREL_FIELD(double, AutoApplyTransPeriod);  // seconds of work in one block
  TANDREL_FIELD(double, AutoApplyTransDelay);   // seconds between blocks
  TANDREL_FIELD(double, AutoApplyPSRDelay);     // seconds after a status or instruction
  TANDREL_FIELD(tandrel::AutoCompletePSR, AutoCompletePSR);

  // How long a busy database is retried.
  TANDREL_OPTIONAL_FIELD(double, TandrelSenderRetryPeriod, 1.5);     // seconds
  TANDREL_OPTIONAL_FIELD(int64_t, TandrelSenderRetryInterval, 100);  // milliseconds
  TANDREL_OPTIONAL_FIELD(double, TandrelServerRetryPeriod, 0.0);     // seconds
  TANDREL_OPTIONAL_FIELD(int64_t, TandrelServerRetryInterval, 100);  // milliseconds

  // Kept for the settings form; nothing acts on them.
  TANDREL_FIELD(int64_t, ConflictDelay);
  TANDREL_FIELD(int64_t, ResponseTimeout);
  TANDREL_FIELD(int64_t, ShutdownTimeout);
  TANDREL_FIELD(double, ProcessStopDelay);
  TANDREL_FIELD(int64_t, AutoApplyCheckDelay);
  TANDREL_FIELD(double, AutoApplyRetryPeriod);
  TANDREL_FIELD(int64_t, AutoApplyRetryInterval);
  TANDREL_FIELD(bool, AutoApplyRun);
  TANDREL_FIELD(std::string, AutoApplyCompID);
};

// Ours is the record whose AppName is kAppName; others may be there too. Nothing when it is missing.
std::optional<Settings> FindSettings(Database& program);

}  // namespace tandrel
