/*
 * Builds both ends of a transfer for the inbound tests and compares what arrived. One function
 * fills the sending packhouse and another queues the message that announces the transfer; both use
 * the same reference and CSRefID, which ties the rows to the message. After a run, the tables of
 * two packhouses can be compared as sorted lines of text. A trigger can make chosen inserts fail
 * in between.
 */
#include "inbound/transfer_world.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace tandrel {

void LoadOutPallets(TestPackhouse& packhouse, int pallets, int transactions) {
  // Wraps the row number round the pallets, so pallets must not be 0. With 2 pallets, rows 1 to 4
  // give 00000001, 00000002, 00000001, 00000002.
  const auto pallet = [&](int number) { return fmt::format("{:08}", (number - 1) % pallets + 1); };
  packhouse.Add("CSREF", {{"CSRefID", kCsRefId}, {"Reference", kReference}, {"Site", "HILL"}});
  packhouse.AddMany("PCS", 2 * pallets, [&](int n) {
    // The first half of the rows are PS and the second half GS, so each pallet gets one of both.
    return Fields{{"RecordType", n <= pallets ? "PS" : "GS"},
                  {"Pallet", pallet(n)},
                  {"Site", "HILL"},
                  {"PackRun", "HILL0001"},
                  {"Fruit", 7000 + n},
                  {"LO_Type", "TP"},
                  {"LO_Reference", kReference}};
  });
  packhouse.AddMany("TRANS", transactions, [&](int n) {
    // The leading space, the angle brackets, the ampersand and the letter outside ASCII show up in
    // Contents if a transfer alters them.
    return Fields{{"Pallet", pallet(n)}, {"Site", "HILL"}, {"Trans_Note", fmt::format(" <Māori> & {}", n)}};
  });
  packhouse.AddMany("TTTEMPPC", pallets, [&](int n) { return Fields{{"Pallet", pallet(n)}, {"TempPC", n}}; });
  packhouse.AddMany("PACKID", 2 * pallets, [&](int n) { return Fields{{"Pallet", pallet(n)}, {"PackID", n}}; });
}

ActionMsgRow AddTransferMessage(TestInstallation& world, std::string_view subtype, const SitesRow& link) {
  Database packhouse = OpenForTest(PackhouseFile(FindSystem(world.program(), link.SystemID).value().Path));
  // Confirmations travel back from RIVR to HILL; other subtypes go the way of the fruit.
  const bool confirms = subtype == kPalletConfirmationOut || subtype == kBinConfirmationOut;
  return Insert(world.program(), ActionMsgRow{.MsgType = "TRANSFER",
                                              .MsgSubType = std::string(subtype),
                                              .MsgFrom = confirms ? "RIVR" : "HILL",
                                              .MsgTo = confirms ? "HILL" : "RIVR",
                                              .ZILDB = true,
                                              .Reference = kReference,
                                              .Created = world.clock.Now(),
                                              .SiteID = link.SiteID,
                                              .SystemID = link.SystemID,
                                              .DataVersion = ReadPackhouseSystem(packhouse).DataVersion,
                                              .CSRefID = kCsRefId});
}

ActionMsgRow Reloaded(TestInstallation& world, const ActionMsgRow& message) {
  // Throws if the message is no longer in the queue.
  return world.Rows<ActionMsgRow>("WHERE RecordNum = ?", message.RecordNum).at(0);
}

std::vector<std::string> Contents(TestPackhouse& packhouse, std::span<const std::string_view> tables) {
  const std::set<std::string> own = {"TransNo", "RepBatch", "RepSourceBatch", "DontReplicate", "RepSite", "LastSite"};
  std::vector<std::string> lines;
  for (const std::string_view table : tables) {
    for (const Row& row : packhouse.Rows(table)) {
      // The table name starts the line, so equal rows of different tables stay distinct. Duplicate
      // rows each keep their own line.
      std::string& line = lines.emplace_back(table);
      for (const Column& column : row.layout().columns()) {
        if (!own.contains(column.name)) line += "|" + row.Text(column.name);
      }
    }
  }
  std::ranges::sort(lines);
  return lines;
}

void RefuseRows(TestPackhouse& packhouse, std::string_view table, std::string_view condition) {
  // The trigger has a fixed name, so a second refusal needs AcceptRows first. The condition can
  // name columns of the new row as NEW.column.
  packhouse.database().ExecuteScript(fmt::format(
      "CREATE TRIGGER Refuse BEFORE INSERT ON {} WHEN {} BEGIN SELECT RAISE(ABORT, 'refused'); END", table, condition));
}

void AcceptRows(TestPackhouse& packhouse) { packhouse.database().ExecuteScript("DROP TRIGGER Refuse"); }

}  // namespace tandrel
