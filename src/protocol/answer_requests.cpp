/*
 * Answers requests in which another system asks for rows, and takes its confirmation of master
 * pack runs. The request handlers open a table, select a Cursor and pass it to AnswerWith, which
 * stores the XML as the call's own answer or writes a zero-records status. Master pack runs go
 * round in a loop: SelectPage picks those that lack the requester's stamp, and
 * ConfirmMasterPackRuns adds that stamp, so an unconfirmed run is picked again at the next
 * request.
 */
#include <fmt/format.h>

#include "model/action_msg.h"
#include "platform/cursor_xml.h"
#include "protocol/message_handlers.h"
#include "protocol/row_copier.h"
#include "protocol/travelling_rows.h"

namespace tandrel {
namespace {

constexpr FailedSide kSide = FailedSide::kPackhouse;

// A master pack run's SiteStamp lists the systems that hold it, between commas. The parameter is a system ID.
constexpr std::string_view kIsStampedBy =
    "instr(',' || replace(ifnull(SiteStamp, ''), ' ', '') || ',', ',' || replace(?, ' ', '') || ',') > 0";

// What ties a stage's rows to their transfer.
enum class Tie { kConsignment, kLoadOutOfBins, kLoadOutOfPallets, kAnyPallet, kOnePallet };

struct Stage {
  std::string_view type, table;
  Tie tie;
  std::string_view order;
};

constexpr Stage kStages[] = {
    {"REQTFR", "CSREF", Tie::kConsignment, "TransNo"}, {"REQTFR", "PCS", Tie::kLoadOutOfPallets, "TransNo"},
    {"REQTFR", "TRANS", Tie::kAnyPallet, "TransNo"},   {"REQTFR", "PACKID", Tie::kOnePallet, "PackID"},
    {"REQTFR", "TTTEMPPC", Tie::kAnyPallet, "TempPC"}, {"REQTFR", "PRECLEARANCE", Tie::kAnyPallet, "Pallet"},
    {"REQBIN", "CSREF", Tie::kConsignment, "TransNo"}, {"REQBIN", "BINSNSS", Tie::kLoadOutOfBins, "Bin"},
};

// The type must match exactly, the table in any case. Null means that this type of request has no
// such stage, which AnswerTransferRequest refuses.
const Stage* FindStage(const ServerSetup& setup) {
  for (const Stage& stage : kStages) {
    if (stage.type == setup.type && EqualsIgnoringCase(stage.table, setup.rep_table)) return &stage;
  }
  return nullptr;
}

// The request's values are bound, not pasted into the SQL. The rowid settles the order of rows
// that are equal in the stage's column.
Cursor SelectStage(const Table& table, const Stage& stage, const ServerSetup& setup) {
  const auto select = [&](std::string_view condition, const auto&... parameters) {
    return table.Select(fmt::format("WHERE {} ORDER BY {}, rowid", condition, stage.order), parameters...);
  };
  const ServerSetup::Request& request = setup.request;
  switch (stage.tie) {
    case Tie::kConsignment:
      return select("CSRefID = ?", request.cs_ref_id);
    case Tie::kLoadOutOfBins:
      return select("LORef = ?", request.cs_ref_id);
    case Tie::kLoadOutOfPallets:
      return select(kIsTransferPcs, setup.site, request.reference);
    case Tie::kAnyPallet:
      return select("Pallet IN (" + TransferPalletsQuery() + ")", setup.site, request.reference);
    case Tie::kOnePallet:
      break;
  }
  return select("Pallet = ?", request.pallet);
}

Cursor SelectPage(const Table& table, const ServerSetup& setup) {
  if (EqualsIgnoringCase(table.name(), "PRUNMASTER")) {
    // With SiteStamp "A1, B2" the text searched is ",A1,B2,". System B2 is looked for as ",B2,"
    // and found at 4, so the run is left out; system B finds nothing and gets the run.
    return table.Select(fmt::format("WHERE NOT ({}) ORDER BY rowid", kIsStampedBy), setup.system_id);
  }
  const ServerSetup::Request& request = setup.request;
  // An empty page would tell the site that it has every hold.
  if (request.page_size <= 0) throw Error(ErrorNumber::kInvalidArgument, "The request has no page size.");
  if (EqualsIgnoringCase(table.name(), "CENTRALAPPLY")) {
    return table.Select("WHERE ApplyLogID > ? ORDER BY ApplyLogID LIMIT ?", request.last_log_number, request.page_size);
  }
  // IS NOT also lets through rows whose RepTransID is null, which <> would drop. Rows whose first
  // four characters, trimmed, are the requester's own ID are not sent back to it. After number 40
  // and with a page size of 10, the page holds the ten lowest numbers from 41 on.
  return table.Select("WHERE SvrLogNum > ? AND rtrim(substr(RepTransID, 1, 4)) IS NOT ? ORDER BY SvrLogNum LIMIT ?",
                      request.last_log_number, setup.system_id, request.page_size);
}

// Each half has its index. A site that seldom gets a message would otherwise have the whole queue read at every poll.
Cursor SelectMessages(const Table& queue, const ServerSetup::Request& request) {
  // NZIL leaves out the notices with ZILDB set and ZIL leaves out the others; another value, even
  // an empty one, gets both.
  const bool wants_zil = request.zil_type != "NZIL";
  const bool wants_others = request.zil_type != "ZIL";
  // The unary plus keeps SQLite from choosing an index on MsgSubType for the first half. The
  // parameters follow the placeholders, so the last message is bound once for each half.
  return queue.Select(
      "WHERE RecordNum IN ("
      "SELECT RecordNum FROM ActionMsg WHERE RecordNum > ? AND ReqQZSystem = ? AND +MsgSubType IN (?, ?, ?, ?) "
      "UNION ALL SELECT RecordNum FROM ActionMsg WHERE RecordNum > ? AND MsgSubType = ? AND iif(ZILDB, ?, ?)"
      ") ORDER BY RecordNum",
      request.last_message, request.installation, kPalletTransferIn, kPalletConfirmationIn, kBinTransferIn,
      kBinConfirmationIn, request.last_message, kMasterDataNotice, wants_zil, wants_others);
}

void AnswerWith(ServerCall& call, const Table& table, const Cursor& rows) {
  if (rows.empty()) return call.records.Write("STATUS", "", kZeroRecords);
  call.own_answer = CursorToXml(rows, table.name());
}

void AddStamp(const Table& masters, const Row& confirmed, const std::string& system_id) {
  if (!confirmed.Flag("ActiveStatus")) return;
  // A run that is unknown or already bears the ID is not found, so confirming it twice adds
  // nothing.
  const auto master = masters.Find(fmt::format("WHERE RepTransID = ? AND NOT ({})", kIsStampedBy),
                                   TrimRight(confirmed.Text("RepTransID")), system_id);
  if (!master) return;

  std::string stamp(Trim(master->Text("SiteStamp")));
  stamp += (stamp.empty() ? "" : ",") + system_id;
  const size_t width = masters.layout()[masters.layout().IndexOf("SiteStamp")].width;
  // An ID cut off at the column's width could name another system. With a width of 5, "A1,B2" is
  // full, and adding C3 would need 8. A width of 0 sets no limit.
  if (width > 0 && Length(stamp) > width) throw Error(ErrorNumber::kStoreFailed, "SiteStamp is full.");
  masters.Update(master->rowid(), {{"SiteStamp", stamp}});
}

}  // namespace

void AnswerPoll(ServerCall& call) {
  // In process the poller would be asking itself for its own queue.
  if (!call.ByWebService()) throw Refusal{"Invalid Send Method " + call.setup.send_method};
  const auto refusal = [](std::string text) {
    return Refusal{std::move(text), FailedSide::kProgram, Logged::kAlways, "REQMSG"};
  };
  const auto turn = call.EnterProgram();
  const OpenTable queue(*call.program, ActionMsgRow::kTable, {"Unable Open Dest Action Msg"});
  const Cursor messages =
      RefuseOnError(refusal("Bad REQMSG Query A"), [&] { return SelectMessages(queue, call.setup.request); });
  try {
    AnswerWith(call, queue, messages);
  } catch (const std::exception&) {
    call.Fail(refusal("Bad REQMSG Convert A"));
    call.Fail(refusal("Bad REQMSG Query"));
  }
}

void AnswerTransferRequest(ServerCall& call, Database& packhouse) {
  const Refusal bad_query{.text = "Bad REQTFR Query", .side = kSide, .series = "REQTFR"};
  const OpenTable table = call.OpenRepTable(packhouse);
  const Stage* stage = FindStage(call.setup);
  if (!stage) throw bad_query;
  std::optional<OpenTable> pallets;
  // Held until the answer is made, as the condition for these stages looks up pallets in a
  // subquery of its own.
  if (stage->tie == Tie::kAnyPallet) pallets = OpenTable(packhouse, "PCS", {"Unable Open Dest SubPCS", kSide});
  RefuseOnError(bad_query, [&] { AnswerWith(call, table, SelectStage(table, *stage, call.setup)); });
}

void AnswerPageRequest(ServerCall& call, Database& packhouse) {
  const OpenTable table = call.OpenRepTable(packhouse);
  RefuseOnError({.text = "Bad REQPSR Query", .side = kSide, .series = "REQPSR"},
                [&] { AnswerWith(call, table, SelectPage(table, call.setup)); });
}

void ConfirmMasterPackRuns(ServerCall& call, Database& packhouse) {
  const OpenTable masters = call.OpenRepTable(packhouse);
  const Refusal not_stored{"Unable Save Dest " + masters.name(), kSide};
  if (!EqualsIgnoringCase(masters.name(), "PRUNMASTER")) throw not_stored;

  // The others are stamped all the same, or one bad row would have them all sent again for ever.
  bool all_stamped = true;
  call.ApplyGroup(masters, kSide, [&](GroupTally&) {
    for (const Row& row : call.data) {
      // The &= evaluates its right side even after a failure, so a bad row does not stop the loop
      // from trying the next.
      all_stamped &= TryRow(packhouse, [&] { AddStamp(masters, row, call.setup.system_id); });
    }
  });
  if (!all_stamped) throw not_stored;
}

}  // namespace tandrel
