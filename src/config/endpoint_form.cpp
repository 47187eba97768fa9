/*
 * Lays out the entry screen for web services and checks its optional parts before a record is
 * saved. Authentication and proxy each have a tick box that opens their fields, and Verify demands
 * those fields only while the box is ticked. Data zipping is confirmed at the moment it is turned
 * on, not at saving.
 */
#include "config/endpoint_form.h"

#include <algorithm>

#include "framework/dialogs.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr char kAuthenticationIncomplete[] =
    "If HTTP Authentication is enabled, then all of the following must be entered:\n\n"
    "Auth Scheme\nAuth User\nAuth Password\n\n"
    "Please enter valid values for these fields.";

// Names the port as optional, in line with Verify, which does not ask for it. A change to the
// required fields there must be made in this text too.
constexpr char kProxyIncomplete[] =
    "If Use Proxy is enabled, then all of the following must be entered:\n\n"
    "Proxy Server\nProxy User\nProxy Password\n\n"
    "You do not have to enter a Proxy Port if you wish to use the default port number of 80.\n\n"
    "Please enter valid values for the required fields.";

}  // namespace

EndpointForm::EndpointForm(Desktop& desktop)
    : MaintenanceForm(desktop, {.name = "mnWebServ",
                                .caption = "Web Services",
                                .table = "WebService",
                                .key = "WebService",
                                .key_caption = "Web Service ID:",
                                .key_label = "Web Service"}) {
  AddToEntry(MakeAddressGroup());
  AddToEntry(Columns({MakeAuthenticationGroup(), MakeProxyGroup()}));
  AddToEntry(MakeSoapGroup());
}

Group* EndpointForm::MakeAddressGroup() {
  // Made before the group because it is handed over as the control beside the address box.
  Button* address_note = NoteButton(
      person(), "Note: Enter this Web Address AT THE SOURCE if it is a Destination for a WEBSERVICE Send Method.");
  return MakeGroup(
      {}, {{.caption = "Web Address:", .column = "WsdlAddress", .beside = {address_note}},
           {.caption = "Destination Tan Drel Password:",
            .column = "DestSystemIDsPassword",
            .upper = true,
            .note = "Note: This is checked against the destination Tan Drel Database, and not the destination Varo "
                    "Database."},
           {.caption = "Zip Data:",
            .column = "ZipData",
            .note = "Note: This MUST only be turned on when sending to a compatible web service. Please contact "
                    "Halvern Software for advice before turning data zipping on.",
            .changed = [this] { ConfirmZipping(); }}});
}

Group* EndpointForm::MakeAuthenticationGroup() {
  // Scheme, user and password share this condition, so they open and close together with the tick
  // box.
  const Condition used = WhenTicked("UseAuthentication");
  // The list offers one scheme, stored as 1 and shown as Basic. It still has to be chosen, since
  // Verify refuses a record without it.
  return MakeGroup({}, {{.caption = "Use HTTP Authentication:", .column = "UseAuthentication"},
                        {.caption = "Authorisation Scheme:",
                         .column = "WinHttpAuthScheme",
                         .list = Choices{{"1", "Basic"}},
                         .enabled = used},
                        {.caption = "Authorised User:", .column = "AuthUser", .enabled = used},
                        {.caption = "Authorised Password:", .column = "AuthPassword", .enabled = used}});
}

Group* EndpointForm::MakeProxyGroup() {
  // The same pattern as for authentication, but the port may stay empty while the proxy is in use.
  const Condition used = WhenTicked("UseProxy");
  return MakeGroup({}, {{.caption = "Use Proxy Server:", .column = "UseProxy"},
                        {.caption = "Proxy Server:", .column = "ProxyServer", .enabled = used},
                        {.caption = "Proxy Port:",
                         .column = "ProxyPort",
                         .note = "(Leave empty for default port of 80)",
                         .enabled = used},
                        {.caption = "Proxy User:", .column = "ProxyUser", .enabled = used},
                        {.caption = "Proxy Password:", .column = "ProxyPassword", .enabled = used}});
}

Group* EndpointForm::MakeSoapGroup() {
  Group* group = MakeGroup({}, {{"SOAP Port:", "SOAPPort"}, {"Service:", "Service"}, {"WS Name:", "WsName"}});
  group->Add(
      Note("Note: These fields should normally be left blank. Please do not change them without instructions from "
           "Halvern Software."));
  return group;
}

// Asks only when the tick has just been set; turning zipping off needs no confirmation. Any answer
// but Yes takes the tick away again, and with the flag then false a further call would not ask a
// second time.
void EndpointForm::ConfirmZipping() {
  constexpr char kQuestion[] =
      "Have you checked that this web service can receive zipped data\nbefore you turn this feature on?";
  if (data().Flag("ZipData") && person().Msg(kQuestion, MB_YN_N, MB_CONF) != IDYES) data().Set("ZipData", false);
}

// True when none of the columns is empty after trimming, so a password of two spaces counts as
// missing. One missing column is enough for false.
bool EndpointForm::AreEntered(std::initializer_list<std::string_view> columns) const {
  return std::ranges::none_of(columns, [this](std::string_view column) { return Trim(data().Text(column)).empty(); });
}

// Checks authentication before the proxy and stops at the first refusal, so the user sees one
// message at a time. Fields whose box is not ticked are neither checked nor cleared.
bool EndpointForm::Verify() {
  // The scheme is tested through its list, so it must be one of the choices, while user and
  // password may be any text that is not blank. Scheme 1 with a user but no password is refused.
  if (data().Flag("UseAuthentication") &&
      !(ListOf("WinHttpAuthScheme").Chosen() && AreEntered({"AuthUser", "AuthPassword"}))) {
    return Refuse(kAuthenticationIncomplete, &ControlOf("WinHttpAuthScheme"));
  }
  if (data().Flag("UseProxy") && !AreEntered({"ProxyServer", "ProxyUser", "ProxyPassword"})) {
    return Refuse(kProxyIncomplete, &ControlOf("ProxyServer"));
  }
  return true;
}

}  // namespace tandrel
