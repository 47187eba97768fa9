#include "inbound/transfer_pull.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <span>

#include "inbound/answers.h"
#include "inbound/posting.h"
#include "model/network.h"
#include "platform/text.h"
#include "replication/error_recording.h"
#include "replication/tasks.h"

namespace tandrel {
namespace {

using Flag = bool ActionMsgRow::*;

struct Stage {
  std::string_view table;
  Flag done = nullptr;          // a stage without one is asked for in every run that reaches it
  bool brings_pallets = false;  // its rows say which pallets the transfer has
  bool by_pallet = false;       // it takes one request for each of those
};

constexpr Stage kPalletStages[] = {
    {.table = "CSREF", .done = &ActionMsgRow::CSRefSuccess},
    {.table = "PCS", .done = &ActionMsgRow::PCSSuccess, .brings_pallets = true},
    {.table = "TRANS", .done = &ActionMsgRow::TransSuccess},
    {.table = "TTTEMPPC", .done = &ActionMsgRow::TTTempPcSuccess},
    {.table = "PACKID", .done = &ActionMsgRow::PackIDSuccess, .by_pallet = true},
    {.table = "PRECLEARANCE"},
};
constexpr Stage kBinStages[] = {
    {.table = "CSREF", .done = &ActionMsgRow::CSRefSuccess},
    {.table = "BINSNSS", .done = &ActionMsgRow::PCSSuccess},
};

struct TransferKind {
  const char* status;
  std::span<const Stage> stages;
  SetupRecords (*make_request)(const Installation&, const Route&, const ActionMsgRow&);
};

constexpr TransferKind kPallets = {"Receiving Transfer Pallet Data...", kPalletStages, MakePalletRequestSetup};
constexpr TransferKind kBins = {"Recieving Transfer Bin Data...", kBinStages, MakeBinRequestSetup};

class TransferPull {
 public:
  // Without an import the rows come from the link's destination.
  TransferPull(Replication& replication, const TransferKind& kind, const ActionMsgRow& task,
               const FileClient* import = nullptr)
      : replication_(replication), program_(replication.program), kind_(kind), task_(task), import_(import) {}

  Outcome Run() {
    replication_.SetStatus(kind_.status);
    Outcome outcome;
    outcome.Attempt([&] {
      Prepare();
      for (const Stage& stage : kind_.stages) Pull(stage);
      if (!passed_over_.empty()) LeaveOpen();
      Record(&ActionMsgRow::RevRepComplete, kind_.stages.back().table);
    });
    if (outcome.Failed()) Tell(outcome.Reason());
    return outcome;
  }

 private:
  void Prepare() {
    const auto link = FindLink(program_, task_.SiteID);
    if (!link) throw StopSite(fmt::format("Invalid Site ID Reverse Rep {}", Trim(task_.SiteID)));
    const Peer source = FindPeer(program_, link->Destination);
    if (!source.system) throw StopSite("Invalid Source Varo System ID Reverse Rep " + link->Destination);
    if (!source.endpoint) throw StopSite("Invalid WebSvcID Rev Rep " + source.system->WebServiceID);
    context_ = ContextOf(*link);
    route_ = MakeRoute(*link, source);
    if (!import_ && route_.method == SendMethod::kNone) {
      throw StopSite("Invalid Send Method Rev Rep " + link->Destination);
    }

    const auto system = FindSystem(program_, link->SystemID);
    if (!system) throw StopSite("Invalid Dest Varo System ID Reverse Rep " + link->SystemID);
    packhouse_ =
        OrStop(StopSite("Unable Open Dest Varo DBC"), [&] { return replication_.OpenPackhouse(system->Path); });
    request_ = OrStop(StopSite("Invalid Setup XML"),
                      [&] { return kind_.make_request(replication_.installation, route_, task_); });
    for (const Stage& stage : kind_.stages) {
      waiting_[stage.table] = FindPassedOver(program_, task_.SiteID, stage.table, task_.RecordNum);
    }
  }

  void Pull(const Stage& stage) {
    if (stage.done && task_.*stage.done) return;
    request_->Set("REPTABLE", stage.table);
    if (stage.by_pallet) return PullPallets(stage);
    Post(stage, Fetch(), {}, [&] {
      if (stage.done) Record(stage.done, stage.table);
    });
  }

  void PullPallets(const Stage& stage) {
    bool whole = true;
    for (const RevRepPalletsRow& pallet : PalletsToDo()) whole = PullPallet(stage, pallet.Pallet) && whole;
    if (whole) Record(stage.done, "PackID");
  }

  // False when rows of the pallet were passed over, which leaves it to do.
  bool PullPallet(const Stage& stage, const std::string& pallet) {
    request_->Set("REQPALLET", pallet);
    return Post(stage, Fetch(), pallet, [&] {
      if (program_.Execute("UPDATE RevRepPallets SET Complete = 1 WHERE Pallet = ?", pallet) == 0) {
        throw StopSite("Fail Update RevRep PC Complete");
      }
    });
  }

  // Empty when the source has nothing for the request.
  Cursor Fetch() {
    if (import_) return import_->ImportData(request_->Text("REPTABLE"), request_->Text("REQPALLET"));
    Reply reply = Ask(replication_.ClientFor(route_), *request_);
    if (reply.kind == Reply::Kind::kRecords) ExpectZeroRecords(reply.records, "Reverse Request Fail");
    return std::move(reply.rows);
  }

  // Posts what the stage, or in the pack-ID stage the pallet, has to take, and records it as done unless rows were
  // passed over. False when they were: it then comes again at every cycle.
  //
  // What it waited for is forgotten only once it is recorded. Forgotten first, a stop between the two would leave it
  // to be posted whole again, over what the site has done with its rows since.
  bool Post(const Stage& stage, const Cursor& rows, const std::string& pallet, const std::function<void()>& record) {
    if (stage.brings_pallets && !rows.empty()) RegisterPallets(rows);
    const RowsPassedOver& waiting = waiting_[stage.table];
    const std::optional<Cursor> passed_over = PassedOverBefore(rows, waiting, pallet);
    const Cursor& to_post = passed_over ? *passed_over : rows;
    std::vector<size_t> keyless;
    if (!to_post.empty()) {
      keyless = PostReverseRep(replication_.installation, *packhouse_, stage.table, to_post, task_.MsgTo);
    }
    const bool whole = !passed_over_.Add(stage.table, keyless.size());
    if (whole) record();
    Remember(stage.table, StillWaiting(waiting, pallet, to_post, keyless));
    return whole;
  }

  // None unless an earlier cycle posted the fetch and passed some of its rows over. Its other rows are the site's now:
  // posted again, they would undo what the site has done with them since, and take its changes off their way. So
  // nothing is posted when the head office has deleted those rows rather than mended their keys.
  //
  // Pack IDs are asked for a pallet at a time, so what tells is what the pallet itself passed over: one that an earlier
  // cycle did not reach comes whole, and so does one whose rows the build before, which kept no pallets, passed over.
  static std::optional<Cursor> PassedOverBefore(const Cursor& rows, const RowsPassedOver& waiting,
                                                const std::string& pallet) {
    if (rows.empty() || std::ranges::none_of(waiting, [&](const auto& row) { return row.second == pallet; })) {
      return std::nullopt;
    }
    Cursor still = rows.EmptyCopy();
    for (const Row& row : rows) {
      if (waiting.contains(NumberOf(row))) still.Append(row);
    }
    return still;
  }

  // Of the rows that the stage or the pallet waited for, those that `posted` lacks have been deleted at the source.
  static RowsPassedOver StillWaiting(RowsPassedOver waiting, const std::string& pallet, const Cursor& posted,
                                     std::span<const size_t> keyless) {
    std::erase_if(waiting, [&](const auto& row) { return row.second == pallet; });
    for (const Row& row : posted) waiting.erase(NumberOf(row));
    for (const size_t i : keyless) waiting[NumberOf(posted[i])] = pallet;
    return waiting;
  }

  // A row is known by its number at the head office, since it has no key. Rows without one cannot be told apart, and
  // are all posted again.
  static int64_t NumberOf(const Row& row) { return row.Has("TransNo") ? row["TransNo"].AsInteger().value_or(0) : 0; }

  void Remember(std::string_view table, const RowsPassedOver& waiting) {
    if (waiting == waiting_[table]) return;
    ChangePassedOver(program_, task_.SiteID, table, task_.RecordNum, waiting_[table], waiting);
    waiting_[table] = waiting;
    changed_.insert(table);
  }

  // Complete, the transfer would never be pulled again, and those rows would be lost without a word. Once the keys
  // are mended at the source, the next cycle brings them and completes it. Every cycle meets the same rows again, and
  // the users are told again only when they are others.
  void LeaveOpen() {
    for (const auto& [table, count] : passed_over_.counts()) {
      if (!changed_.contains(table)) continue;
      RecordRowError(
          replication_,
          fmt::format("Tfr {} {}: {} of {} have no key", Trim(task_.Reference), Trim(task_.MsgFrom), count, table),
          context_);
    }
    throw StopSite(passed_over_.Text());
  }

  void Tell(std::string_view text) {
    replication_.ShowNotice(fmt::format("Transfer {} from {}: {}", task_.Reference, task_.MsgFrom, text));
  }

  void RegisterPallets(const Cursor& rows) {
    Transaction transaction(program_);
    for (const Row& row : rows) {
      if (row.Text("RecordType") == "PS") RegisterPallet(std::string(TrimRight(row.Text("Pallet"))));
    }
    Record(&ActionMsgRow::RRPCS, "RRPCS");
    transaction.Commit();
  }

  // A pallet that has been here before may have been repacked since, so its pack IDs are pulled again.
  void RegisterPallet(const std::string& pallet) {
    const auto known = Find<RevRepPalletsRow>(program_, "WHERE Pallet = ?", pallet);
    const RevRepPalletsRow to_do{.Pallet = pallet, .ActionMsgNo = task_.RecordNum};
    if (!known) {
      Insert(program_, to_do);
    } else if (known->ActionMsgNo != task_.RecordNum) {
      UpdateChanged(program_, *known, to_do);
    }
  }

  // A transfer is announced again when the answer to its announcement is lost. The second task then takes the pallets
  // over, which must not leave the first with nothing to do.
  std::vector<RevRepPalletsRow> PalletsToDo() {
    constexpr std::string_view kOfThisTransfer =
        "WHERE Complete = 0 AND ActionMsgNo IN (SELECT twin.RecordNum FROM ActionMsg task "
        "JOIN ActionMsg twin USING (Reference, MsgFrom, CSRefID) WHERE task.RecordNum = ?) ORDER BY rowid";
    return OrStop(StopSite("Error PackID Pallet Qry"),
                  [&] { return Select<RevRepPalletsRow>(program_, kOfThisTransfer, task_.RecordNum); });
  }

  void Record(Flag flag, std::string_view step) {
    if (!SetTaskFlag(program_, task_, flag)) throw StopSite(fmt::format("Fail Update ActionMsg {}", step));
  }

  Replication& replication_;
  Database& program_;
  const TransferKind& kind_;
  const ActionMsgRow task_;
  const FileClient* import_;
  Route route_;
  ErrorContext context_;
  std::optional<Database> packhouse_;
  std::optional<SetupRecords> request_;
  PassedOver passed_over_;
  std::map<std::string_view, RowsPassedOver> waiting_;  // by stage: the rows passed over, by NumberOf
  std::set<std::string_view> changed_;  // stages whose rows passed over are others than an earlier cycle's
};

}  // namespace

Outcome ReverseReplicate(Replication& replication, const ActionMsgRow& task) {
  return TransferPull(replication, kPallets, task).Run();
}

Outcome ReverseReplicate(Replication& replication, const ActionMsgRow& task, const FileClient& import) {
  return TransferPull(replication, kPallets, task, &import).Run();
}

Outcome ReverseRepBinsNSS(Replication& replication, const ActionMsgRow& task) {
  return TransferPull(replication, kBins, task).Run();
}

}  // namespace tandrel
