// A small fruit business to try Tandrel on: a head office, a packhouse and a coolstore, with a morning's work waiting.
//
//   HeadOffice/  an installation with its web service. It also serves the packhouse, which is on its LAN, so that the
//                packhouse's transfers land in the queue that the coolstore polls.
//   Packhouse/   only a packhouse database
//   Coolstore/   an installation that sends through the web service, polls it, pulls its holds and applies them
//
// Each folder has its packhouse database in Varo/. Work moves while the web service and both installations run.
#pragma once

#include <string>
#include <string_view>

#include "model/network.h"

namespace tandrel {

inline constexpr int kSamplePort = 8642;

struct SamplePlace {
  std::string_view folder;
  std::string_view name;
  std::string_view system_id;        // of its packhouse database
  std::string_view installation_id;  // of the installation that serves it
  std::string_view installation_folder;
  std::string_view site;  // empty for the head office

  // Both end in "/".
  std::string PackhouseFolder(std::string_view sample) const;
  std::string InstallationFolder(std::string_view sample) const;

  Database OpenPackhouse(std::string_view sample, Clock& clock) const;
  Database OpenProgramDatabase(std::string_view sample, Clock& clock) const;
};

inline constexpr SamplePlace kSampleHeadOffice{"HeadOffice", "Valley Fruit Head Office", "HO01", "QZHO", "HeadOffice"};
inline constexpr SamplePlace kSamplePackhouse{"Packhouse", "Hillcrest Packhouse", "PH01", "QZHO", "HeadOffice", "HILL"};
inline constexpr SamplePlace kSampleCoolstore{"Coolstore", "Riverside Coolstore", "CS01", "QZCS", "Coolstore", "RIVR"};

// Throws, changing nothing, when the folder already holds one of the sample's databases.
void CreateSample(std::string_view folder, int port);

}  // namespace tandrel
