#include "config/site_form.h"

#include "config/lookups.h"
#include "model/network.h"

namespace tandrel {

SiteForm::SiteForm(Desktop& desktop, Routing routing)
    : MaintenanceForm(desktop, {.name = "mnsite",
                                .caption = "Site Codes",
                                .table = "Site",
                                .key = "Site",
                                .key_caption = "Site Code:",
                                .key_label = "site"}) {
  const Choices types = {{"C", "Coolstore"}, {"P", "Packhouse"}};
  AddToEntry(MakeGroup({}, {{.caption = "Site Code Type:", .column = "SiteType", .list = types}}));
  if (routing == Routing::kShown) AddRouting();
}

void SiteForm::AddRouting() {
  AddToEntry(MakeGroup(
      " Specific to Head Office, Server Setup - Destination Tan Drel Databases for Action Messages: ",
      {{.caption = "Remote ZIL Tan Drel SystemID:", .column = "QZSystemID", .lookup = kServersLookup},
       {.caption = "Remote Non-ZIL Tan Drel SystemID:", .column = "QZSystemIDC2", .lookup = kServersLookup}}));
  AddToEntry(MakeGroup(
      " Specific to Receiving Coolstores - Destination Varo Databases for Reverse Replication: ",
      {{.caption = "Local ZIL Varo SystemID:", .column = "TfrInVaroSystemID", .lookup = kSystemsLookup},
       {.caption = "Local Non-ZIL Varo SystemID:", .column = "TfrInVaroSystemIDC2", .lookup = kSystemsLookup}}));
}

void SiteForm::SetNewDefault() { data().Set("SiteType", SiteType::kCoolstore); }

bool SiteForm::Verify() {
  if (!data().Text("SiteType").empty()) return true;
  person().Msg("Please select a valid site type.");
  Focus("SiteType");
  return false;
}

}  // namespace tandrel
