#include "support/test_installation.h"

#include "apps/installer/install.h"

namespace tandrel {

TestInstallation::TestInstallation(std::string_view system_id, TestClock* shared_clock)
    : clock(shared_clock ? *shared_clock : own_clock_),
      installation{.clock = clock, .person = person, .app_dir = folder.path(), .data_dir = folder / "Data/"} {
  const NewInstallation request{.folder = folder.path(), .system_id = std::string(system_id), .name = "Test Orchards"};
  Install(request, DeliveredSettings(request));
  installation.LoadLicensee(program());
  installation.computer = {.Computer = "TESTPC", .ComputerID = 100};
  installation.login = Rows<UserRow>().front();
  CloseDatabases();
}

Database& TestInstallation::program() {
  if (!program_) program_ = OpenForTest(installation.data_dir + kProgramDatabaseName);
  return *program_;
}

void TestInstallation::CloseDatabases() {
  program_.reset();
  for (TestPackhouse& packhouse : packhouses_) packhouse.Close();
}

void TestInstallation::ChangeSettings(const std::function<void(Settings&)>& change) {
  const Settings before = FindSettings(program()).value();
  Settings after = before;
  change(after);
  UpdateChanged(program(), before, after);
  installation.LoadLicensee(program());
}

TestPackhouse& TestInstallation::AddPackhouse(const std::string& system_id) {
  TestPackhouse& packhouse = packhouses_.emplace_back(folder / system_id, system_id, clock);
  Insert(program(), SystemIDsRow{.SystemID = system_id,
                                 .SendMethod = SendMethod::kLan,
                                 .Path = packhouse.folder(),
                                 .WSPath = packhouse.folder(),
                                 .Source = true,
                                 .Destination = true});
  return packhouse;
}

void TestInstallation::AddRemoteSystem(const std::string& system_id, WebServiceRow endpoint) {
  endpoint.WebService = system_id;
  const SecretKey key = installation.Key();
  for (std::string* password : {&endpoint.DestSystemIDsPassword, &endpoint.AuthPassword, &endpoint.ProxyPassword}) {
    *password = key.Seal(*password);
  }
  Insert(program(), endpoint);
  Insert(program(), SystemIDsRow{.SystemID = system_id,
                                 .SendMethod = SendMethod::kWebService,
                                 .WebServiceID = system_id,
                                 .Destination = true});
}

SitesRow TestInstallation::AddLink(SitesRow link) {
  link.SiteID = MakeSiteID(link.SystemID, link.Site);
  if (link.SiteType == SiteType::kNone) link.SiteType = SiteType::kCoolstore;
  if (link.Status == LinkStatus::kUnset) link.Status = LinkStatus::kActive;
  if (link.MinTimeDelay == 0) link.MinTimeDelay = 600;
  if (link.RepCMA == RepCMA::kUnset) link.RepCMA = RepCMA::kNever;
  if (!FindSite(program(), link.Site)) Insert(program(), SiteRow{.Site = link.Site, .SiteType = link.SiteType});
  return Insert(program(), link);
}

void TestInstallation::SetGroupSize(std::string_view table, int64_t rows) {
  RepTablesRow entry = FindRepTable(program(), table).value();
  entry.RecordsPerGroup = rows;
  Update(program(), entry, &RepTablesRow::RecordsPerGroup);
}

}  // namespace tandrel
