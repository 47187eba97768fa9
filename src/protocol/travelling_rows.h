// What both ends of a message know about the packhouse rows that it carries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/database.h"

namespace tandrel {

// The packhouse table that holds the rows of an entry of RepTables: "BINSNSS" is a second selection of BINS.
std::string_view PackhouseTableOf(std::string_view rep_table);

// The rows of PCS that a site has loaded out as a transfer: its pallets' summaries and lines. The parameters of this
// and the next are the site and the transfer's reference.
inline constexpr std::string_view kIsTransferPcs = "Site = ? AND LO_Type = 'TP' AND LO_Reference = ?";
// A query for the numbers of those pallets, in order. It also serves inside "Pallet IN (...)".
std::string TransferPalletsQuery();

// The result of that query.
std::vector<std::string> TransferPallets(Database& packhouse, std::string_view site, std::string_view reference);

}  // namespace tandrel
