// The queries behind the lists of the configuration screens.
#pragma once

namespace tandrel {

// Each query selects the code first and sorts by it, since ORDER BY 1 means the first column;
// putting another column first would change the order of the list.
inline constexpr char kSystemsLookup[] = "SELECT SystemID, Description FROM SystemIDs ORDER BY 1";
inline constexpr char kServersLookup[] = "SELECT QZSystems, Description FROM QZSystems ORDER BY 1";
inline constexpr char kSitesLookup[] = "SELECT Site, Description, SiteType FROM Site ORDER BY 1";
inline constexpr char kEndpointsLookup[] = "SELECT WebService, Description FROM WebService ORDER BY 1";
// Sorted as text after the cast, so 10 comes before 2.
inline constexpr char kComputersLookup[] = "SELECT CAST(ComputerID AS TEXT), Computer FROM CompID ORDER BY 1";

}  // namespace tandrel
