// The business that the faults strike. Two coolstores run an installation each and reach the head office's web service
// over the line, one zipped and one not. The head office's installation serves a packhouse on its LAN.
#pragma once

#include <deque>
#include <string>

#include "faults/kept_program.h"
#include "support/test_installation.h"
#include "support/test_line.h"

namespace tandrel {

// How long the programs wait for a locked database.
inline constexpr std::chrono::milliseconds kLockPatience{400};

// The tables whose rows the head office numbers as they arrive, or as its staff change them, and that the coolstores
// pull from it.
struct LoggedTable {
  std::string_view name;
  std::string_view key;
  std::string_view log_number;
  std::string_view counter;  // that numbers the arrivals, after the head office's system ID; none for the staff's own
};
inline constexpr LoggedTable kLoggedTables[] = {{"PSRSTATUS", "RepTransID", "SvrLogNum", "PSST"},
                                                {"PSRHOLDS", "RepTransID", "SvrLogNum", "PSHD"},
                                                {"CENTRALAPPLY", "ApplyID", "ApplyLogID", ""}};

// Where each coolstore keeps a row too large to send. Its memo travels, so it is the table where one may come about.
inline constexpr std::string_view kTooLargeTable = "CSROOMTEMP";

struct Place {
  TestInstallation& world;  // of the installation that serves it
  TestPackhouse& packhouse;
  SitesRow link;
  KeptProgram& sender;  // of its installation

  const std::string& code() const { return link.Site; }
  bool IsCoolstore() const { return link.SiteType == SiteType::kCoolstore; }
};

// How far a coolstore has pulled a table: the highest log number among its rows that came from elsewhere.
int64_t PulledUpTo(Database& coolstore, const LoggedTable& table, const Place& place);

// Whether an installation has told its users that a transfer brought lines without a key, and waits for them.
bool WaitsForKeys(Database& program, std::string_view reference);

class Business {
  TestInstallation head_office_world_{"QZHO"};
  std::deque<TestInstallation> coolstore_worlds_;

 public:
  // No program runs until it is kept running.
  Business();

  // Every database file.
  std::vector<std::string> Files() const;
  // The head office's own Tandrel.dbc, beside its web service.
  std::string HeadOfficeProgramFile() const;

  TestPackhouse& head_office = head_office_world_.AddPackhouse("HO01");
  std::vector<Place> places;  // the two coolstores first
  TestLine line;
  std::deque<KeptProgram> programs;

 private:
  void AddWebService();
  void AddCoolstore(const std::string& installation, const std::string& system, const std::string& code);
  void AddPlace(TestInstallation& world, SitesRow link);
};

}  // namespace tandrel
