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

// The tasks of one transfer. A transfer has two when the sending site's users send its message again, or when the same
// archive is imported twice. The parameter is one task's RecordNum.
constexpr std::string_view kTasksOfTheTransfer =
    "SELECT twin.RecordNum FROM ActionMsg task JOIN ActionMsg twin USING (Reference, MsgFrom, CSRefID) "
    "WHERE task.RecordNum = ?";

// What the transfer remembers of one stage's rows at the head office: those that came and those passed over, by this
// task and by the transfer's other tasks. A row that came is unsure until the site's database is known to have kept
// it: the program may have stopped in between.
struct Memory {
  RowsPassedOver own;     // as the program database holds this task's
  RowsPassedOver others;  // the other tasks'

  // How sure a task is that a row came; of the transfer, the surest of its tasks.
  enum Came { kNot, kUnsure, kSure };
  static Came CameOf(const Remembered& row) { return !row.taken ? kNot : row.unsure ? kUnsure : kSure; }
  Came CameOf(int64_t number) const { return std::max(CameOf(own, number), CameOf(others, number)); }

  // Whether the stage, or in the pack-ID stage the pallet, has been posted before.
  bool Knows(const std::string& pallet) const { return Holds(own, pallet) || Holds(others, pallet); }
  bool Took(int64_t number) const { return CameOf(number) == kSure; }
  // Whether the row may have come, in a posting that stopped, and no task is sure of it.
  bool Unsure(int64_t number) const { return CameOf(number) == kUnsure; }
  bool UnsureAnywhere() const {
    return std::ranges::any_of(own, [&](const auto& row) { return Unsure(row.first); }) ||
           std::ranges::any_of(others, [&](const auto& row) { return Unsure(row.first); });
  }
  // Whether this task, or also another of the transfer, waits there for rows without a key.
  bool Waits() const { return Waits(own); }
  bool WaitsAnywhere() const { return Waits(own) || Waits(others); }

 private:
  static bool Waits(const RowsPassedOver& rows) {
    return std::ranges::any_of(rows, [](const auto& row) { return !row.second.taken; });
  }
  static bool Holds(const RowsPassedOver& rows, const std::string& pallet) {
    return std::ranges::any_of(rows, [&](const auto& row) { return row.second.pallet == pallet; });
  }
  static Came CameOf(const RowsPassedOver& rows, int64_t number) {
    const auto found = rows.find(number);
    return found == rows.end() ? kNot : CameOf(found->second);
  }
};

class TransferPull {
 public:
  // Without an import the rows come from the link's destination.
  TransferPull(Replication& replication, const TransferKind& kind, const ActionMsgRow& task,
               const FileClient* import = nullptr)
      : replication_(replication), program_(replication.program), kind_(kind), task_(task), import_(import) {}

  // A transfer that waited for rows without a key takes, in the cycle that brings the last of them, what the head
  // office has had since for the stages done before: a line that came late, or a pack ID for one of its pallets. So
  // does a cycle after one that stopped midway, which may have been that cycle. Until the second look is over, what
  // such a cycle takes stays unsure, so that a stop before its end leaves the look to the next cycle.
  Outcome Run() {
    replication_.SetStatus(kind_.status);
    Outcome outcome;
    outcome.Attempt([&] {
      Prepare();
      looks_again_ = std::ranges::any_of(
          memories_, [](const auto& stage) { return stage.second.WaitsAnywhere() || stage.second.UnsureAnywhere(); });
      for (const Stage& stage : kind_.stages) Pull(stage);
      if (looks_again_ && passed_over_.empty()) {
        for (const Stage& stage : kind_.stages) PullAgain(stage);
      }
      if (looks_again_) BeSureOfWhatCame();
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
    Recall();
  }

  void Recall() {
    for (const PassedOverRow& row :
         Select<PassedOverRow>(program_, fmt::format("WHERE SiteID = ? AND ActionMsgNo IN ({})", kTasksOfTheTransfer),
                               task_.SiteID, task_.RecordNum)) {
      const auto stage = std::ranges::find(kind_.stages, row.RepTable, &Stage::table);
      if (stage == kind_.stages.end()) continue;
      Memory& memory = memories_[stage->table];
      RowsPassedOver& rows = row.ActionMsgNo == task_.RecordNum ? memory.own : memory.others;
      // A row that one of the other tasks took and another passed over has come, and one that any of them is sure of
      // was kept.
      const Remembered read{.pallet = row.Pallet, .taken = row.Taken, .unsure = row.Taken && row.Unsure};
      const auto [remembered, first] = rows.try_emplace(row.LogNum, read);
      if (!first && Memory::CameOf(read) > Memory::CameOf(remembered->second)) remembered->second = read;
    }
    taken_by_another_ = program_.QueryInteger(fmt::format("SELECT EXISTS (SELECT 1 FROM ActionMsg WHERE RecordNum IN "
                                                          "({}) AND RecordNum <> ? AND RevRepComplete)",
                                                          kTasksOfTheTransfer),
                                              task_.RecordNum, task_.RecordNum) != 0;
  }

  // A stage that is recorded is done, unless rows that came for it later were passed over.
  bool IsDone(const Stage& stage) { return stage.done && task_.*stage.done && !memories_[stage.table].Waits(); }

  void Pull(const Stage& stage) {
    if (IsDone(stage)) return;
    if (stage.by_pallet) return PullPallets(stage, PalletsToDo());
    PullStage(stage, [&] {
      if (stage.done) Record(stage.done, stage.table);
    });
  }

  // Once more, where this cycle did not ask. Pack IDs are asked for every pallet of the transfer.
  void PullAgain(const Stage& stage) {
    if (stage.by_pallet) return PullPallets(stage, PalletsOfTheTransfer());
    if (!asked_.contains({stage.table, {}})) PullStage(stage, [] {});
  }

  void PullStage(const Stage& stage, const std::function<void()>& record) {
    request_->Set("REPTABLE", stage.table);
    Post(stage, Fetch(stage, {}), {}, record);
  }

  void PullPallets(const Stage& stage, const std::vector<RevRepPalletsRow>& pallets) {
    request_->Set("REPTABLE", stage.table);
    bool whole = true;
    for (const RevRepPalletsRow& pallet : pallets) {
      if (!asked_.contains({stage.table, pallet.Pallet})) whole = PullPallet(stage, pallet) && whole;
    }
    if (whole) Record(stage.done, "PackID");
  }

  // False when rows of the pallet were passed over, which leaves it to do.
  bool PullPallet(const Stage& stage, const RevRepPalletsRow& pallet) {
    const bool whole = Post(stage, Fetch(stage, pallet.Pallet), pallet.Pallet, [&] {
      if (program_.Execute("UPDATE RevRepPallets SET Complete = 1 WHERE Pallet = ?", pallet.Pallet) == 0) {
        throw StopSite("Fail Update RevRep PC Complete");
      }
    });
    if (!whole && pallet.Complete) {
      program_.Execute("UPDATE RevRepPallets SET Complete = 0 WHERE Pallet = ?", pallet.Pallet);
    }
    return whole;
  }

  // Empty when the source has nothing for the request.
  Cursor Fetch(const Stage& stage, const std::string& pallet) {
    asked_.emplace(stage.table, pallet);
    if (!pallet.empty()) request_->Set("REQPALLET", pallet);
    if (import_) return import_->ImportData(request_->Text("REPTABLE"), request_->Text("REQPALLET"));
    Reply reply = Ask(replication_.ClientFor(route_), *request_);
    if (reply.kind == Reply::Kind::kRecords) ExpectZeroRecords(reply.records, "Reverse Request Fail");
    return std::move(reply.rows);
  }

  // Posts what the stage, or in the pack-ID stage the pallet, has to take, and records it as done unless rows were
  // passed over. False when they were: it then comes again at every cycle.
  //
  // What comes is remembered, as unsure, before the site's database keeps it, and afterwards as what the site kept:
  // sure, or in a cycle that looks again only once it has. The stage is recorded last. A stop before the rows are sure
  // leaves rows that may or may not have been kept, and the site may have changed them since: the next posting adds
  // those that the site lacks and leaves the others as they are.
  bool Post(const Stage& stage, const Cursor& rows, const std::string& pallet, const std::function<void()>& record) {
    if (stage.brings_pallets && !rows.empty()) RegisterPallets(rows);
    const Memory& memory = memories_[stage.table];
    const std::optional<Cursor> untaken = NotTakenBefore(rows, memory, pallet);
    const Cursor& to_post = untaken ? *untaken : rows;
    const RowsPassedOver before = memory.own;
    std::vector<size_t> keyless;
    // Of the rows posted, the first `kept`.
    const auto remember = [&](size_t kept, bool sure) {
      Cursor came = to_post.EmptyCopy();
      for (size_t i = 0; i < kept; ++i) came.Append(to_post[i]);
      std::vector<size_t> passed_over;
      std::ranges::copy_if(keyless, std::back_inserter(passed_over), [&](size_t i) { return i < kept; });
      Remember(stage.table, Remembering(before, pallet, rows, came, passed_over, sure));
    };
    if (to_post.empty()) {
      remember(0, !looks_again_);
    } else {
      // Another task completed the transfer, and what it took is no longer remembered: the rows that the site holds
      // came then.
      const bool adds_only = !untaken && taken_by_another_;
      std::set<size_t> unsure;
      for (size_t i = 0; i < to_post.size(); ++i) {
        if (memory.Unsure(NumberOf(to_post[i]))) unsure.insert(i);
      }
      const Posting posting{.adds_only = [&](size_t i) { return adds_only || unsure.contains(i); },
                            .before_writing =
                                [&](const std::vector<size_t>& passed_over) {
                                  keyless = passed_over;
                                  remember(to_post.size(), /*sure=*/false);
                                },
                            .after_keeping = [&](size_t kept) { remember(kept, !looks_again_); }};
      PostReverseRep(replication_.installation, *packhouse_, stage.table, to_post, task_.MsgTo, posting);
    }
    const bool whole = !passed_over_.Add(stage.table, keyless.size());
    if (whole) record();
    return whole;
  }

  // None the first time that the transfer posts the stage, or the pallet: then everything comes, for a pallet that
  // came before in another transfer may have changed since. Afterwards the rows that came are the site's: posted again,
  // they would undo what the site has done with them since, and take its changes off their way. So only the rows that
  // no task of the transfer took are posted: those passed over, and those that the head office has had since.
  //
  // Pack IDs are asked for a pallet at a time, so what tells is what the pallet itself took: one that an earlier
  // cycle did not reach comes whole, and so does one whose rows the build before, which kept no pallets, passed over.
  static std::optional<Cursor> NotTakenBefore(const Cursor& rows, const Memory& memory, const std::string& pallet) {
    if (rows.empty() || !memory.Knows(pallet)) return std::nullopt;
    Cursor untaken = rows.EmptyCopy();
    for (const Row& row : rows) {
      if (!memory.Took(NumberOf(row))) untaken.Append(row);
    }
    return untaken;
  }

  // What the stage or the pallet remembers after a posting: what came, and what was passed over. Of the rows that it
  // waited for, those that `fetched` lacks have been deleted at the source: no longer waited for, they are unsure until
  // the cycle is sure of what came, so that a stop before its second look leaves that look to the next cycle.
  static RowsPassedOver Remembering(RowsPassedOver rows, const std::string& pallet, const Cursor& fetched,
                                    const Cursor& posted, std::span<const size_t> keyless, bool sure) {
    std::set<int64_t> at_the_source;
    for (const Row& row : fetched) at_the_source.insert(NumberOf(row));
    for (auto& [number, row] : rows) {
      if (!row.taken && row.pallet == pallet && !at_the_source.contains(number)) {
        row = Remembered{.pallet = pallet, .taken = true, .unsure = !sure};
      }
    }
    for (const Row& row : posted) {
      if (NumberOf(row) != 0) rows[NumberOf(row)] = Remembered{.pallet = pallet, .taken = true, .unsure = !sure};
    }
    for (const size_t i : keyless) rows[NumberOf(posted[i])] = Remembered{.pallet = pallet};
    return rows;
  }

  // A row is known by its number at the head office, since it may have no key. Rows without one cannot be told apart,
  // and are all posted again.
  static int64_t NumberOf(const Row& row) { return row.Has("TransNo") ? row["TransNo"].AsInteger().value_or(0) : 0; }

  void Remember(std::string_view table, const RowsPassedOver& rows) {
    Memory& memory = memories_[table];
    if (rows == memory.own) return;
    if (Waiting(rows) != Waiting(memory.own)) changed_.insert(table);
    ChangePassedOver(program_, task_.SiteID, table, task_.RecordNum, memory.own, rows);
    memory.own = rows;
  }

  // The site's database has kept what the cycle took, and the second look is over.
  void BeSureOfWhatCame() {
    for (auto& [table, memory] : memories_) {
      RowsPassedOver sure = memory.own;
      for (auto& [number, row] : sure) row.unsure = false;
      Remember(table, sure);
    }
  }

  static std::set<int64_t> Waiting(const RowsPassedOver& rows) {
    std::set<int64_t> waiting;
    for (const auto& [number, row] : rows) {
      if (!row.taken) waiting.insert(number);
    }
    return waiting;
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

  // The second task of a transfer announced again takes the pallets over, which must not leave the first with nothing
  // to do.
  std::vector<RevRepPalletsRow> PalletsToDo() { return PalletsOfTheTransfer("Complete = 0 AND "); }
  std::vector<RevRepPalletsRow> PalletsOfTheTransfer(std::string_view which = {}) {
    return OrStop(StopSite("Error PackID Pallet Qry"), [&] {
      return Select<RevRepPalletsRow>(
          program_, fmt::format("WHERE {}ActionMsgNo IN ({}) ORDER BY rowid", which, kTasksOfTheTransfer),
          task_.RecordNum);
    });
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
  std::map<std::string_view, Memory> memories_;               // by stage
  bool taken_by_another_ = false;                             // another task of the transfer is complete
  bool looks_again_ = false;                                  // at the stages done before, once nothing is passed over
  std::set<std::pair<std::string_view, std::string>> asked_;  // in this cycle: stages, and pallets of pack IDs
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
