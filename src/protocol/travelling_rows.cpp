/*
 * Maps the table name of a message to its packhouse table, and lists the pallets of a transfer by
 * a query that other statements can embed.
 */
#include "protocol/travelling_rows.h"

#include <fmt/format.h>

#include "platform/text.h"

namespace tandrel {

std::string_view PackhouseTableOf(std::string_view rep_table) {
  return UAT(rep_table) == "BINSNSS" ? "BINS" : Trim(rep_table);
}

std::string TransferPalletsQuery() {
  return fmt::format("SELECT DISTINCT Pallet FROM PCS WHERE {} AND RecordType = 'PS' ORDER BY Pallet", kIsTransferPcs);
}

std::vector<std::string> TransferPallets(Database& packhouse, std::string_view site, std::string_view reference) {
  std::vector<std::string> pallets;
  // The site is bound before the reference, in the order of the placeholders in kIsTransferPcs.
  for (const Row& row : packhouse.Query(TransferPalletsQuery(), TrimRight(site), TrimRight(reference))) {
    pallets.push_back(row.Text("Pallet"));
  }
  return pallets;
}

}  // namespace tandrel
