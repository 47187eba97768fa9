// Real installations for the benchmark, on the real clock: coolstores with pallets waiting, and their head office.
#pragma once

#include <sys/types.h>

#include <optional>

#include "replication/replication.h"
#include "support/child_process.h"
#include "support/test_installation.h"

namespace tandrel {

inline constexpr int kGroupSize = 500;
inline constexpr int kStandardRows = 50'000;
inline constexpr char kBenchSite[] = "RIVR";

// Fills PCS, whose rows have 47 fields.
void AddBenchPallets(TestPackhouse& packhouse, int rows, int64_t rep_batch = kWaiting);
// Throws unless PCS holds that many rows that meet the clauses.
void ExpectPallets(TestPackhouse& packhouse, int64_t rows, std::string_view clauses = {});

// With tandrel-ws running.
struct WebHeadOffice {
  WebHeadOffice();

  TestInstallation world{"QZHO"};
  TestPackhouse& packhouse = world.AddPackhouse("HO01");
  const int port = FreePort();
  std::optional<ChildProcess> service;
};

class BenchSite {
 public:
  // It sends zipped to that head office, or without one over the LAN to one of its own.
  explicit BenchSite(const std::string& system_id = "CS01", const WebHeadOffice* head_office = nullptr);

  TestPackhouse& packhouse() { return packhouse_; }
  TestPackhouse& lan_head_office() { return *lan_head_office_; }

  void Visit();
  // Tries that failed, and visits that ended in an error.
  int64_t Failures();

 private:
  TestInstallation world_;
  TestPackhouse& packhouse_;
  TestPackhouse* lan_head_office_ = nullptr;
  SystemClock clock_;
  Installation installation_;
  std::optional<Replication> replication_;
};

// The most memory that a process has held so far, in MB. For our own, "so far" can begin anew.
double PeakMemory(pid_t process);
void ResetOwnPeakMemory();

struct WebSend {
  double seconds;
  double sender_memory;
  double service_memory;
};

// Each sends that many pallets from a new site to a new head office, and checks that they arrived.
double TimeLanSend(int rows);
WebSend TimeWebSend(int rows);

}  // namespace tandrel
