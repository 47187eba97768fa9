// fault_test [FAULTS [SEED]]
//
// Nothing is lost. The real programs replicate a business whose users keep working, and whose head office's staff
// change and mend rows under the programs' feet, while the programs are killed, their calls spoilt, their databases
// locked and their disks filled. When the faults stop, everything must arrive.
//
// The seed settles what the users and the faults do, but not how their threads and the programs interleave.

#include <fmt/format.h>

#include <future>
#include <optional>
#include <ranges>
#include <thread>

#include "faults/audit.h"
#include "faults/estimates.h"
#include "faults/faults.h"
#include "faults/head_office_staff.h"
#include "faults/pallet_movers.h"
#include "faults/room_checks.h"
#include "faults/table_log_refusal.h"
#include "faults/users.h"
#include "support/folders_in_memory.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using Tally = std::map<std::string, int>;

void Print(std::string_view heading, const Tally& tally) {
  fmt::print("{}\n", heading);
  for (const auto& [kind, count] : tally) fmt::print("{:8} {}\n", count, kind);
  std::fflush(stdout);
}

// A finding without the names of its rows, transfers and places, so that findings of one kind are counted together.
std::string KindOf(std::string_view finding) {
  std::vector<std::string> words;
  for (const auto word : std::views::split(finding, ' ')) {
    const std::string_view text(word.begin(), word.end());
    words.emplace_back(
        std::ranges::any_of(text, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ? "…" : text);
  }
  return fmt::format("{}", fmt::join(words, " "));
}

void WorkUntil(const std::stop_token& stop, Users& users) {
  for (int round = 0; !stop.stop_requested(); ++round) {
    users.Work();
    if (round % 10 == 0) users.TakeInTransfers();
    std::this_thread::sleep_for(25ms);
  }
  users.KnockOff();
}

void KeepOfficeUntil(const std::stop_token& stop, HeadOfficeStaff& staff) {
  while (!stop.stop_requested()) {
    staff.Work();
    std::this_thread::sleep_for(100ms);
  }
  staff.KnockOff();
}

// Users at a task of their own, who keep an eye on the programs' work to choose their moment.
template <typename Workers>
void KeepAtItUntil(const std::stop_token& stop, Workers& workers) {
  while (!stop.stop_requested()) {
    workers.Work();
    std::this_thread::sleep_for(25ms);
  }
  workers.KnockOff();
}

class FaultTest {
 public:
  FaultTest(int faults, unsigned seed) : faults_(faults), dice_(seed) {
    room_checks_.emplace(business_);
    for (Place& place : business_.places) users_.emplace_back(business_, place, /*pack_runs=*/faults, dice_.Another());
    business_.line.before_reply = [this](std::string_view request) {
      for (Users& users : users_) {
        users.ChangeRowOnItsWay(request);
        users.ChangeWhatCame(request);
      }
      room_checks_->ChangeOnTheLine(request);
      watch_.Pass(request);
    };
  }

  void WorkUnderFaults() {
    std::stop_source stop;
    std::vector<std::future<void>> threads;
    for (Users& users : users_)
      threads.push_back(std::async(std::launch::async, WorkUntil, stop.get_token(), std::ref(users)));
    threads.push_back(std::async(std::launch::async, KeepOfficeUntil, stop.get_token(), std::ref(staff_)));
    threads.push_back(std::async(std::launch::async, KeepAtItUntil<PalletMovers>, stop.get_token(), std::ref(movers_)));
    threads.push_back(
        std::async(std::launch::async, KeepAtItUntil<RoomChecks>, stop.get_token(), std::ref(*room_checks_)));
    threads.push_back(std::async(std::launch::async, KeepAtItUntil<Estimates>, stop.get_token(), std::ref(estimates_)));
    auto struck = std::async(std::launch::async, StrikeFaults, std::ref(business_), std::cref(staff_), std::ref(watch_),
                             faults_, dice_.Another());
    struck.wait();
    stop.request_stop();
    for (auto& thread : threads) thread.get();

    Print("Faults that struck:", struck.get());
    Tally work;
    for (const Users& users : users_) {
      for (const auto& [kind, count] : users.tally()) work[kind] += count;
    }
    for (const Tally* others : {&movers_.tally(), &room_checks_->tally(), &estimates_.tally()}) {
      for (const auto& [kind, count] : *others) work[kind] += count;
    }
    Print("Meanwhile:", work);
    Print("At the head office:", staff_.tally());
  }

  // However slow the computer is, it goes on for as long as less and less is wrong.
  void LetEverythingArrive() {
    size_t least_wrong = SIZE_MAX;
    const auto improved = [&] {
      for (KeptProgram& program : business_.programs) program.KeepRunning();
      for (Users& users : users_) users.TakeInTransfers();
      std::this_thread::sleep_for(200ms);  // An audit's reading keeps the programs from writing.
      const size_t wrong = AuditAll().wrong.size();
      return wrong < std::exchange(least_wrong, std::min(wrong, least_wrong));
    };
    while (least_wrong > 0 && WaitUntil(improved)) continue;
  }

  bool Judge() {
    for (KeptProgram& program : business_.programs) program.Kill();
    Findings findings = AuditAll();
    CheckIntegrity(business_, findings);
    Print("Afterwards:", {{"rows compared", findings.rows_compared}, {"lost or wrong", findings.wrong.size()}});
    if (findings.wrong.empty()) return true;

    Tally kinds;
    for (const std::string& finding : findings.wrong) ++kinds[KindOf(finding)];
    Print("Findings by kind:", kinds);
    findings.wrong.resize(std::min<size_t>(findings.wrong.size(), 40));
    fmt::print("{}\n", fmt::join(findings.wrong, "\n"));
    for (KeptProgram& program : business_.programs)
      fmt::print("Last heard from {}: {}\n", program.name(), program.Errors());
    return false;
  }

 private:
  Findings AuditAll() {
    std::vector<const Promises*> promises;
    for (const Users& users : users_) promises.push_back(&users.promises());
    Findings findings;
    Audit(business_, promises, staff_.amends(), findings);
    movers_.Audit(findings);
    AuditTableLog(business_, findings);
    return findings;
  }

  int faults_;
  Dice dice_;
  FoldersInMemory in_memory_;  // what a killed program has written stays, on a disk or not
  std::deque<Users> users_;    // of each place; they and the watch outlast the line, which calls on them
  // Made once the business is, they outlast it as the users do.
  std::optional<RoomChecks> room_checks_;
  LineWatch watch_;
  Business business_;
  HeadOfficeStaff staff_{business_, dice_.Another()};
  PalletMovers movers_{business_, faults_};
  Estimates estimates_{business_};
};

}  // namespace
}  // namespace tandrel

int main(int argc, char** argv) try {
  const int faults = argc > 1 ? std::stoi(argv[1]) : 80;
  const unsigned seed = argc > 2 ? std::stoul(argv[2]) : 1;
  fmt::print("At least {} faults, seed {}.\n", faults, seed);

  tandrel::FaultTest test(faults, seed);
  test.WorkUnderFaults();
  test.LetEverythingArrive();
  return test.Judge() ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& error) {
  fmt::print(stderr, "fault_test: {}\n", error.what());
  return EXIT_FAILURE;
}
