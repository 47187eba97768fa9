#include "faults/faults.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "faults/table_log_refusal.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;

struct Fault {
  std::string name;
  std::function<bool(Dice&)> strike;  // false when it met nothing to strike
  bool aimed = false;                 // it waits for a moment deep in a program's work, such as a pull
};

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

// Of a request for a page of pallet status, holds or central instructions.
const LoggedTable* PulledTable(std::string_view request) {
  if (!Contains(request, "REQPSRLOGN")) return nullptr;
  const auto table =
      std::ranges::find_if(kLoggedTables, [&](const LoggedTable& one) { return Contains(request, one.name); });
  return table == std::end(kLoggedTables) ? nullptr : &*table;
}

// The value of a setup record of a request, such as REQPSRLOGN, that is a number.
int64_t SetupNumber(std::string_view request, std::string_view record) {
  constexpr std::string_view kDigits = "0123456789";
  const size_t start = request.find_first_of(kDigits, request.find(record) + record.size());
  return std::stoll(std::string(request.substr(start, request.find_first_not_of(kDigits, start) - start)));
}

// A request as a coolstore's pull of pallet status, holds and central instructions makes it, seen on the line.
struct Page {
  const LoggedTable* table = nullptr;  // none when it asks for no page
  int64_t after = 0;                   // the log number that the page begins after
  bool beyond_the_site = false;        // it begins where the site's own rows end, or later
  bool brings_rows = false;            // the head office has rows after that number
};

// Reads each of a coolstore's requests, in turn, beside the head office's answer.
class PageReader {
 public:
  PageReader(Business& business, const Place& place)
      : place_(place),
        head_office_(std::make_shared<Database>(OpenForTest(PackhouseFile(business.head_office.folder())))),
        site_(std::make_shared<Database>(OpenForTest(PackhouseFile(place.packhouse.folder())))) {}

  // Nothing when the request is another coolstore's.
  std::optional<Page> Read(std::string_view request) const {
    if (!Contains(request, place_.link.SiteID)) return std::nullopt;
    Page page{PulledTable(request)};
    if (!page.table) return page;
    page.after = SetupNumber(request, "REQPSRLOGN");
    page.beyond_the_site = page.after >= site_->QueryInteger(Query(*page.table, "ifnull(max({1}), 0)"), Others());
    page.brings_rows = head_office_->QueryInteger(Query(*page.table, "count(*)", "AND {1} > ?"), Others(), page.after);
    return page;
  }

  // Whether the head office has rows without a key that come between the two log numbers.
  bool PassesOver(const LoggedTable& table, int64_t after, int64_t before) const {
    const std::string query = Query(table, "count(*)", "AND {2} = '' AND {1} > ? AND {1} < ?");
    return head_office_->QueryInteger(query, Others(), after, before) > 0;
  }

 private:
  // Of the rows that the coolstore pulls: {0} is the table, {1} its log number and {2} its key.
  static std::string Query(const LoggedTable& table, std::string_view what, std::string_view condition = {}) {
    const std::string pattern = fmt::format("SELECT {} FROM {{0}} WHERE RepTransID NOT GLOB ? {}", what, condition);
    return fmt::format(fmt::runtime(pattern), table.name, table.log_number, table.key);
  }
  std::string Others() const { return place_.link.SystemID + "*"; }

  const Place& place_;
  std::shared_ptr<Database> head_office_, site_;  // a sign is copied
};

// Mostly a page that brings rows beyond those that the site has had. Some may change rows that it holds.
LineWatch::Sign NewPage(Business& business, const Place& place, Dice dice) {
  return [reader = PageReader(business, place), dice](std::string_view request) mutable {
    const auto page = reader.Read(request);
    return page && page->table && ((page->beyond_the_site && page->brings_rows) || dice.OneIn(4));
  };
}

// Mostly the next page of a table after one that went on from where the site stood and passed over a row without a
// key before others. Till the pull of the table ends, the row is known to the program's memory alone, since the site's
// last log number is past it. Now and then any page, for a pull may keep up with the head office for a while.
LineWatch::Sign AfterAPageThatPassedOver(Business& business, const Place& place, Dice dice) {
  return [reader = PageReader(business, place), dice, last = Page()](std::string_view request) mutable {
    const auto page = reader.Read(request);
    if (!page) return false;
    const Page before = std::exchange(last, *page);
    if (!page->table) return false;
    const bool next = page->table == before.table && page->after > before.after;
    return (next && before.beyond_the_site && reader.PassesOver(*page->table, before.after, page->after)) ||
           dice.OneIn(12);
  };
}

Target ProgramTarget(KeptProgram& program, Business& business, const Place* place, LineWatch& watch) {
  Target target{.faults = {{program.name() + " killed", [&](Dice&) { return program.Kill(); }},
                           {program.name() + " killed in a write",
                            [&](Dice& dice) { return StrikeDisk(program, DiskFault::kCrash, dice); }},
                           {program.name() + " on a full disk",
                            [&](Dice& dice) { return StrikeDisk(program, DiskFault::kFull, dice); }}},
                .longest_respite = 2500ms,
                .look_after = [&] { program.KeepRunning(); }};
  if (!place || !place->IsCoolstore()) return target;
  target.faults.push_back(
      {program.name() + " killed while a pull holds a row passed over",
       [&program, &business, place, &watch](Dice& dice) {
         bool killed = false;
         const auto kill = [&] { killed = program.Kill(); };
         return watch.StrikeAt(AfterAPageThatPassedOver(business, *place, dice.Another()), kill, kAmbush) && killed;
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
  return {.faults = {{"request dropped", spoil(kRequestDropped)},
                     {"request truncated", spoil(kRequestCut)},
                     {"call abandoned", spoil(kCallAbandoned)},
                     {"reply dropped", spoil(kReplyDropped)},
                     {"reply truncated", spoil(kReplyCut)}},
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
bool RefusePage(Business& business, Place& place, LineWatch& watch, Dice& dice) {
  const std::string file = PackhouseFile(place.packhouse.folder());
  std::atomic<ino_t>& locked_out_of = place.sender.disk().locked_out_of;
  std::optional<Database> user;
  const auto take = [&] {
    locked_out_of = 0;
    user.emplace(OpenForTest(file));
    user->Execute("BEGIN IMMEDIATE");
  };
  if (!watch.StrikeAt(NewPage(business, place, dice.Another()), take, kAmbush)) return false;
  if (!WaitUntil([&] { return locked_out_of == InodeOf(file); }, 1s)) return false;
  std::this_thread::sleep_for(2 * kLockPatience);
  return true;
}

Target FilesTarget(Business& business) {
  const auto hold = [&](std::string_view begin) {
    return [&business, begin](Dice& dice) { return HoldLock(business, begin, dice); };
  };
  return {.faults = {{"lock held by a reader", hold("BEGIN")},
                     {"lock held by a writer", hold("BEGIN IMMEDIATE")},
                     {"lock held exclusively", hold("BEGIN EXCLUSIVE")}},
          .longest_respite = 500ms};
}

// Its reply is lost on the line, apart from the line's own mishaps, which it neither waits for nor holds up.
Target TableLogTarget(Business& business, LineWatch& watch) {
  return {
      .faults = {{"a table log refused in part at the head office, its reply lost",
                  [&business, &watch](Dice& dice) { return RefuseTableLogInPart(business, watch, kAmbush, dice); }}},
      .longest_respite = 2s};
}

Target PullsTarget(Business& business, LineWatch& watch) {
  Target target{.longest_respite = 300ms};
  for (Place& place : business.places) {
    if (!place.IsCoolstore()) continue;
    target.faults.push_back(
        {"a page of a pull refused at " + place.code(),
         [&business, &place, &watch](Dice& dice) { return RefusePage(business, place, watch, dice); },
         /*aimed=*/true});
  }
  return target;
}

class Campaign {
 public:
  Campaign(const std::vector<Target>& targets, int count) : to_go_(count) {
    for (const Target& target : targets) {
      for (const Fault& fault : target.faults) struck_[fault.name] = 0;
    }
  }

  // The kinds take turns, so that none is left out. A failure ends the campaign for every target.
  void Harass(const Target& target, Dice dice) try {
    for (size_t turn = dice.Below(target.faults.size()); !IsOver(); ++turn) {
      const Fault& fault = target.faults[turn % target.faults.size()];
      const auto began = std::chrono::steady_clock::now();
      auto give_up = began + kPatience;
      std::optional<Truce> truce;
      do {
        const auto now = std::chrono::steady_clock::now();
        if (now > give_up) throw std::runtime_error("Nothing to strike: " + fault.name);
        if (fault.aimed && !truce && now - began > kPatience / 4) {
          truce.emplace(*this);
          give_up = now + kPatience;
        }
        const auto rest = [&] { return target.look_after(), IsOver(); };
        if (WaitUntil(rest, dice.UpTo(target.longest_respite))) return;
        if (!fault.aimed) give_up += SitOutTruces(target);
      } while (!fault.strike(dice));
      Count(fault);
    }
  } catch (...) {
    failed_ = true;
    throw;
  }

  const std::map<std::string, int>& struck() const { return struck_; }

 private:
  void Count(const Fault& fault) {
    const std::scoped_lock lock(mutex_);
    ++struck_[fault.name];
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

  bool IsOver() {
    const std::scoped_lock lock(mutex_);
    return failed_ || (to_go_ <= 0 && std::ranges::all_of(struck_, [](const auto& kind) { return kind.second > 0; }));
  }

  std::mutex mutex_;
  std::map<std::string, int> struck_;
  int to_go_;
  std::atomic<bool> failed_ = false;
  std::atomic<int> truces_ = 0;
};

}  // namespace

std::map<std::string, int> StrikeFaults(Business& business, LineWatch& watch, int count, Dice dice) {
  std::vector<Target> targets = {LineTarget(business.line), FilesTarget(business), PullsTarget(business, watch),
                                 TableLogTarget(business, watch)};
  for (KeptProgram& program : business.programs) {
    const auto served = std::ranges::find(business.places, &program, [](const Place& place) { return &place.sender; });
    targets.push_back(ProgramTarget(program, business, served == business.places.end() ? nullptr : &*served, watch));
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
