/*
 * Builds the whole sample business by calling the installer for each part and then adding rows.
 * The packhouse databases come first, then their sample rows and holds, then the two
 * installations, and last the transfer. All paths follow from the sample folder and the
 * SamplePlace constants. The head office has to be finished before the coolstore, because its web
 * service password is made during its installation and the coolstore must be given it. Each
 * installation's own changes are made in one transaction, after Install() has created its
 * database.
 */
#include "apps/installer/sample.h"

#include <filesystem>

#include "apps/installer/install.h"
#include "apps/installer/sample_holds.h"
#include "apps/installer/sample_rows.h"
#include "apps/installer/sample_transfer.h"
#include "model/packhouse.h"
#include "platform/error.h"
#include "platform/files.h"
#include "shell/installation.h"
#include "webservice/web_folder.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;

constexpr SamplePlace kPlaces[] = {kSampleHeadOffice, kSamplePackhouse, kSampleCoolstore};
constexpr LockRetry kWhileRunning{30s, 20ms};
constexpr int64_t kSecondsBetweenVisits = 5;

std::string DataFolder(std::string_view sample, const SamplePlace& place) {
  return place.InstallationFolder(sample) + "Data/";
}

void RefuseUsedFolder(std::string_view sample) {
  for (const SamplePlace& place : kPlaces) {
    // Three places give six paths but only five files. The packhouse has the head office's
    // installation folder, so that program database is looked for twice, which does no harm.
    for (const std::string& file :
         {DataFolder(sample, place) + kProgramDatabaseName, PackhouseFile(place.PackhouseFolder(sample))}) {
      if (FileExists(file)) throw Error(ErrorNumber::kFileInUse, file + " already exists.");
    }
  }
}

void InstallAt(std::string_view sample, const SamplePlace& place, std::optional<int> port) {
  Install({.folder = place.InstallationFolder(sample),
           .system_id = std::string(place.installation_id),
           .name = std::string(place.name),
           .port = port});
}

void ChangeSettings(Database& program, Fields changes) {
  // Both installations run on one computer, and nobody wants to wait to see something happen.
  changes.Set("MultiRun", true).Set("RecheckDelay", 2).Set("WSCallRetryDelay", 1);
  // Finds the row by the AppName that DeliveredSettings() put there.
  Table(program, Settings::kTable).UpdateWhere(changes, "AppName = ?", kAppName);
}

SystemIDsRow LocalSystem(std::string_view sample, const SamplePlace& place) {
  // A place with a site is a source and the head office, whose site is empty, is the destination.
  // The coolstore has "RIVR", so Source is true and Destination false.
  const bool is_site = !place.site.empty();
  return {.SystemID = std::string(place.system_id),
          .Description = std::string(place.name),
          .SendMethod = SendMethod::kLan,
          .Path = place.PackhouseFolder(sample),
          .WSPath = place.PackhouseFolder(sample),
          .Source = is_site,
          .Destination = !is_site};
}

// Both columns of each pair get the same value. For the packhouse, site HILL gets QZHO as its
// installation and PH01 as its packhouse system.
void AddSite(Database& program, const SamplePlace& place, SiteType type) {
  const std::string installation(place.installation_id), system(place.system_id);
  Insert(program, SiteRow{.Site = std::string(place.site),
                          .Description = std::string(place.name),
                          .SiteType = type,
                          .QZSystemID = installation,
                          .QZSystemIDC2 = installation,
                          .TfrInVaroSystemID = system,
                          .TfrInVaroSystemIDC2 = system});
}

// What both installations know of the business.
void AddDirectory(Database& program) {
  // One row for each installation. The packhouse is left out because its installation_id is QZHO
  // too, and would repeat the head office's row.
  for (const SamplePlace& place : {kSampleHeadOffice, kSampleCoolstore}) {
    Insert(program,
           QZSystemsRow{.QZSystems = std::string(place.installation_id), .Description = std::string(place.name)});
  }
  // The head office gets no site row, as its site is empty.
  AddSite(program, kSamplePackhouse, SiteType::kPackhouse);
  AddSite(program, kSampleCoolstore, SiteType::kCoolstore);
}

// The caller sets only what differs between links, the site type and the Rep fields for its kind
// of site; the fields assigned below overwrite whatever it passed. The place's own system row is
// inserted here as well, so a caller must not add LocalSystem() for the same place.
void AddLink(Database& program, std::string_view sample, const SamplePlace& place, SitesRow link) {
  Insert(program, LocalSystem(sample, place));
  link.SiteID = MakeSiteID(place.system_id, place.site);
  link.Description = place.name;
  link.SystemID = place.system_id;
  link.Site = place.site;
  link.Destination = kSampleHeadOffice.system_id;
  link.Status = LinkStatus::kActive;
  link.MinTimeDelay = kSecondsBetweenVisits;
  link.RepCMA = RepCMA::kAlways;
  Insert(program, link);
}

// Returns the password of its web service.
std::string SetUpHeadOffice(std::string_view sample, int port, Clock& clock) {
  InstallAt(sample, kSampleHeadOffice, port);
  Database program = kSampleHeadOffice.OpenProgramDatabase(sample, clock);
  Transaction transaction(program);
  ChangeSettings(program, {});
  AddDirectory(program);
  Insert(program, LocalSystem(sample, kSampleHeadOffice));
  AddLink(program, sample, kSamplePackhouse,
          {.SiteType = SiteType::kPackhouse,
           .RepPackRunQty = true,
           .RepBins = true,
           .RepBinsNSS = true,
           .RepRejAnal = true});
  transaction.Commit();
  // The password was drawn at random during InstallAt(), and the settings hold it only sealed, so
  // it is read back and opened with the head office's key. value() throws if there is no settings
  // row.
  return SecretKey(DataFolder(sample, kSampleHeadOffice) + kKeyFileName)
      .Unseal(FindSettings(program).value().WebServicePassword);
}

void SetUpCoolstore(std::string_view sample, int port, const std::string& password, Clock& clock) {
  InstallAt(sample, kSampleCoolstore, std::nullopt);
  // InstallAt() creates this key file, so the key can only be opened after it.
  const SecretKey key(DataFolder(sample, kSampleCoolstore) + kKeyFileName);
  const std::string head_office(kSampleHeadOffice.system_id), description(kSampleHeadOffice.name);

  Database program = kSampleCoolstore.OpenProgramDatabase(sample, clock);
  Transaction transaction(program);
  ChangeSettings(program, {{"PollHO", true},
                           {"PollHOInterval", 0},  // in every cycle
                           {"HOSystemID", head_office},
                           {"UseAutoApply", true},
                           {"UseCAP", true}});
  AddDirectory(program);
  // The password arrives in the clear and is sealed again with the coolstore's own key, since the
  // head office's key is not in this installation. HO01 identifies the head office here, in
  // HOSystemID and in the system row below, so the three must change together.
  Insert(program, WebServiceRow{.WebService = head_office,
                                .Description = description,
                                .WsdlAddress = LocalServiceAddress(port),
                                .DestSystemIDsPassword = key.Seal(password),
                                .ZipData = true});
  Insert(program, SystemIDsRow{.SystemID = head_office,
                               .Description = description,
                               .SendMethod = SendMethod::kWebService,
                               .WebServiceID = head_office,
                               .Destination = true});
  AddLink(program, sample, kSampleCoolstore, {.SiteType = SiteType::kCoolstore, .RepLocTrans = true, .RepPSR = true});
  transaction.Commit();
}

}  // namespace

std::string SamplePlace::PackhouseFolder(std::string_view sample) const {
  // No slash is put between the two parts, so this relies on FolderPath() to end in one. The
  // sample "/tmp/s" then gives "/tmp/s/Packhouse/Varo/" for the packhouse.
  return FolderPath(sample).append(folder).append("/Varo/");
}

std::string SamplePlace::InstallationFolder(std::string_view sample) const {
  return FolderPath(sample).append(installation_folder).append("/");
}

Database SamplePlace::OpenPackhouse(std::string_view sample, Clock& clock) const {
  // The qualification is needed: inside the class the plain name finds this member and hides the
  // function of the same name.
  return tandrel::OpenPackhouse(PackhouseFolder(sample), clock, kWhileRunning);
}

Database SamplePlace::OpenProgramDatabase(std::string_view sample, Clock& clock) const {
  // For the packhouse this opens the head office's database, because that is where its
  // installation_folder leads.
  return Database(DataFolder(sample, *this) + kProgramDatabaseName, clock, kWhileRunning);
}

void CreateSample(std::string_view folder, int port) {
  // The installations are started in their own folders, so the paths that they keep must be full ones.
  const std::string sample = std::filesystem::weakly_canonical(std::filesystem::absolute(NormalPath(folder)));
  RefuseUsedFolder(sample);

  SystemClock clock;
  for (const SamplePlace& place : kPlaces) CreatePackhouse(place.PackhouseFolder(sample), place.system_id);
  AddSampleRows(sample, clock);
  AddSampleHolds(sample, clock);
  // The inner call is an argument, so the head office is complete, and its password known, before
  // SetUpCoolstore() begins.
  SetUpCoolstore(sample, port, SetUpHeadOffice(sample, port, clock), clock);
  AddSampleTransfer(sample, clock);
}

}  // namespace tandrel
