#include "faults/faults.h"

#include <sys/stat.h>

#include <future>
#include <mutex>
#include <thread>

namespace tandrel {
namespace {

using namespace std::chrono_literals;

struct Fault {
  std::string name;
  std::function<bool(Dice&)> strike;  // false when it met nothing to strike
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

Target ProgramTarget(KeptProgram& program) {
  return {.faults = {{program.name() + " killed", [&](Dice&) { return program.Kill(); }},
                     {program.name() + " killed in a write",
                      [&](Dice& dice) { return StrikeDisk(program, DiskFault::kCrash, dice); }},
                     {program.name() + " on a full disk",
                      [&](Dice& dice) { return StrikeDisk(program, DiskFault::kFull, dice); }}},
          .longest_respite = 2500ms,
          .look_after = [&] { program.KeepRunning(); }};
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

// Once a program has run into the lock, it is held on for a time that the program may or may not sit out.
bool HoldLock(Business& business, std::string_view begin, Dice& dice) {
  const std::vector<std::string> files = business.Files();
  const std::string& file = dice.OneOf(files);
  struct stat facts {};
  stat(file.c_str(), &facts);

  Database holder = OpenForTest(file);
  holder.Execute(begin);
  holder.Query("SELECT * FROM System");
  for (KeptProgram& program : business.programs) program.disk().locked_out_of = 0;
  const auto is_locked_out = [&](KeptProgram& program) { return program.disk().locked_out_of == facts.st_ino; };
  if (!WaitUntil([&] { return std::ranges::any_of(business.programs, is_locked_out); }, 1s)) return false;
  std::this_thread::sleep_for(dice.UpTo(3 * kLockPatience));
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
      const auto give_up = std::chrono::steady_clock::now() + kPatience;
      do {
        if (std::chrono::steady_clock::now() > give_up) throw std::runtime_error("Nothing to strike: " + fault.name);
        const auto rest = [&] { return target.look_after(), IsOver(); };
        if (WaitUntil(rest, dice.UpTo(target.longest_respite))) return;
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

  bool IsOver() {
    const std::scoped_lock lock(mutex_);
    return failed_ || (to_go_ <= 0 && std::ranges::all_of(struck_, [](const auto& kind) { return kind.second > 0; }));
  }

  std::mutex mutex_;
  std::map<std::string, int> struck_;
  int to_go_;
  std::atomic<bool> failed_ = false;
};

}  // namespace

std::map<std::string, int> StrikeFaults(Business& business, int count, Dice dice) {
  std::vector<Target> targets = {LineTarget(business.line), FilesTarget(business)};
  for (KeptProgram& program : business.programs) targets.push_back(ProgramTarget(program));

  Campaign campaign(targets, count);
  std::vector<std::future<void>> threads;
  for (const Target& target : targets) {
    threads.push_back(std::async(std::launch::async, &Campaign::Harass, &campaign, target, dice.Another()));
  }
  for (auto& thread : threads) thread.get();
  return campaign.struck();
}

}  // namespace tandrel
