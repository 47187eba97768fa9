// A real installation in a folder of its own, and its network in a few lines:
//
//   TestInstallation world;
//   TestPackhouse& head_office = world.AddPackhouse("HO01");
//   TestPackhouse& coolstore = world.AddPackhouse("CS01");
//   world.AddLink({.SystemID = "CS01", .Site = "TEPU", .Destination = "HO01"});
//   coolstore.Add("PCS", {{"Site", "TEPU"}, {"Pallet", "00000001"}});
#pragma once

#include <functional>
#include <list>
#include <optional>
#include <string>

#include "model/network.h"
#include "shell/installation.h"
#include "support/temp_folder.h"
#include "support/test_clock.h"
#include "support/test_operator.h"
#include "support/test_packhouse.h"

namespace tandrel {

class TestInstallation {
  TestClock own_clock_;

 public:
  // Its settings are loaded, its computer has the ID 100 and the supervisor is logged in. The access codes are the
  // delivered ones, left in the clear because hashing takes time. Installations of one test may share a clock.
  explicit TestInstallation(std::string_view system_id = "QZ01", TestClock* shared_clock = nullptr);

  // The test's own connection to Tandrel.dbc, opened on first use.
  Database& program();
  // Closes the test's own connections, for what needs exclusive use.
  void CloseDatabases();

  // Saves the change and reloads installation.licensee.
  void ChangeSettings(const std::function<void(Settings&)>& change);

  // A packhouse database with its row in SystemIDs: a source, and a destination by LAN or through our web service.
  TestPackhouse& AddPackhouse(const std::string& system_id);
  // A destination behind another installation's web service. The endpoint's key is the system ID; its passwords are
  // given in the clear.
  void AddRemoteSystem(const std::string& system_id, WebServiceRow endpoint);
  // An active link and, if it is new, its site. Left blank, SiteType is a coolstore, MinTimeDelay 600 and RepCMA
  // "NONE".
  SitesRow AddLink(SitesRow link);
  // Sets RecordsPerGroup of a table to replicate.
  void SetGroupSize(std::string_view table, int64_t rows);

  // Every row of one of our tables, or those that the clauses select.
  template <Record T>
  std::vector<T> Rows(std::string_view clauses = {}, const auto&... parameters) {
    return Select<T>(program(), clauses, parameters...);
  }

  TempFolder folder;
  TestClock& clock;
  TestOperator person;
  Installation installation;

 private:
  std::optional<Database> program_;
  std::list<TestPackhouse> packhouses_;
};

}  // namespace tandrel
