/*
 * Sets up a head office with rows for incoming messages to find, makes those messages with the
 * sending side's own functions, and judges each answer by what the message did to the files. The
 * constructor adds all the rows, counts its own and takes the snapshot last, since that is the
 * state to which each judgement returns. JudgeAnswer tells accepted messages, those that failed in
 * a handler and those turned away earlier apart, and restores the files after each. Broken rules
 * throw through Promise.
 */
#include "fuzz/fuzzed_head_office.h"

#include "fuzz/fuzz_target.h"
#include "inbound/transfer_world.h"
#include "model/logs.h"
#include "platform/text.h"
#include "protocol/receive_rules.h"
#include "protocol/return_records.h"
#include "shell/version.h"

namespace tandrel {
namespace {

constexpr int64_t kMessageNumber = 77;

// Values by which the handlers find rows, for each table that has the column.
Fields Findable(int number) {
  // The number tells two rows of a table apart: 1 gives PackID 101 and RepTransID CS01-1, 2 gives
  // 102 and CS01-2. Columns without it are the same in both.
  return {{"Site", "HILL"},         {"RecordType", "GS"},
          {"Grower", "G1"},         {"Material", "M1"},
          {"InstoreFruit", 90},     {"PackRun", "HILL0001"},
          {"LORef", kCsRefId},      {"RepTransIDHdr", "CS01-1"},
          {"ActiveStatus", true},   {"PackID", 100 + number},
          {"TempPC", 100 + number}, {"SvrLogNum", number},
          {"ApplyLogID", number},   {"RepTransID", "CS01-" + AST(number)}};
}

std::string SetupValue(std::string_view setup_xml, std::string_view name) {
  return SetupRecords::FromXml(setup_xml).Text(name);
}

}  // namespace

FuzzedHeadOffice::FuzzedHeadOffice()
    : route_{.SiteID = "CS01-HILL",
             .SystemID = "CS01",
             .Site = "HILL",
             .Destination = "HO01",
             .DataVersion = std::string(kDataVersion),
             .method = SendMethod::kWebService,
             .endpoint = service_.Endpoint()} {
  AddDataMessages();
  AddOwnRowMessages();
  AddRequests();
  own_rows_ = CountOwnRows();
  snapshot_.emplace(world_.folder.path());
}

// Each group has a row that the head office holds and one that is new to it.
void FuzzedHeadOffice::AddDataMessages() {
  const SetupRecords setup = MakeSendSetup(world_.installation, route_, kMessageNumber);
  for (const std::string& name : packhouse_.database().TableNames()) {
    const Table table(packhouse_.database(), name);
    if (!table.Has(ReceiveRuleOf(name).key) || name == "DelTrans") continue;
    // SharedWith narrows the values to the columns that this table has.
    packhouse_.Add(name, Findable(1).SharedWith(table.layout()));
    // Both rows are there while the XML is made, and this one is removed afterwards. The data
    // message then finds the first row in place and has to add the second.
    const Row absent = packhouse_.Add(name, Findable(2).SharedWith(table.layout()));
    for (const Schema schema : {Schema::kInline, Schema::kWithout}) {
      Add(setup, {{"REPTABLE", name}}, CursorToXml(table.Select(), name, schema));
    }
    // At length 0 no delete message is made for the table, and the row just goes.
    if (ReceiveRuleOf(name).delete_key_length == 0) {
      table.Delete(absent.rowid());
      continue;
    }
    // Unlike table.Delete, this records the removal in DelTrans, where the newest row is then the
    // one to send.
    packhouse_.Delete(name, absent, "HILL");
    const std::string deletes = CursorToXml(packhouse_.Rows("DelTrans", "ORDER BY rowid DESC LIMIT 1"), "DelTrans");
    // The record names the row that has just gone, CS01-2. Changed to CS01-1, it points at the row
    // still held, so that the message has something to delete.
    Add(setup, {{"REPTABLE", name}, {"REPDEL", "YES"}}, ReplaceAll(deletes, "CS01-2", "CS01-1"));
  }
}

void FuzzedHeadOffice::AddOwnRowMessages() {
  Database& program = world_.program();
  // Only the newest row, because those of earlier messages stay in the table.
  const auto last_row_of = [&](std::string_view table) {
    return CursorToXml(Table(program, table).Select("ORDER BY rowid DESC LIMIT 1"), table);
  };
  const SetupRecords setup = MakeSendSetup(world_.installation, route_, kMessageNumber);
  Insert(program, TableLogRow{.SiteID = route_.SiteID});
  Add(setup, {{"TYPE", "TABLELOG"}, {"REPTABLE", "TABLELOG"}}, last_row_of(TableLogRow::kTable));

  Insert(program, SiteRow{.Site = "RIVR", .QZSystemID = "QZHO", .TfrInVaroSystemID = "HO01"});
  for (const std::string_view subtype :
       {kPalletTransferOut, kBinTransferOut, kPalletConfirmationOut, kBinConfirmationOut, kMasterDataNotice}) {
    Insert(program,
           ActionMsgRow{
               .MsgSubType = std::string(subtype), .MsgTo = "RIVR", .ZILDB = true, .Created = world_.clock.Now()});
    Add(setup, {{"TYPE", "MSG"}, {"REPTABLE", "ACTIONMSG"}}, last_row_of(ActionMsgRow::kTable));
  }

  packhouse_.Add("ValidCom", {{"Material", "M1"}, {"FPT", 33}});
  const ActionMsgRow job{.RepTransID = "QZ01-0000001", .ReconGrower = "G1", .ReconMaterial = "M1"};
  // MsgRepID must equal the job's RepTransID, which ties this row to the job.
  Insert(program, ReconDataRow{.RepTransID = "QZ01-0000002", .MsgRepID = job.RepTransID, .Grower = "G1", .Qty1 = 2.5});
  // The same data row serves each kind; only RECONTYPE differs.
  for (const std::string_view kind :
       {kReconByMaterial, kReconByGrower, kReconMaterialsPerGrower, kReconGrowersPerMaterial}) {
    Add(MakeReconSetup(world_.installation, route_, job), {{"RECONTYPE", std::string(kind)}},
        last_row_of(ReconDataRow::kTable));
  }
}

void FuzzedHeadOffice::AddRequests() {
  const Installation& site = world_.installation;
  Add(MakePollSetup(site, route_, 0), {});

  LoadOutPallets(packhouse_, 1, 1);
  const ActionMsgRow task{.MsgFrom = "HILL",
                          .Reference = kReference,
                          .SystemID = "CS01",
                          .DataVersion = route_.DataVersion,
                          .CSRefID = kCsRefId};
  for (const char* table : {"CSREF", "PCS", "TRANS", "TTTEMPPC", "PACKID", "PRECLEARANCE"}) {
    Add(MakePalletRequestSetup(site, route_, task), {{"REPTABLE", table}, {"REQPALLET", "00000001"}});
  }
  for (const char* table : {"CSREF", "BINSNSS"}) Add(MakeBinRequestSetup(site, route_, task), {{"REPTABLE", table}});

  const SetupRecords page = MakePageRequestSetup(site, route_, kMessageNumber);
  for (const char* table : {"PSRSTATUS", "PSRHOLDS", "CENTRALAPPLY", "PRUNMASTER"}) {
    Add(page, {{"REPTABLE", table}, {"SYSTEMID", "CS02"}, {"REQPSRRECS", "50"}});
  }
  Add(page, {{"TYPE", "CONFPRM"}, {"REPTABLE", "PRUNMASTER"}},
      CursorToXml(packhouse_.Rows("PRUNMASTER"), "PRUNMASTER"));
}

void FuzzedHeadOffice::Add(SetupRecords setup, const std::vector<SetupRecords::Record>& changes, std::string data) {
  // The setup is a copy, so a caller can use the same base for its next message without these
  // changes.
  for (const auto& [name, value] : changes) setup.Set(name, value);
  messages_.push_back({std::move(setup), std::move(data)});
}

bool FuzzedHeadOffice::JudgeAnswer(std::string_view setup_xml, std::string_view answer) {
  const Reply reply = ReadReply(answer);
  const ReturnRecords& records = reply.records;
  Promise(reply.kind == Reply::Kind::kRows || !records.Status().empty(), "an answer has rows or a status");
  Promise(records.Note("SETUP") != "Unexpected Dest Error", "every failure is foreseen");
  // With RECPRC 3, RECSAV 2 and RECBAD 1 are in order; RECBAD 2 would make 4 and break the
  // promise.
  Promise(records.Count("RECSAV") + records.Count("RECBAD") <= records.Count("RECPRC"), "no row is counted twice");

  const bool accepted = records.Status() != kFail;
  // A failed answer with a MSGLOG or RECPRC note still came from a handler, which may have stored
  // something. With neither, the message was turned away earlier and must have left nothing.
  const bool handled = accepted || !records.Note("MSGLOG").empty() || !records.Note("RECPRC").empty();
  if (!handled) {
    ExpectNothingStored();
    return false;
  }
  Promise(SetupValue(setup_xml, "QZPASSWORD") == kTestServicePassword, "no handler runs without the password");
  // Called for its effect as well: it undoes the message even when the packhouse has not changed.
  if (Restore()) {
    // A confirmation stamps the rows that it can, even when it fails for others.
    const std::string type = SetupValue(setup_xml, "TYPE");
    // So a REPDATA message that failed must leave the packhouse as it was, and other types must do
    // so even when accepted.
    Promise(type == "CONFPRM" || (type == "REPDATA" && accepted), "only accepted data changes the packhouse");
  }
  return accepted;
}

void FuzzedHeadOffice::ExpectNothingStored() {
  // Must come before Restore, which would wipe out the evidence. A written file alone is no
  // breach, since logs go there too; the rows are counted only if the file was touched.
  Promise(snapshot_->IsUntouched(program_file_) || CountOwnRows() == own_rows_, "a refused message adds no row");
  Promise(!Restore(), "a refused message leaves the packhouse alone");
}

int64_t FuzzedHeadOffice::CountOwnRows() {
  const int64_t rows = world_.program().QueryInteger(
      "SELECT (SELECT count(*) FROM ActionMsg) + (SELECT count(*) FROM TableLog) + (SELECT count(*) FROM ReconData)");
  // Counting opens the program database, which must be closed again before its file is read for
  // the snapshot or put back.
  world_.CloseDatabases();
  return rows;
}

bool FuzzedHeadOffice::Restore() {
  auto changed = snapshot_->Restore();
  // Struck off without judgement, as any message may write to it. A change to the packhouse is
  // reported for the caller to judge, and any other path is a breach.
  changed.erase(program_file_);
  const bool packhouse_changed = changed.erase(PackhouseFile(packhouse_.folder()));
  Promise(changed.empty(), "nothing is written but the two databases");
  return packhouse_changed;
}

}  // namespace tandrel
