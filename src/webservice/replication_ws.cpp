/*
 * Carries out one call of the service: Perform finds the operation by name in a table, runs it and
 * returns its text. To save a message, the setup and data are first bounded and unzipped, then the
 * data folder is found through Control.xml, the break schedule is checked and ServerSaveRep gets
 * the opened database. A heartbeat takes a shorter path to a single log row, and the two tests
 * answer in plain sentences. Errors numbered kThrownText become return records for the sender,
 * while others go on to the caller.
 */
#include "webservice/replication_ws.h"

#include <fmt/format.h>

#include <algorithm>

#include "model/logs.h"
#include "model/settings.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/zip.h"
#include "protocol/return_records.h"
#include "protocol/server_save_rep.h"
#include "protocol/setup_records.h"
#include "protocol/web_service_contract.h"
#include "shell/installation.h"
#include "shell/scheduled_break.h"
#include "shell/version.h"

namespace tandrel {
namespace {

// A setup is some twenty short records, and is read before its sender is known.
constexpr size_t kLargestSetup = 64 << 10;

// A failure of the service itself. The note is for the sender; the cause may name our files, and stays here.
Error ServiceFailure(const std::string& note, const std::exception& cause) {
  fmt::print(stderr, "{}: {}\n", note, cause.what());
  // This number makes Perform send the note as return records. With another one, the error would
  // leave Perform as an exception.
  return Error(ErrorNumber::kThrownText, note);
}

std::string DataFolder(const ServiceContext& context) {
  try {
    // A missing Control.xml counts as a blank path, so both end in the same error.
    const std::string folder = FolderPath(context.folder.GetWsDataPath().value_or(""));
    if (folder.empty()) throw Error(ErrorNumber::kFileMissing, context.folder.path() + " has no data path.");
    // A relative data path starts at the web folder, and an absolute one replaces it: under
    // "/srv/web/", "data/" gives "/srv/web/data/", but "/srv/data/" stays as it is.
    return std::filesystem::path(context.folder.path()) / folder;
  } catch (const Error& error) {
    throw ServiceFailure("Unable Read Control.xml", error);
  }
}

// The installation's own database, during this thread's turn at it.
class ProgramDatabase {
 public:
  ProgramDatabase(const ServiceContext& context, const std::string& data_folder)
      : turn_(context.gates.Enter(data_folder + kProgramDatabaseName)),
        database_(data_folder + kProgramDatabaseName, context.clock, kRetryBeforeSettings) {}

  Database& get() { return database_; }

 private:
  // Declared before the database, so the turn is taken before the file is opened and given up only
  // after it is closed.
  DatabaseGates::Turn turn_;
  Database database_;
};

// The receiving side goes on with the database that is returned, and has its own answers when there is none. A break
// that cannot be ruled out keeps the message out as a busy database does, so that its sender tries again later.
std::optional<Database> OpenOutsideBreak(const ServiceContext& context, const std::string& data_folder) {
  // Tells the handler which step failed. The break itself is thrown after the try block, since the
  // handler would otherwise report it as a schedule that could not be checked.
  bool checking_break = false;
  try {
    ProgramDatabase program(context, data_folder);
    const auto settings = FindSettings(program.get());
    checking_break = settings && settings->UseRepSchedule;
    // IsScheduledBreak runs only when settings exist and UseRepSchedule is on.
    if (!checking_break || !IsScheduledBreak(program.get(), context.clock.Now())) return std::move(program.get());
  } catch (const Error& error) {
    // Tested first, so a database that is locked during the break check is still reported as busy.
    if (error.number() == ErrorNumber::kRecordInUse) throw ServiceFailure("Tandrel DBC Busy", error);
    if (checking_break) throw ServiceFailure("Unable Check Break Schedule", error);
    return std::nullopt;
  }
  // Senders know this ending, and do not try again.
  throw Error(ErrorNumber::kThrownText, "SERVER IN SCHEDULED BREAK");
}

std::string_view SetupOf(const SoapMessage& call) {
  const std::string& setup = call.Part(kSetupParameter);
  // Exactly 65,536 bytes still pass. The check comes before any parsing.
  if (setup.size() > kLargestSetup) throw Error(ErrorNumber::kThrownText, "Setup XML Too Large");
  return setup;
}

std::string Unzipped(std::string_view data, size_t most_bytes) {
  try {
    return UnZipString(data, most_bytes);
  } catch (const ZipError& error) {
    throw ServiceFailure("Unable Unzip Data XML", error);
  }
}

std::string SaveMessage(const SoapMessage& call, const ServiceContext& context) {
  const std::string_view setup = SetupOf(call);
  std::string_view data = call.Part(kDataParameter);
  // Owns the text that the view points to after unzipping, so it must live until ServerSaveRep
  // returns.
  std::string unzipped;
  if (!data.empty() && CheckForArchive(setup)) data = unzipped = Unzipped(data, context.max_post_size);
  // Bounds data that came unzipped, which has not met the limit given to Unzipped.
  if (data.size() > context.max_post_size) throw Error(ErrorNumber::kThrownText, "Data XML Too Large");

  const std::string data_folder = DataFolder(context);
  // OpenOutsideBreak is an argument here, so when it throws for a busy database or a break,
  // ServerSaveRep is not entered and nothing is saved.
  return ServerSaveRep(setup, data, {context.clock, data_folder, Arrival::kWebService, &context.gates},
                       OpenOutsideBreak(context, data_folder));
}

MsgLogRow HeartbeatRow(std::string_view setup_xml, DateTime now) {
  try {
    const SetupRecords setup = SetupRecords::FromXml(setup_xml);
    // Caught below like a parsing error: the sender reads "Invalid Heartbeat Setup XML", and this
    // sentence goes to stderr.
    if (setup.Text("SITEID").empty()) throw Error(ErrorNumber::kBadXml, "The heartbeat names no sender.");
    return {.Type = std::string(kLogHeartbeat),
            .SiteID = setup.Text("SITEID"),
            .Source = setup.Text("SYSTEMID"),
            .Destination = setup.Text("DESTSYSID"),
            .RepMsg = setup.Number("MSGNO"),
            .StartTime = now,
            .StopTime = now};
  } catch (const Error& error) {
    throw ServiceFailure("Invalid Heartbeat Setup XML", error);
  }
}

// Also during a pause or a break: the report is about whether the sender is alive.
std::string WriteHeartbeat(const SoapMessage& call, const ServiceContext& context) {
  // Built before the folder is looked up, so a malformed heartbeat opens no database.
  const MsgLogRow heartbeat = HeartbeatRow(SetupOf(call), context.clock.Now());
  const std::string data_folder = DataFolder(context);
  try {
    // The temporary lasts until the end of the statement, which keeps this thread's turn for the
    // whole insert.
    Insert(ProgramDatabase(context, data_folder).get(), heartbeat);
  } catch (const Error& error) {
    throw ServiceFailure("Unable Save Heartbeat", error);
  }
  ReturnRecords answer;
  answer.Write("STATUS", "", kSuccess);
  return answer.ToXml();
}

// Reads neither Control.xml nor a database, so its answer shows only that calls arrive.
std::string TestWS(const SoapMessage&, const ServiceContext&) {
  return fmt::format("The {} replication web service, version {}, is running.", kAppName, kAppVersion);
}

std::string TestDBCOpen(const SoapMessage&, const ServiceContext& context) {
  try {
    // A bad data path throws inside this try too, and so gets the same answer as a database that
    // will not open.
    if (!FindSettings(ProgramDatabase(context, DataFolder(context)).get())) {
      return "The web service opened the Tandrel database, but found no settings in it.";
    }
    return "The web service opened the Tandrel database successfully.";
  } catch (const Error& error) {
    fmt::print(stderr, "{}\n", error.what());
    return "The web service could NOT open the Tandrel database. Check its data path in Control.xml.";
  }
}

struct Operation {
  std::string_view name;
  std::string (*perform)(const SoapMessage&, const ServiceContext&);
};

constexpr Operation kOperations[] = {
    {kServerSaveRep, SaveMessage}, {kWriteHeartbeat, WriteHeartbeat}, {kTestWS, TestWS}, {kTestDBCOpen, TestDBCOpen}};

}  // namespace

std::string LinkOf(const SoapMessage& call) {
  try {
    // An oversized or unreadable setup throws here and yields an empty link. Perform meets the
    // same setup again and words the refusal.
    return call.name == kServerSaveRep ? SetupRecords::FromXml(SetupOf(call)).Text("SITEID") : "";
  } catch (const Error&) {
    return {};
  }
}

std::string Perform(const SoapMessage& call, const ServiceContext& context) {
  const auto operation = std::ranges::find(kOperations, call.name, &Operation::name);
  if (operation == std::end(kOperations)) throw Error(ErrorNumber::kBadXml, "The service has no such operation.");
  try {
    return operation->perform(call, context);
  } catch (const Error& error) {
    // Other numbers are rethrown for the host, which answers kBadXml as the client's fault and the
    // rest as the server's.
    if (error.number() != ErrorNumber::kThrownText) throw;
    return ReturnRecords::FailureXml("WEBSVR", error.what());
  }
}

}  // namespace tandrel
