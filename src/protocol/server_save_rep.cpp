/*
 * Takes one message from its setup and data XML to the XML of the answer. ServerSaveRep first
 * admits it: setup, settings, sender and message type are checked, then the data is read, the
 * packhouse folder looked up and the log rehearsed. Only an accepted message reaches Handle, which
 * runs the type's handler, writes the logs and adds the closing records. Both stages go through
 * Run, which turns a refusal or an exception into a failure on the shared ServerCall, and both are
 * steered by the type's entry in kMessageTypes.
 */
#include "protocol/server_save_rep.h"

#include <algorithm>

#include "model/packhouse.h"
#include "platform/cursor_xml.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/secrets.h"
#include "protocol/message_handlers.h"
#include "protocol/server_logs.h"
#include "shell/installation.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;

// For settings without a retry period.
constexpr LockRetry kOneMoreTry{.period = 100ms, .interval = 100ms};

// Runs before the handler, so that ReceiveRowsOrDeletes can take whatever is not "YES" as "NO". An
// empty value is refused as well.
void CheckRepDel(ServerCall& call) {
  const std::string& rep_del = call.setup.rep_del;
  if (rep_del != "NO" && rep_del != "YES") throw Refusal{"Invalid RepDel " + rep_del};
}

void ReceiveRowsOrDeletes(ServerCall& call, Database& packhouse) {
  (call.setup.rep_del == "YES" ? ReceiveDeletes : ReceiveRows)(call, packhouse);
}

// What sets one message type apart. Handle tests `handle` first, so it would win if both handlers
// were set. A type with handle_at_packhouse also has its packhouse folder looked up before it is
// accepted.
struct MessageType {
  std::string_view name;
  // Runs after the data is read and before the log is tried, so it may look at the rows and refuse
  // them.
  void (*check)(ServerCall&) = nullptr;
  // Each type has one of these two.
  void (*handle)(ServerCall&) = nullptr;
  void (*handle_at_packhouse)(ServerCall&, Database&) = nullptr;
  // Anything but kNone also makes CheckMessageLog run before the message is accepted.
  LogEntry log_entry = LogEntry::kNone;
  bool brings_data = false;
  // The counts come from call.group, so a handler that leaves that unset reports three zeros.
  bool reports_counts = false;
  bool reports_log = true;
  // The handler tells success itself, in the records or in an answer of its own. A failure still
  // gets its "STATUS" from ServerSaveRep.
  bool reports_own_status = false;
};

constexpr MessageType kMessageTypes[] = {
    {.name = "REPDATA",
     .check = CheckRepDel,
     .handle_at_packhouse = ReceiveRowsOrDeletes,
     .log_entry = LogEntry::kGroup,
     .brings_data = true,
     .reports_counts = true},
    {.name = "TABLELOG",
     .handle = ReceiveTableLog,
     .log_entry = LogEntry::kTableLog,
     .brings_data = true,
     .reports_counts = true},
    {.name = "MSG", .handle = ReceiveActionMessages, .brings_data = true, .reports_counts = true, .reports_log = false},
    {.name = "REQMSG", .handle = AnswerPoll, .reports_log = false, .reports_own_status = true},
    {.name = "REQTFR", .handle_at_packhouse = AnswerTransferRequest, .reports_own_status = true},
    {.name = "REQBIN",
     .handle_at_packhouse = AnswerTransferRequest,
     .log_entry = LogEntry::kCall,
     .reports_own_status = true},
    {.name = "REQPSR",
     .handle_at_packhouse = AnswerPageRequest,
     .log_entry = LogEntry::kCall,
     .reports_own_status = true},
    {.name = "CONFPRM",
     .handle_at_packhouse = ConfirmMasterPackRuns,
     .log_entry = LogEntry::kCall,
     .brings_data = true},
    {.name = "RECON",
     .check = CheckReconTables,
     .handle_at_packhouse = Reconcile,
     .brings_data = true,
     .reports_own_status = true},
};

// For refusals that must reach the log even when log_failures is off, as it may be until Admit has
// added the settings' wish to the sender's.
Refusal AlwaysLogged(std::string text, FailedSide side = FailedSide::kProgram) {
  return {std::move(text), side, Logged::kAlways};
}

LockRetry ServerRetry(const Settings& settings) {
  if (settings.TandrelServerRetryPeriod <= 0) return kOneMoreTry;
  return {FromSeconds(settings.TandrelServerRetryPeriod),
          std::chrono::milliseconds(settings.TandrelServerRetryInterval)};
}

void OpenProgramDatabase(ServerCall& call, const std::string& file) {
  // Gives a missing file its own text, apart from one that exists but cannot be opened.
  if (!FileExists(file)) throw Refusal{"Tandrel DBC Not Exist"};
  RefuseOnError({"Error Opening Tandrel DBC"},
                [&] { call.program.emplace(file, call.host.clock, kRetryBeforeSettings); });
}

std::optional<Refusal> ReadSetup(ServerCall& call, std::string_view xml) {
  try {
    call.setup = ServerSetup::From(SetupRecords::FromXml(xml));
    return std::nullopt;
  } catch (const std::exception& error) {
    // A missing column means that the XML was read but lacks something the setup needs. Any other
    // error is answered as XML without records.
    const bool has_rows = NumberOf(error) == ErrorNumber::kColumnMissing;
    return AlwaysLogged(has_rows ? "Invalid Setup Cursor & Params" : "Invalid Setup XML No Recs");
  }
}

void ReadSettings(ServerCall& call) {
  const Refusal unreadable = AlwaysLogged("Unable Open Dest QZ System");
  const OpenTable table(*call.program, Settings::kTable, unreadable);
  // A missing settings row makes value() throw, which ends in the same refusal as a table that
  // cannot be read.
  call.settings = RefuseOnError(unreadable, [&] { return FindSettings(*call.program).value(); });
  // From here on the site's own retry times replace those that the database was opened with.
  call.program->SetLockRetry(ServerRetry(call.settings));
}

void CheckWebServiceCaller(const ServerCall& call) {
  const Refusal mismatch = AlwaysLogged("Tan Drel Password Mismatch");
  std::string password;
  try {
    password = SecretKey(call.host.data_dir + kKeyFileName).Unseal(call.settings.WebServicePassword);
  } catch (const std::exception& error) {
    // The sender gets the same text as for a wrong password, while the cause goes to the log
    // alone.
    throw Refusal{.text = mismatch.text, .logged = Logged::kAlways, .cause = error.what()};
  }
  // The comparison takes as long for a near miss as for a wild guess, so its duration tells
  // nothing about the password.
  if (!EqualInConstantTime(call.setup.password, Trim(password))) throw mismatch;
  // Tested after the password, so only a caller that knows it learns that the service is paused.
  if (call.settings.WebServiceStatus != WebServiceStatus::kActive) throw Refusal{"Web Service Paused"};
}

void CheckSender(const ServerCall& call) {
  if (call.setup.version != Trim(call.settings.Version)) throw AlwaysLogged("Tan Drel Ver Mismatch");
  // The sender writes the send method itself, so that can only add checks.
  const bool in_process = call.host.arrival == Arrival::kInProcess;
  // In process, "LAN" passes without a password and the web service method needs one. A call that
  // arrived any other way needs the password whatever it claims, and is then still refused unless
  // its method is the web service.
  if (!in_process || call.ByWebService()) CheckWebServiceCaller(call);
  const bool by_lan = in_process && call.setup.send_method == ToText(SendMethod::kLan);
  if (!by_lan && !call.ByWebService()) throw AlwaysLogged("Invalid Send Method " + call.setup.send_method);
}

// Everything that can be told of a call before its data is looked at.
const MessageType& Admit(ServerCall& call, std::string_view setup_xml) {
  // It is read before the turn, and refused once there is a database to log that in.
  const auto bad_setup = ReadSetup(call, setup_xml);
  const std::string file = call.host.data_dir + kProgramDatabaseName;
  const auto turn = call.Enter(file);
  if (!call.program) OpenProgramDatabase(call, file);
  if (bad_setup) throw *bad_setup;
  ReadSettings(call);
  CheckSender(call);
  // The settings can only switch logging on; what the sender asked for stays. Refusals thrown
  // further up are judged by the sender's flags alone.
  call.setup.log_failures |= call.settings.LogErrorSetup;
  call.setup.log_rejected_rows |= call.settings.LogErrorRecords;

  // The match is exact, case included. The entry lies in a constant table, so ServerSaveRep may
  // keep its address after this returns.
  const auto* type = std::ranges::find(kMessageTypes, call.setup.type, &MessageType::name);
  if (type == std::end(kMessageTypes)) throw Refusal{"Invalid Message Type " + call.setup.type};
  return *type;
}

Cursor ReadData(std::string_view xml) {
  // Blank data is no error: ApplyGroup then stores nothing but still leaves a tally, and the
  // message can succeed with counts of zero.
  if (xml.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
  return RefuseOnError({"Invalid Data XML"}, [&] { return XmlToCursor(xml); });
}

std::string FindPackhouseFolder(ServerCall& call) {
  const auto turn = call.EnterProgram();
  const Refusal unreadable{"Unable Open Dest SystemIDs"};
  const OpenTable table(*call.program, SystemIDsRow::kTable, unreadable);
  const auto system = RefuseOnError(unreadable, [&] { return FindSystem(*call.program, call.setup.destination); });
  if (!system) throw AlwaysLogged("Unable Find Dest SystemID=" + call.setup.destination);
  // A packhouse has one folder for each way of sending, and the send method picks between them.
  return call.ByWebService() ? system->WSPath : system->Path;
}

void CheckPackhouse(const ServerSetup& setup, Database& packhouse) {
  constexpr FailedSide kSide = FailedSide::kPackhouse;
  const Refusal unreadable{"Unable Open Dest Varo System", kSide};
  const OpenTable table(packhouse, PackhouseSystem::kTable, unreadable);
  const PackhouseSystem system = RefuseOnError(unreadable, [&] { return ReadPackhouseSystem(packhouse); });
  // The identity comes first, so a folder that leads to another packhouse is reported as that, and
  // not by the other one's version or lock.
  if (system.SystemID != setup.destination) throw Refusal{"Varo SysID MisMatch Dest=" + system.SystemID, kSide};
  if (Trim(system.DataVersion) != setup.data_version) {
    throw AlwaysLogged("Varo DataVer MisMatch Dest=" + system.DataVersion, kSide);
  }
  if (system.SysLock) throw Refusal{"Dest Varo Lock " + system.LockTime(), kSide};
}

void HandleAtPackhouse(ServerCall& call, const MessageType& type, const std::string& folder) {
  // An empty folder would mean whichever one this program was started in.
  if (Trim(folder).empty() || !PackhouseExists(folder)) {
    throw AlwaysLogged("Dest Varo DBC Not Exist", FailedSide::kPackhouse);
  }
  // Declared before the database, so it is released after that has closed. The turn at the program
  // database is not held here, as FindPackhouseFolder gave its own back on returning.
  const auto turn = call.Enter(PackhouseFile(folder));
  Database packhouse = RefuseOnError(AlwaysLogged("Unable Open Dest Varo DBC", FailedSide::kPackhouse), [&] {
    return OpenPackhouse(folder, call.host.clock, ServerRetry(call.settings));
  });
  CheckPackhouse(call.setup, packhouse);
  type.handle_at_packhouse(call, packhouse);
}

// False when the step refused the message.
bool Run(ServerCall& call, const std::invocable auto& step) {
  // A Refusal is no std::exception and needs its own clause. Other exceptions are answered with
  // one general text, and their message goes only into the cause.
  try {
    step();
    return true;
  } catch (const Refusal& refusal) {
    call.Fail(refusal);
  } catch (const std::exception& error) {
    call.Fail({.text = "Unexpected Dest Error", .logged = Logged::kAlways, .cause = error.what()});
  }
  return false;
}

void ReportCounts(ServerCall& call) {
  const auto& group = call.group;
  // The three need not add up, as rows that a rule passed over are in neither of the last two. Of
  // 50 rows with 45 stored and 2 rejected, 3 were passed over. A refused message reports zeros,
  // however many rows it brought.
  call.records.Write("RECPRC", "", AST(group ? std::ssize(call.data) : 0));
  call.records.Write("RECSAV", "", AST(group ? group->stored : 0));
  call.records.Write("RECBAD", "", AST(group ? std::ssize(group->rejected) : 0));
}

void Handle(ServerCall& call, const MessageType& type, const std::string& packhouse_folder) {
  // The result is not needed: the logs and counts are written after a refusal too, and Failed()
  // tells the difference below.
  Run(call, [&] { type.handle ? type.handle(call) : HandleAtPackhouse(call, type, packhouse_folder); });
  // Must follow the handler, whose tally it writes down, and come before "MSGLOG", which reports
  // how it went.
  const bool logged = WriteServerLogs(call, type.log_entry);
  if (type.reports_counts) ReportCounts(call);
  if (type.reports_log) call.records.Write("MSGLOG", "", logged ? "Update Success" : "Update Fail");
  if (!type.reports_own_status && !call.Failed()) call.records.Write("STATUS", "", kSuccess);
}

}  // namespace

std::string ServerSaveRep(std::string_view setup_xml, std::string_view data_xml, const ServerHost& host,
                          std::optional<Database> program) {
  ServerCall call{.host = host, .program = std::move(program)};
  const MessageType* type = nullptr;
  std::string packhouse_folder;
  const bool accepted = Run(call, [&] {
    type = &Admit(call, setup_xml);
    // Only now, so that a stranger costs no memory, and between turns, so that other calls need not wait for it.
    if (type->brings_data) call.data = ReadData(data_xml);
    if (type->handle_at_packhouse) packhouse_folder = FindPackhouseFolder(call);
    if (type->check) type->check(call);
    // Comes last, so that only a message that passed the other checks takes another turn at the
    // database.
    if (type->log_entry != LogEntry::kNone) CheckMessageLog(call);
  });
  if (accepted) {
    Handle(call, *type, packhouse_folder);
  } else {
    // A message refused this early is not counted in MsgLog, but its refusal can still be logged.
    WriteServerLogs(call, LogEntry::kNone);
  }

  // Failure goes first: an answer that a handler prepared before it failed is dropped in favour of
  // the records that say why.
  if (call.Failed()) {
    call.records.Write("STATUS", "", kFail);
  } else if (call.own_answer) {
    return std::move(*call.own_answer);
  }
  return call.records.ToXml();
}

}  // namespace tandrel
