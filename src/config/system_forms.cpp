#include "config/system_forms.h"

#include "config/lookups.h"
#include "framework/dialogs.h"
#include "shell/installation.h"

namespace tandrel {

SystemIDsForm::SystemIDsForm(Desktop& desktop)
    : MaintenanceForm(desktop, {.name = "mnsysid",
                                .caption = "Varo System IDs",
                                .table = "SystemIDs",
                                .key = "SystemID",
                                .key_caption = "Varo System ID:",
                                .key_label = "System ID"}) {
  Button* paths_note = NoteButton(
      person(), "Note: Local path active if Source DB or (Dest + LAN method).\n\nDest = T: Activate SendMethod.");
  Group* role = MakeGroup({}, {{.caption = "Source Database:", .column = "Source"},
                               {.caption = "Destination Database:", .column = "Destination"},
                               {.caption = "Send Method:",
                                .column = "SendMethod",
                                .list = Choices{{"LAN"}, {"WEBSERVICE"}},
                                .beside = {paths_note},
                                .changed = [this] { DropUnusedEndpoint(); }}});
  Group* endpoint = MakeGroup("If Send Method is WEBSERVICE:", {{.caption = "Web Service ID:",
                                                                 .column = "WebServiceID",
                                                                 .lookup = kEndpointsLookup,
                                                                 .described = true,
                                                                 .enabled = [this] { return OffersEndpoint(); }}});
  AddToEntry(role);
  AddToEntry(endpoint);
  AddToEntry(MakePathGroup(
      "For General Replication Settings (Sender or LAN Mode Destination):", "Local Varo Data Path:", "Path",
      "Note: Enter THIS Local Data Path if it is a Source System AND / OR Destination for LAN Send Method."));
  AddToEntry(MakePathGroup(
      "ONLY enter at a Head Office, If Web Service Destination:", "Varo Data Path, Web Service Perspective:", "WSPath",
      "Note: Enter THIS Local Data Path AT THE HEAD OFFICE DESTINATION from Web Service Perspective."));
}

Group* SystemIDsForm::MakePathGroup(std::string_view title, std::string caption, std::string column, std::string note) {
  Button* select = FolderButton("Select", column, installation().data_dir);
  return MakeGroup(title, {{.caption = caption, .column = column, .beside = {select, NoteButton(person(), note)}}});
}

bool SystemIDsForm::Verify() {
  if (Method() == SendMethod::kWebService && data().Text("WebServiceID").empty()) {
    person().Msg("Invalid web service ID.\nThis must be configured before replicating.");
  }
  return true;
}

void SystemIDsForm::DropUnusedEndpoint() {
  if (Method() == SendMethod::kLan) data().Set("WebServiceID", "");
}

// Without a send method the list stays as it was.
bool SystemIDsForm::OffersEndpoint() {
  if (Method() != SendMethod::kNone) offers_endpoint_ = Method() == SendMethod::kWebService;
  return offers_endpoint_;
}

QZSystemsForm::QZSystemsForm(Desktop& desktop)
    : MaintenanceForm(desktop, {.name = "mnqzsystems",
                                .caption = "Tan Drel System IDs",
                                .table = "QZSystems",
                                .key = "QZSystems",
                                .key_caption = "Tan Drel System ID:",
                                .key_label = "qzsystems",
                                .size_code = 2}) {}

}  // namespace tandrel
