/*
 * Builds the whole test business in one constructor: the web service first, then the two
 * coolstores, then the head office's packhouse. Each place adds its site, its link and a sender
 * program, and the world it belongs to gets the busy settings. Programs are only registered here;
 * they run when something keeps them running. The two free functions read a database to tell how
 * far a pull or a transfer has come.
 */
#include "faults/business.h"

#include <fmt/format.h>

#include "model/action_msg.h"
#include "support/project_files.h"
#include "support/test_web_service.h"

namespace tandrel {
namespace {

// Not that of the other tests, one of whose services may come to listen where ours last did.
constexpr char kPassword[] = "MISHAP";

// Small groups and short waits keep the programs at work, where a fault can hurt them.
void MakeBusy(TestInstallation& world) {
  // This min is SQLite's scalar one, so it only lowers: a group of 500 becomes 20, and one of 3
  // stays 3. The update reaches only rows already in the table.
  world.program().Execute("UPDATE RepTables SET RecordsPerGroup = min(RecordsPerGroup, 20)");
  world.ChangeSettings([](Settings& settings) {
    settings.MultiRun = true;
    settings.RecheckDelay = 1;
    settings.WSCallRetryDelay = settings.PollHOInterval = 0;
    settings.AutoApplyTransDelay = settings.AutoApplyPSRDelay = 0;
    // The setting takes seconds as a fraction, so 400 ms becomes 0.4.
    settings.TandrelSenderRetryPeriod = settings.TandrelServerRetryPeriod =
        std::chrono::duration<double>(kLockPatience).count();
    settings.TandrelSenderRetryInterval = settings.TandrelServerRetryInterval = 3;
  });
}

}  // namespace

int64_t PulledUpTo(Database& coolstore, const LoggedTable& table, const Place& place) {
  // Rows whose RepTransID begins with the place's own system ID are left out, however high their
  // number. With CS01, its own row at 12 and others at 5 and 9 give 9; no rows from elsewhere give
  // 0.
  return coolstore.QueryInteger(
      fmt::format("SELECT ifnull(max({}), 0) FROM {} WHERE RepTransID NOT GLOB ?", table.log_number, table.name),
      place.link.SystemID + "*");
}

bool WaitsForKeys(Database& program, std::string_view reference) {
  // The space before the star ends the reference, so that 12 does not match a note about 123.
  return Find<ActionMsgRow>(program, "WHERE MsgSubType = ? AND Note GLOB ?", kMsgTypeError,
                            fmt::format("Tfr {} *", reference))
      .has_value();
}

Business::Business() {
  AddWebService();
  AddCoolstore("QZRV", "CS01", "RIVR");
  AddCoolstore("QZLK", "CS02", "LAKE");
  AddPlace(head_office_world_, {.SystemID = "PH01",
                                .Site = "HILL",
                                .SiteType = SiteType::kPackhouse,
                                .RepPackRunQty = true,
                                .RepBins = true,
                                .RepBinsNSS = true,
                                .RepRejAnal = true});
}

// The head office's program database comes in through its own packhouse, whose world is the head
// office's. That makes seven files: one, and two for each of three places.
std::vector<std::string> Business::Files() const {
  std::vector<std::string> files = {PackhouseFile(head_office.folder())};
  for (const Place& place : places) {
    files.push_back(PackhouseFile(place.packhouse.folder()));
    files.push_back(place.world.installation.data_dir + kProgramDatabaseName);
  }
  return files;
}

std::string Business::HeadOfficeProgramFile() const {
  return head_office_world_.installation.data_dir + kProgramDatabaseName;
}

void Business::AddWebService() {
  const WebFolder folder = InstallTestWebService(head_office_world_, 0);
  head_office_world_.ChangeSettings(
      [&](Settings& settings) { settings.WebServicePassword = head_office_world_.installation.Key().Seal(kPassword); });
  // A caller sends its calls to the address in the description.
  folder.SaveWsdlHostName(LocalServiceAddress(line.port()));
  // Callers know only the port of the line, so the web service may come up on another port as long
  // as the line is led to it.
  programs.emplace_back("the web service", std::vector{ProgramPath("tandrel-ws"), folder.path()}, folder.path(),
                        [this](int port) { line.LeadTo(port); });
}

void Business::AddCoolstore(const std::string& installation, const std::string& system, const std::string& code) {
  // A deque leaves its elements where they are as it grows, and each place keeps a reference to
  // its world.
  TestInstallation& world = coolstore_worlds_.emplace_back(installation);
  // ZipData is true only while there are no places, so the first coolstore zips and the second
  // does not. This must therefore come before AddPlace.
  world.AddRemoteSystem(
      "HO01",
      {.WsdlAddress = LocalServiceAddress(line.port()), .DestSystemIDsPassword = kPassword, .ZipData = places.empty()});
  world.ChangeSettings([](Settings& settings) {
    settings.PollHO = settings.UseAutoApply = settings.UseCAP = true;
    settings.HOSystemID = "HO01";
  });
  AddPlace(world, {.SystemID = system, .Site = code, .RepLocTrans = true, .RepPSR = true});
  // A pull of several pages gives a fault more places to strike between them.
  for (const LoggedTable& table : kLoggedTables) world.SetGroupSize(table.name, 3);
  // The last place is the one that AddPlace has just added, so this cannot move above that call.
  places.back().packhouse.database().ExecuteScript(R"(
      INSERT INTO HoldArea (Area, Position, KeyHold) VALUES ('KR', 1, 1), ('JP', 2, 1), ('US', 3, 1);
      INSERT INTO HoldBlok (HoldBlock, Position) VALUES ('NP', 1), ('NO', 2))");
}

void Business::AddPlace(TestInstallation& world, SitesRow link) {
  const std::string installation = world.installation.licensee.SystemID;
  const SiteRow site{.Site = link.Site, .QZSystemID = installation, .TfrInVaroSystemID = link.SystemID};
  Insert(head_office_world_.program(), site);
  // For the packhouse on the LAN both worlds are the same, and the site is already in.
  if (&world != &head_office_world_) Insert(world.program(), site);

  link.Destination = head_office.system_id();
  link.MinTimeDelay = 1;
  link.RepCMA = RepCMA::kAlways;
  KeptProgram& sender = programs.emplace_back(
      "the sender of " + link.Site, std::vector<std::string>{ProgramPath("tandrel"), "Tandrel.INI", "N", "N", "Y"},
      world.folder.path());
  // The braces evaluate from left to right, so the packhouse is added before its link. Others keep
  // references to elements of this vector, so no place may be added once they do.
  places.push_back({world, world.AddPackhouse(link.SystemID), world.AddLink(link), sender});
  MakeBusy(world);
}

}  // namespace tandrel
