// What the control form shows of the work in hand.
#pragma once

#include <string>
#include <vector>

#include "model/logs.h"

namespace tandrel {

struct Progress {
  std::string status = "Paused";
  std::string notice;         // something that the operator should see but need not answer
  std::string bad_transfers;  // the outgoing transfers that this cycle found without pallets

  // The panel of the link or transfer being sent. It is shown while there are tables.
  std::vector<TableLogRow> tables;
  std::string site_id;
  std::string current_table;
  std::string current_action;

  // The step of the master pack-run pull. Shown unless empty; it stays after a failure.
  std::string master_pack_runs;
};

}  // namespace tandrel
