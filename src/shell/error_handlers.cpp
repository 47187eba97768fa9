/*
 * Turns a caught failure into one ErrorLogRow and passes that row on to the error log, the
 * operator's box or an action message. The handlers build the row with NewLogRow and write through
 * TryWrite, which opens a connection for that one write and turns an exception into false. A
 * record in use is treated apart: GlobalError drops it, while RepSendError still logs it but adds
 * no action message. DiagError takes a code and message in place of an exception, and the settings
 * decide whether it writes.
 */
#include "shell/error_handlers.h"

#include <fmt/format.h>

#include <csignal>
#include <filesystem>

#include "model/action_msg.h"
#include "model/logs.h"
#include "platform/computer.h"
#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {
namespace {

// Blank for an exception that is not ours.
std::source_location OriginOf(const std::exception& exception) {
  const auto* error = dynamic_cast<const Error*>(&exception);
  return error ? error->where() : std::source_location();
}

// Before logon there is no user row, so the name becomes "NO USER". The type starts as an error;
// DiagError overwrites it and adds its code.
ErrorLogRow NewLogRow(const Installation& installation, std::string_view routine, int64_t line, int64_t number,
                      std::string_view message) {
  return {.PCName = HostName(),
          .UserName = installation.login ? installation.login->UserName : "NO USER",
          .ErrTime = installation.clock.Now(),
          .ErrNum = number,
          .ErrMsg = std::string(message),
          .ErrProg = Upper(routine),
          .ErrLine = line,
          .ErrType = std::string(kLogError)};
}

ErrorLogRow NewLogRow(const Installation& installation, std::string_view routine, const std::exception& error) {
  return NewLogRow(installation, routine, OriginOf(error).line(), static_cast<int64_t>(NumberOf(error)), error.what());
}

// The failure being handled is often the database's own, so a handler's write may well fail too.
bool TryWrite(const Installation& installation, const std::function<void(Database&)>& write) {
  // Opening the database belongs inside the try: a failure there counts as a failed write, where
  // otherwise it would leave a noexcept handler and end the program.
  try {
    Database program = installation.OpenProgramDatabase();
    write(program);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// False when the row is wanted and could not be written.
bool Log(const Installation& installation, const ErrorLogRow& row) {
  // With UseErrLog off the left side is already true, so no connection is opened and GlobalError
  // does not complain about an unwritten log.
  return !installation.licensee.UseErrLog || TryWrite(installation, [&](Database& program) { Insert(program, row); });
}

void Show(const Installation& installation, const ErrorLogRow& row, int number_width) {
  std::string text = installation.login ? "Error for user :" + row.UserName + "\n" : "";
  // The nested braces take number_width as the argument right after ErrNum, so the order of the
  // arguments matters. GlobalError pads the number to ten columns; RepSendError passes 1, which
  // adds no padding.
  text += fmt::format(
      "Error Occured  : {}\n"
      "Error Number   : {:>{}}\n"
      "Message        : {}\n"
      "Program        : {}\n"
      "Line Number    : {:>10}",
      row.ErrTime.Shown(), row.ErrNum, number_width, row.ErrMsg, row.ErrProg, row.ErrLine);
  installation.person.MB(text, MB_EXCL, "System Error");

  // The process stands still until a debugger or SIGCONT lets it go on.
  if (installation.debug_mode && installation.person.MB("Suspend program?", MB_YN_N, MB_CONF) == IDYES) {
    std::raise(SIGSTOP);
  }
}

}  // namespace

// Writes on the caller's connection and lets a failure through, so RepSendError wraps it in
// TryWrite. MsgFromID stays empty when no message was being handled.
void AddErrorMessage(Database& program, std::string_view subtype, std::string_view note, const ErrorContext& context,
                     DateTime now) {
  Insert(program, ActionMsgRow{.MsgType = std::string(kMsgTypeError),
                               .MsgSubType = std::string(subtype),
                               .MsgTo = context.site,
                               .Created = now,
                               .MsgFromID = context.message_number ? "Msg " + AST(*context.message_number) : "",
                               .SystemID = context.system_id,
                               .Note = std::string(note),
                               .SiteType = context.site_type});
}

void LogError(const Installation& installation, const std::exception& error, std::string_view routine) noexcept {
  // The result is dropped, so a row that could not be written goes unmentioned; only GlobalError
  // tells the operator of that.
  Log(installation, NewLogRow(installation, routine, error));
}

void GlobalError(const Installation& installation, const std::exception& error, std::string_view routine) noexcept {
  if (NumberOf(error) == ErrorNumber::kRecordInUse) return;
  const ErrorLogRow row = NewLogRow(installation, routine, error);
  // The row is written before the box appears, so the log entry does not depend on the operator's
  // answer. The warning about the log comes last, after the error itself has been shown.
  const bool logged = Log(installation, row);
  Show(installation, row, 10);
  if (!logged) installation.person.Msg("Internal GlobalError Message - \nUnable to write to errorlog.");
}

void ReportFailure(const Installation& installation, const std::exception& error, std::string_view routine) noexcept {
  // GlobalError returns at once for a record in use, so this box is the only one the operator sees
  // for it. Any other error skips this line and is shown by GlobalError.
  if (NumberOf(error) == ErrorNumber::kRecordInUse) installation.person.Msg(error.what(), MB_EXCL, MB_NOTE);
  GlobalError(installation, error, routine);
}

void RepSendError(const Installation& installation, const std::exception& error, std::string_view routine,
                  const ErrorContext& context) noexcept {
  const ErrorLogRow row = NewLogRow(installation, routine, error);
  // Whether this write succeeded does not matter to the steps below: the action message is tried
  // on a new connection even when the log is off or failed.
  Log(installation, row);
  if (installation.debug_mode) Show(installation, row, 1);
  if (NumberOf(error) == ErrorNumber::kRecordInUse) return;
  TryWrite(installation, [&](Database& program) {
    // Takes the log row's own time, so that the action message and the log entry of one failure
    // can be matched.
    AddErrorMessage(program, kLoggedError, "Logged error: " + row.ErrMsg, context, row.ErrTime);
  });
}

void DiagError(const Installation& installation, std::string_view code, std::string_view routine, int64_t line,
               int64_t number, std::string_view message) noexcept {
  const Settings& settings = installation.licensee;
  ErrorLogRow row = NewLogRow(installation, routine, line, number, message);
  row.ErrType = kLogDiagnostic;
  row.ErrCode = UAT(code);
  // Code and list both pass through UAT, so the case of either does not matter. A code that is
  // blank after that is never wanted.
  const bool wanted = !row.ErrCode.empty() && Contains(UAT(settings.DiagCodes), row.ErrCode);
  if (!settings.UseErrLog || !settings.UseDiag || !wanted) return;

  // The message lookup runs on the insert's connection, and only once the row is known to be
  // wanted. If the lookup throws, TryWrite swallows it and no row is added.
  TryWrite(installation, [&](Database& program) {
    if (Trim(row.ErrMsg).empty()) {
      const auto known = Find<ErrorsRow>(program, "WHERE ErrNum = ?", number);
      row.ErrMsg = known ? known->Message : "No Error Message";
    }
    Insert(program, row);
  });
}

std::string ErrorDetailText(const std::exception& error, std::string_view routine) {
  // A thrown text is meant to be read as it stands, so it gets no labels. For other errors the
  // source path is cut to the bare file name.
  if (NumberOf(error) == ErrorNumber::kThrownText) return error.what();
  const std::source_location origin = OriginOf(error);
  // A compiled program knows neither its stack level nor the text of its lines.
  return fmt::format(
      "  Error: {:>10}\n"
      "  LineNo: {:>10}\n"
      "  Message: {}\n"
      "  Procedure: {}\n"
      "  Details: {}\n"
      "  StackLevel: {:>10}\n"
      "  LineContents: \n"
      "  UserValue: ",
      static_cast<int>(NumberOf(error)), origin.line(), error.what(), routine,
      std::filesystem::path(origin.file_name()).filename().string(), 0);
}

}  // namespace tandrel
