/*
 * Holds the fixed layouts for printing the system's tables and finds one by name. A layout gives
 * only the title, the paper direction and the columns; ReportPages works out widths, alignment and
 * page breaks from the rows that come with it.
 */
#include "framework/table_layouts.h"

#include <fmt/format.h>

#include "platform/error.h"

namespace tandrel {
namespace {

// Each column is a heading and the field it shows, and they are printed from left to right in this
// order. A field must exist in the rows of the report, or ReportPages throws while it fits the
// columns. The heading can be changed freely, but its longest word sets a least width for the
// column, and blanks are where it can wrap. Landscape gives 3208 units of text width instead of
// 2180, which suits the layouts with many columns. The title also becomes the preview's caption
// and the proposed PDF name, as in "Users.pdf", so it should keep to characters that file names
// allow.
const ReportLayout kLayouts[] = {
    {.name = "SYSTEMIDS",
     .title = "Varo System IDs",
     .landscape = true,
     .columns = {{"System ID", "SystemID"},
                 {"Description", "Description"},
                 {"Source", "Source"},
                 {"Destination", "Destination"},
                 {"Send Method", "SendMethod"},
                 {"Web Service", "WebServiceID"},
                 {"Data Path", "Path"},
                 {"Web Service Path", "WSPath"}}},
    {.name = "QZSYSTEMS",
     .title = "Tan Drel System IDs",
     .columns = {{"System ID", "QZSystems"}, {"Description", "Description"}}},
    {.name = "SITE",
     .title = "Site Codes",
     .landscape = true,
     .columns = {{"Site", "Site"},
                 {"Description", "Description"},
                 {"Type", "SiteType"},
                 {"Tan Drel System (ZIL)", "QZSystemID"},
                 {"Transfers Into (ZIL)", "TfrInVaroSystemID"},
                 {"Tan Drel System (Non-ZIL)", "QZSystemIDC2"},
                 {"Transfers Into (Non-ZIL)", "TfrInVaroSystemIDC2"}}},
    {.name = "SITES",
     .title = "Sites to Replicate",
     .landscape = true,
     .columns = {{"Site ID", "SiteID"},
                 {"Description", "Description"},
                 {"System", "SystemID"},
                 {"Site", "Site"},
                 {"Type", "SiteType"},
                 {"Destination", "Destination"},
                 {"Status", "Status"},
                 {"Delay (seconds)", "MinTimeDelay"},
                 {"Last Reconciled", "AutoReconLast"}}},
    {.name = "SITESOPTIONS",
     .title = "What Each Site Replicates",
     .landscape = true,
     .columns = {{"Site ID", "SiteID"},
                 {"Type", "SiteType"},
                 {"CMA", "RepCMA"},
                 {"Location Trans", "RepLocTrans"},
                 {"Bin Inventory", "RepBinInv"},
                 {"PSR", "RepPSR"},
                 {"Auto Reconcile", "AutoRecon"},
                 {"At Hour", "ReconAtHrs"},
                 {"At Minute", "ReconAtMins"},
                 {"Pack Run Qty", "RepPackRunQty"},
                 {"Bins", "RepBins"},
                 {"Bins NSS", "RepBinsNSS"},
                 {"Reject Analysis", "RepRejAnal"},
                 {"Packaging Inventory", "RepPackInvty"}}},
    {.name = "REPTABLES",
     .title = "Replication Tables",
     .columns = {{"Table", "RepTable"},
                 {"Description", "Description"},
                 {"Records Per Group", "RecordsPerGroup"},
                 {"Sequence", "Sequence"},
                 {"Site Types", "SiteTypes"}}},
    {.name = "ERRORTYPE",
     .title = "Error Types",
     .columns = {{"Error Type", "ErrorType"},
                 {"Description", "Description"},
                 {"Qty For Error", "QtyForError"},
                 {"Delay On Error", "DelayOnError"},
                 {"Treatment", "cTreatment"}}},
    {.name = "USERS",
     .title = "Users",
     .columns = {{"User", "UserName"},
                 {"Full Name", "FullName"},
                 {"Access Level", "AccessLevel"},
                 {"Confirm Exit", "ConfirmExit"},
                 {"Ask For Printers", "AskForPrinters"}}},
    {.name = "WEBSERVICE",
     .title = "Web Services",
     .landscape = true,
     .columns = {{"Web Service", "WebService"},
                 {"Description", "Description"},
                 {"WSDL Address", "WsdlAddress"},
                 {"Zip Data", "ZipData"},
                 {"Use Login", "UseAuthentication"},
                 {"Login User", "AuthUser"},
                 {"Use Proxy", "UseProxy"},
                 {"Proxy Server", "ProxyServer"},
                 {"Proxy Port", "ProxyPort"}}},
};

}  // namespace

// The result refers into the table above, which lasts as long as the program, so callers may keep
// the reference.
const ReportLayout& TableLayout(std::string_view name) {
  for (const ReportLayout& layout : kLayouts) {
    // Names must match whole and in the same case: "SITE" does not find "SITES", and "site" finds
    // nothing. The first match wins, so a second layout of the same name would never be reached.
    if (layout.name == name) return layout;
  }
  // An unknown name is an error and not an empty layout, because ReportPages needs at least one
  // column to work with.
  throw Error(ErrorNumber::kFileMissing, fmt::format("Report layout {} does not exist.", name));
}

}  // namespace tandrel
