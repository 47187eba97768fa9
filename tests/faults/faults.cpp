#include "faults/faults.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "faults/audit.h"
#include "faults/table_log_refusal.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;

// How a fault fared. One that is not aimed has no moment but its strike.
enum class Strike { kMissed, kByChance, kAtItsMoment };

struct Fault {
  std::string name;
  std::function<Strike(Dice&, bool by_chance_too)> strike;  // an aimed one may also strike elsewhere, by chance
  bool aimed = false;  // it waits for a moment deep in a program's work, such as a pull
};

// A fault that is not aimed. `strike` is false when it met nothing to strike.
Fault Plain(std::string name, std::function<bool(Dice&)> strike) {
  return {std::move(name), [strike = std::move(strike)](Dice& dice, bool) {
            return strike(dice) ? Strike::kAtItsMoment : Strike::kMissed;
          }};
}

// Something that suffers one fault at a time.
struct Target {
  std::vector<Fault> faults;
  std::chrono::milliseconds longest_respite;
  std::function<void()> look_after = [] {};
};

// How long a fault lies in wait. A program is never idle for so long, unless another fault holds it up.
constexpr std::chrono::milliseconds kAmbush = 3s;

bool StrikeDisk(KeptProgram& program, DiskFault fault, Dice& dice) {
  DiskShim& disk = program.disk();
  disk.struck = false;
  disk.writes_before = dice.Below(400);
  disk.fault = fault;
  const auto struck = [&] {
    program.KeepRunning();
    return disk.struck.load();
  };
  if (WaitUntil(struck, kAmbush) && fault == DiskFault::kFull) std::this_thread::sleep_for(dice.UpTo(100ms));
  disk.fault = DiskFault::kNone;
  return disk.struck;
}

// A request as a coolstore's pull of pallet status, holds and central instructions makes it, seen on the line.
struct Page {
  const LoggedTable* table = nullptr;  // none when it asks for no page
  int64_t after = 0;                   // the log number that the page begins after
  int64_t size = 0;                    // the most rows that it may hold
  bool beyond_the_site = false;        // it begins where the site's own rows end, or later
};

// Of a request for a page of pallet status, holds or central instructions.
const LoggedTable* PulledTable(std::string_view request) {
  if (SetupValue(request, "TYPE") != "REQPSR") return nullptr;
  const auto table = std::ranges::find(kLoggedTables, SetupValue(request, "REPTABLE"), &LoggedTable::name);
  return table == std::end(kLoggedTables) ? nullptr : &*table;
}

// Reads each of a coolstore's requests, in turn, beside the head office's answer.
class PageReader {
 public:
  PageReader(Business& business, const Place& place, const HeadOfficeStaff& staff)
      : place_(place),
        staff_(staff),
        head_office_(std::make_shared<Database>(OpenForTest(PackhouseFile(business.head_office.folder())))),
        site_(std::make_shared<Database>(OpenForTest(PackhouseFile(place.packhouse.folder())))) {}

  // Nothing when the request is another coolstore's.
  std::optional<Page> Read(std::string_view request) const {
    if (SetupValue(request, "SITEID") != place_.link.SiteID) return std::nullopt;
    Page page{PulledTable(request)};
    if (!page.table) return page;
    page.after = std::stoll(SetupValue(request, "REQPSRLOGN"));
    page.size = std::stoll(SetupValue(request, "REQPSRRECS"));
    page.beyond_the_site = page.after >= PulledUpTo(*site_, *page.table, place_);
    return page;
  }

  // Whether the page that the head office answers changes a row that the site holds.
  bool ChangesAHeldRow(const Page& page) const {
    const LoggedTable& table = *page.table;
    const std::string held = fmt::format("SELECT count(*) FROM {} WHERE {} = ?", table.name, table.key);
    for (const Row& row : head_office_->Query(Query(table, "{2}", "AND {1} > ? ORDER BY {1} LIMIT ?"), Others(),
                                              page.after, page.size)) {
      const std::string key = row.Text(table.key);
      if (!key.empty() && site_->QueryInteger(held, key) > 0) return true;
    }
    return false;
  }

  // Whether the page that the head office answers holds a row without a key that its staff will mend.
  bool PassesOverAMendedRow(const Page& page) const {
    const LoggedTable& table = *page.table;
    const Cursor keyless = head_office_->Query(Query(table, "{1}, {2}", "AND {1} > ? ORDER BY {1} LIMIT ?"), Others(),
                                               page.after, page.size);
    for (const Row& row : keyless) {
      if (row.Text(table.key).empty() && staff_.WillMend(table.name, row.Integer(table.log_number))) return true;
    }
    return false;
  }

 private:
  // Of the rows that the coolstore pulls: {0} is the table, {1} its log number and {2} its key.
  static std::string Query(const LoggedTable& table, std::string_view what, std::string_view condition = {}) {
    const std::string pattern = fmt::format("SELECT {} FROM {{0}} WHERE RepTransID NOT GLOB ? {}", what, condition);
    return fmt::format(fmt::runtime(pattern), table.name, table.log_number, table.key);
  }
  std::string Others() const { return place_.link.SystemID + "*"; }

  const Place& place_;
  const HeadOfficeStaff& staff_;
  std::shared_ptr<Database> head_office_, site_;  // a sign is copied
};

// A sign for an aimed fault. It tells its moment apart from a call that it takes by chance.
struct Aim {
  LineWatch::Sign sign;
  std::shared_ptr<bool> at_its_moment = std::make_shared<bool>(false);

  // Its moment, or one in `chance` times any other call of the kind, so that the fault meets other moments too; none
  // when `chance` is 0. `moment` tells nothing of a call of another kind.
  static Aim Of(std::function<std::optional<bool>(std::string_view request)> moment, int chance, Dice dice) {
    Aim aim;
    aim.sign = [moment = std::move(moment), chance, dice, at = aim.at_its_moment](std::string_view request) mutable {
      const std::optional<bool> met = moment(request);
      *at = met.value_or(false);
      return met && (*met || (chance > 0 && dice.OneIn(chance)));
    };
    return aim;
  }
  Strike Struck(bool struck) const {
    return !struck ? Strike::kMissed : *at_its_moment ? Strike::kAtItsMoment : Strike::kByChance;
  }
};

// A page that changes a row that the site holds; by chance, when it may, any other page.
Aim ChangingPage(Business& business, const Place& place, const HeadOfficeStaff& staff, bool by_chance_too, Dice dice) {
  const auto moment = [reader = PageReader(business, place, staff)](std::string_view request) -> std::optional<bool> {
    const auto page = reader.Read(request);
    if (!page || !page->table) return std::nullopt;
    return page->beyond_the_site && reader.ChangesAHeldRow(*page);
  };
  return Aim::Of(moment, by_chance_too ? 4 : 0, dice);
}

// A page of a table that goes on from where the site stood and passes over a row without a key, one that the staff will
// mend. Once the site has kept it, its last log number is past the row, which only the program's memory then knows. By
// chance, when it may, any page: a pull may keep up with the head office for a while.
Aim PassingOverAMendedRow(Business& business, const Place& place, const HeadOfficeStaff& staff, bool by_chance_too,
                          Dice dice) {
  const auto moment = [reader = PageReader(business, place, staff)](std::string_view request) -> std::optional<bool> {
    const auto page = reader.Read(request);
    if (!page || !page->table) return std::nullopt;
    return page->beyond_the_site && reader.PassesOverAMendedRow(*page);
  };
  return Aim::Of(moment, by_chance_too ? 12 : 0, dice);
}

// Once `sign` has picked out a call within `patience`, the program is killed at its first write to its own database
// after one to its packhouse: where the packhouse may hold what the call brought and the program not know it. False
// when no call came, or the program made no such writes.
bool KillBetweenItsFiles(KeptProgram& program, const Place& place, LineWatch& watch, LineWatch::Sign sign,
                         std::chrono::milliseconds patience = kAmbush) {
  DiskShim& disk = program.disk();
  const auto arm = [&] {
    disk.struck = false;
    disk.Between(std::filesystem::canonical(PackhouseFile(place.packhouse.folder())).string(),
                 std::filesystem::canonical(place.world.installation.data_dir + kProgramDatabaseName).string());
    disk.fault = DiskFault::kCrashBetweenFiles;
  };
  if (!watch.StrikeAt(std::move(sign), arm, patience)) return false;
  const bool struck = WaitUntil([&] { return disk.struck.load(); }, kAmbush);
  disk.fault = DiskFault::kNone;
  return struck;
}

// Lines of a transfer's table, by their numbers at the head office and their keys.
struct Lines {
  const TransferTable* table = nullptr;
  std::vector<std::pair<int64_t, std::string>> lines;
};

// The lines that the answer to a coolstore's request of a transfer's pull brings and that the coolstore waited for:
// their keys have been mended at the head office since.
class WaitedLines {
 public:
  WaitedLines(Business& business, const Place& place)
      : site_id_(place.link.SiteID),
        head_office_(std::make_shared<Database>(OpenForTest(PackhouseFile(business.head_office.folder())))),
        program_(std::make_shared<Database>(OpenForTest(place.world.installation.data_dir + kProgramDatabaseName))) {}

  Lines BroughtBy(std::string_view request) const {
    if (SetupValue(request, "TYPE") != "REQTFR" || SetupValue(request, "SITEID") != site_id_) return {};
    const std::string name = SetupValue(request, "REPTABLE");
    const auto table = std::ranges::find(kTransferTables, name, &TransferTable::name);
    if (table == std::end(kTransferTables)) return {};
    const std::string pallet = SetupValue(request, "REQPALLET");
    Lines brought{.table = &*table};
    for (const Row& row : program_->Query(
             "SELECT LogNum FROM PassedOver WHERE SiteID = ? AND RepTable = ? AND NOT Taken AND (? = '' OR Pallet = ?) "
             "AND ActionMsgNo IN (SELECT RecordNum FROM ActionMsg WHERE Reference = ?)",
             site_id_, name, pallet, pallet, SetupValue(request, "REQREFEREN"))) {
      const Cursor mended = head_office_->Query(
          fmt::format("SELECT {0} FROM {1} WHERE TransNo = ? AND {0} <> ''", table->key, table->name),
          row.Integer("LogNum"));
      if (!mended.empty()) brought.lines.emplace_back(row.Integer("LogNum"), mended[0].Text(table->key));
    }
    return brought;
  }

  // Whether the coolstore's packhouse holds one of the lines while its program is not sure that it came.
  bool KeptButNotKnown(const Place& place, const Lines& brought) const {
    Database site = OpenForTest(PackhouseFile(place.packhouse.folder()));
    const TransferTable& table = *brought.table;
    return std::ranges::any_of(brought.lines, [&](const auto& line) {
      const auto& [number, key] = line;
      const bool kept =
          site.QueryInteger(fmt::format("SELECT count(*) FROM {} WHERE {} = ?", table.name, table.key), key) > 0;
      const bool known = program_->QueryInteger(
                             "SELECT count(*) FROM PassedOver WHERE SiteID = ? AND RepTable = ? AND LogNum = ? AND "
                             "Taken AND NOT Unsure",
                             site_id_, table.name, number) > 0;
      return kept && !known;
    });
  }

 private:
  std::string site_id_;
  std::shared_ptr<Database> head_office_, program_;
};

// A transfer's pull brings a line that it waited for, and the coolstore's program is killed at its first write to its
// own database after its packhouse has kept the line: a moment when the packhouse may hold the line and the program not
// know it. The site's users then change the line, and the next cycle must leave their change.
Strike KillAsTheLineWaitedForIsKept(KeptProgram& program, Business& business, const Place& place, LineWatch& watch) {
  const WaitedLines waited(business, place);
  Lines brought;
  const auto sign = [&](std::string_view request) {
    brought = waited.BroughtBy(request);
    return !brought.lines.empty();
  };
  // A line is mended now and then, and each brings one moment.
  if (!KillBetweenItsFiles(program, place, watch, sign, 4 * kAmbush)) return Strike::kMissed;
  return waited.KeptButNotKnown(place, brought) ? Strike::kAtItsMoment : Strike::kByChance;
}

Target ProgramTarget(KeptProgram& program, Business& business, const HeadOfficeStaff& staff, const Place* place,
                     LineWatch& watch) {
  Target target{.faults = {Plain(program.name() + " killed", [&](Dice&) { return program.Kill(); }),
                           Plain(program.name() + " killed in a write",
                                 [&](Dice& dice) { return StrikeDisk(program, DiskFault::kCrash, dice); }),
                           Plain(program.name() + " on a full disk",
                                 [&](Dice& dice) { return StrikeDisk(program, DiskFault::kFull, dice); })},
                .longest_respite = 2500ms,
                .look_after = [&] { program.KeepRunning(); }};
  if (!place || !place->IsCoolstore()) return target;
  target.faults.push_back({program.name() + " killed as a pull keeps a page that passes over a row",
                           [&program, &business, &staff, place, &watch](Dice& dice, bool by_chance_too) {
                             const Aim aim =
                                 PassingOverAMendedRow(business, *place, staff, by_chance_too, dice.Another());
                             return aim.Struck(KillBetweenItsFiles(program, *place, watch, aim.sign));
                           },
                           /*aimed=*/true});
  target.faults.push_back({program.name() + " killed as a transfer keeps a line that it waited for",
                           [&program, &business, place, &watch](Dice&, bool) {
                             return KillAsTheLineWaitedForIsKept(program, business, *place, watch);
                           },
                           /*aimed=*/true});
  return target;
}

Target LineTarget(TestLine& line) {
  const auto spoil = [&](Mishap::Kind kind) {
    return [&line, kind](Dice& dice) {
      line.Arrange(Mishap{kind, dice.Below(12), dice.Below(1000) / 1000.0, dice.OneIn(2)});
      std::ignore = WaitUntil([&] { return !line.IsPending(); }, kAmbush);
      return !line.Withdraw();
    };
  };
  using enum Mishap::Kind;
  return {.faults = {Plain("request dropped", spoil(kRequestDropped)), Plain("request truncated", spoil(kRequestCut)),
                     Plain("call abandoned", spoil(kCallAbandoned)), Plain("reply dropped", spoil(kReplyDropped)),
                     Plain("reply truncated", spoil(kReplyCut))},
          .longest_respite = 50ms};
}

ino_t InodeOf(const std::string& file) {
  struct stat facts {};
  stat(file.c_str(), &facts);
  return facts.st_ino;
}

// Once a program has run into the lock, it is held on for a time that the program may or may not sit out.
bool HoldLock(Business& business, std::string_view begin, Dice& dice) {
  const std::vector<std::string> files = business.Files();
  const std::string& file = dice.OneOf(files);
  const ino_t inode = InodeOf(file);

  Database holder = OpenForTest(file);
  holder.Execute(begin);
  holder.Query("SELECT * FROM System");
  for (KeptProgram& program : business.programs) program.disk().locked_out_of = 0;
  const auto is_locked_out = [&](KeptProgram& program) { return program.disk().locked_out_of == inode; };
  if (!WaitUntil([&] { return std::ranges::any_of(business.programs, is_locked_out); }, 1s)) return false;
  std::this_thread::sleep_for(dice.UpTo(3 * kLockPatience));
  return true;
}

// A user of the coolstore's packhouse takes its file just as a page of a pull comes, and holds it for longer than the
// program waits.
Strike RefusePage(Business& business, const HeadOfficeStaff& staff, Place& place, LineWatch& watch, Dice& dice,
                  bool by_chance_too) {
  const std::string file = PackhouseFile(place.packhouse.folder());
  std::atomic<ino_t>& locked_out_of = place.sender.disk().locked_out_of;
  std::optional<Database> user;
  const auto take = [&] {
    locked_out_of = 0;
    user.emplace(OpenForTest(file));
    user->Execute("BEGIN IMMEDIATE");
  };
  const Aim aim = ChangingPage(business, place, staff, by_chance_too, dice.Another());
  if (!watch.StrikeAt(aim.sign, take, kAmbush)) return Strike::kMissed;
  if (!WaitUntil([&] { return locked_out_of == InodeOf(file); }, 1s)) return Strike::kMissed;
  std::this_thread::sleep_for(2 * kLockPatience);
  return aim.Struck(true);
}

Target FilesTarget(Business& business) {
  const auto hold = [&](std::string_view begin) {
    return [&business, begin](Dice& dice) { return HoldLock(business, begin, dice); };
  };
  return {
      .faults = {Plain("lock held by a reader", hold("BEGIN")), Plain("lock held by a writer", hold("BEGIN IMMEDIATE")),
                 Plain("lock held exclusively", hold("BEGIN EXCLUSIVE"))},
      .longest_respite = 500ms};
}

// Its reply is lost on the line, apart from the line's own mishaps, which it neither waits for nor holds up.
Target TableLogTarget(Business& business, LineWatch& watch) {
  return {.faults = {Plain(
              "a table log refused in part at the head office, its reply lost",
              [&business, &watch](Dice& dice) { return RefuseTableLogInPart(business, watch, kAmbush, dice); })},
          .longest_respite = 2s};
}

Target PullsTarget(Business& business, const HeadOfficeStaff& staff, LineWatch& watch) {
  Target target{.longest_respite = 300ms};
  for (Place& place : business.places) {
    if (!place.IsCoolstore()) continue;
    target.faults.push_back({"a page of a pull refused at " + place.code(),
                             [&business, &staff, &place, &watch](Dice& dice, bool by_chance_too) {
                               return RefusePage(business, staff, place, watch, dice, by_chance_too);
                             },
                             /*aimed=*/true});
  }
  return target;
}

class Campaign {
 public:
  Campaign(const std::vector<Target>& targets, int count) : to_go_(count) {
    for (const Target& target : targets) {
      for (const Fault& fault : target.faults) kinds_[fault.name].aimed = fault.aimed;
    }
  }

  // The kinds take turns, so that none is left out. An aimed kind strikes by chance only once it has met its moment,
  // and not while a truce lasts, lest it keep the work from the moment that it waits for. A failure ends the campaign
  // for every target.
  void Harass(const Target& target, Dice dice) try {
    for (size_t turn = dice.Below(target.faults.size()); !IsOver(); ++turn) {
      const Fault& fault = target.faults[turn % target.faults.size()];
      const auto began = std::chrono::steady_clock::now();
      auto give_up = began + kPatience;
      std::optional<Truce> truce;
      Strike strike = Strike::kMissed;
      do {
        const auto now = std::chrono::steady_clock::now();
        if (now > give_up) {
          const bool never = fault.aimed && Kind(fault).at_its_moment == 0;
          throw std::runtime_error((never ? "Never at its moment: " : "Nothing to strike: ") + fault.name);
        }
        if (fault.aimed && !truce && now - began > kPatience / 4) {
          truce.emplace(*this);
          give_up = now + kPatience;
        }
        const auto rest = [&] { return target.look_after(), IsOver(); };
        if (WaitUntil(rest, dice.UpTo(target.longest_respite))) return;
        if (!fault.aimed) give_up += SitOutTruces(target);
        strike = fault.strike(dice, Kind(fault).at_its_moment > 0 && truces_ == 0);
      } while (strike == Strike::kMissed);
      Count(fault, strike);
    }
  } catch (...) {
    failed_ = true;
    throw;
  }

  // How often each kind struck; an aimed kind's strikes at its moment apart from those by chance.
  std::map<std::string, int> struck() {
    const std::scoped_lock lock(mutex_);
    std::map<std::string, int> tally;
    for (const auto& [name, kind] : kinds_) {
      if (!kind.aimed) {
        tally[name] = kind.at_its_moment;
        continue;
      }
      tally[name + ", at its moment"] = kind.at_its_moment;
      tally[name + ", by chance"] = kind.by_chance;
    }
    return tally;
  }

 private:
  struct Strikes {
    bool aimed = false;
    int at_its_moment = 0;
    int by_chance = 0;
  };

  Strikes Kind(const Fault& fault) {
    const std::scoped_lock lock(mutex_);
    return kinds_[fault.name];
  }

  void Count(const Fault& fault, Strike strike) {
    const std::scoped_lock lock(mutex_);
    Strikes& kind = kinds_[fault.name];
    ++(strike == Strike::kAtItsMoment ? kind.at_its_moment : kind.by_chance);
    --to_go_;
  }

  // While it lasts, the faults that are not aimed hold off. A fault that waits for a moment deep in a program's work
  // calls one when it has waited long: on a slow computer the other faults would keep the work from getting there.
  // It then has the whole patience again, as the others have for the time that they held off.
  class Truce {
   public:
    explicit Truce(Campaign& campaign) : campaign_(campaign) { ++campaign_.truces_; }
    ~Truce() { --campaign_.truces_; }
    Truce(const Truce&) = delete;
    Truce& operator=(const Truce&) = delete;

   private:
    Campaign& campaign_;
  };

  // Returns how long it held off.
  std::chrono::steady_clock::duration SitOutTruces(const Target& target) {
    const auto began = std::chrono::steady_clock::now();
    while (!WaitUntil([&] { return target.look_after(), IsOver() || truces_ == 0; })) continue;
    return std::chrono::steady_clock::now() - began;
  }

  // Once enough have struck, and every kind at its moment.
  bool IsOver() {
    const std::scoped_lock lock(mutex_);
    return failed_ ||
           (to_go_ <= 0 && std::ranges::all_of(kinds_, [](const auto& kind) { return kind.second.at_its_moment > 0; }));
  }

  std::mutex mutex_;
  std::map<std::string, Strikes> kinds_;
  int to_go_;
  std::atomic<bool> failed_ = false;
  std::atomic<int> truces_ = 0;
};

}  // namespace

std::map<std::string, int> StrikeFaults(Business& business, const HeadOfficeStaff& staff, LineWatch& watch, int count,
                                        Dice dice) {
  std::vector<Target> targets = {LineTarget(business.line), FilesTarget(business), PullsTarget(business, staff, watch),
                                 TableLogTarget(business, watch)};
  for (KeptProgram& program : business.programs) {
    const auto served = std::ranges::find(business.places, &program, [](const Place& place) { return &place.sender; });
    const Place* place = served == business.places.end() ? nullptr : &*served;
    targets.push_back(ProgramTarget(program, business, staff, place, watch));
  }

  Campaign campaign(targets, count);
  std::vector<std::future<void>> threads;
  for (const Target& target : targets) {
    threads.push_back(std::async(std::launch::async, &Campaign::Harass, &campaign, target, dice.Another()));
  }
  for (auto& thread : threads) thread.get();
  return campaign.struck();
}

}  // namespace tandrel
