// The two ends of a transfer, and the head office between them, for the tests of this folder.
#pragma once

#include <string>
#include <vector>

#include "model/action_msg.h"
#include "support/test_installation.h"

namespace tandrel {

inline constexpr char kReference[] = "T00042";
inline constexpr char kCsRefId[] = "PH01-0000000000042";
inline constexpr std::string_view kArchivedTables[] = {"CSREF", "PCS", "TRANS", "TTTEMPPC", "PACKID"};

// The rows of a transfer that leaves the site HILL. Each pallet has a summary, a line, a temperature probe and two pack
// IDs; the transactions are spread over the pallets.
void LoadOutPallets(TestPackhouse& packhouse, int pallets, int transactions);

// A message about that transfer from HILL to RIVR, in the queue of the installation that has the link.
ActionMsgRow AddTransferMessage(TestInstallation& world, std::string_view subtype, const SitesRow& link);
ActionMsgRow Reloaded(TestInstallation& world, const ActionMsgRow& message);

// The rows of those tables, without what each database writes for itself, in an order that does not depend on it.
std::vector<std::string> Contents(TestPackhouse& packhouse, std::span<const std::string_view> tables = kArchivedTables);

// Has the packhouse product refuse new rows of the table that meet the condition, until AcceptRows.
void RefuseRows(TestPackhouse& packhouse, std::string_view table, std::string_view condition = "TRUE");
void AcceptRows(TestPackhouse& packhouse);

}  // namespace tandrel
