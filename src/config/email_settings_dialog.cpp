/*
 * Edits the mail settings in the form's own data row and can send a test mail from them before
 * anything is stored. The recipients live in that row as one joined text; the list on screen is
 * only a view of it, refilled after each change. Adding and removing therefore split the text,
 * change the addresses and join them again. Testing and closing share one check for the details
 * that a mail cannot do without. The caller fetches the result through Values.
 */
#include "config/email_settings_dialog.h"

#include <fmt/format.h>

#include <QBoxLayout>
#include <QListWidget>
#include <algorithm>

#include "framework/qt_text.h"
#include "platform/text.h"
#include "shell/heartbeat_report.h"

namespace tandrel {
namespace {

constexpr char kRecipients[] = "HrtBtEmailAddresses";
// These are the columns that Values hands back. A field added to the form but not here could be
// edited, yet its value would not reach the caller.
constexpr std::array kMailColumns = {"SmtpHost",         "SmtpUserName",  "SmtpPassword",
                                     "EmailFromAddress", "EmailFromName", kRecipients};

constexpr std::string_view kDetailsMissing =
    "To be able to send email you must enter at least the following details: \n\n"
    "\tSMTP Host\n\tFrom Email Address\n\tAt least one Email Recipient\n\n"
    "The other values are generally optional.";

// Both sides go through UAT before they are compared, so addresses that differ only in what UAT
// evens out count as the same. The wanted address is converted once and kept in the closure.
auto SameAddressAs(std::string_view address) {
  return [wanted = UAT(address)](const std::string& other) { return UAT(other) == wanted; };
}

}  // namespace

EmailSettingsDialog::EmailSettingsDialog(Desktop& desktop, const DataRow& settings)
    : DataForm(desktop, "emailsettings", "Heartbeat Notification SMTP Email Settings", settings) {
  body().addWidget(MakeGroup({}, {{"SMTP Host:", "SmtpHost"},
                                  {"SMTP User Name:", "SmtpUserName"},
                                  {"SMTP Password:", "SmtpPassword"},
                                  {"Email From Address:", "EmailFromAddress"},
                                  {"Email From Name:", "EmailFromName"}}));
  body().addWidget(MakeRecipientsGroup(), 1);
  AddToLeftOfBar(new Button("Test Email", [this] { TestEmail(); }));
  AddCancelButton("Cancel");
  const auto close = [this] { Close(); };
  SetEscapeButton(AddButton("&Close", close, "Close (Esc or F2)"));
  // This needs the list widget, which MakeRecipientsGroup has created above.
  PopulateRecipients();
  SetFormSize(1);
}

// Creates the list and the address box that the other methods use through the members, so it must
// run before any of them.
Group* EmailSettingsDialog::MakeRecipientsGroup() {
  recipients_ = new QListWidget;
  recipients_->setAccessibleName("Email Recipients:");
  recipients_->setSpacing(2);
  recipients_->setMaximumHeight(fontMetrics().height() * 8);
  new_address_ = new TextBox;
  auto* group = new Group("Email Recipients:");
  group->Add(recipients_);
  group->AddRow("New Address:", {new_address_, new Button("Add Address", [this] { AddRecipient(); }),
                                 new Button("Remove Address", [this] { RemoveRecipient(); })});
  return group;
}

Fields EmailSettingsDialog::Values() const {
  Fields values;
  for (const char* column : kMailColumns) values.Set(column, data()[column]);
  return values;
}

// Turns separators into line breaks and splits at those, so an address on a line of its own is
// accepted too. Blank pieces are dropped: A, separator, separator, B gives just A and B, and an
// empty column gives an empty list.
std::vector<std::string> EmailSettingsDialog::Recipients() const {
  std::vector<std::string> addresses = Split(ReplaceAll(data().Text(kRecipients), kRecipientSeparator, "\n"), '\n');
  std::erase_if(addresses, SameAddressAs(""));
  return addresses;
}

// The one way to change the recipients: it writes the row first and then refills the list from it,
// so the two agree.
void EmailSettingsDialog::SetRecipients(const std::vector<std::string>& addresses) {
  data().Set(kRecipients, fmt::format("{}", fmt::join(addresses, kRecipientSeparator)));
  PopulateRecipients();
}

void EmailSettingsDialog::PopulateRecipients() {
  recipients_->clear();
  for (const std::string& address : Recipients()) recipients_->addItem(ToQt(address));
}

void EmailSettingsDialog::AddRecipient() {
  const std::string address(Trim(new_address_->Text()));
  if (address.empty()) {
    Refuse("Please enter an email address to add.", new_address_);
    return;
  }
  // The same comparison as for removal, so an address that is refused here as a duplicate is one
  // that removal would match.
  if (auto addresses = Recipients(); std::ranges::any_of(addresses, SameAddressAs(address))) {
    Refuse("The address you are trying to add is already in the list.");
  } else {
    addresses.push_back(address);
    SetRecipients(addresses);
  }
  // Reached after a refused duplicate as well as after an addition; a blank entry has returned
  // earlier.
  new_address_->SetText({});
}

void EmailSettingsDialog::RemoveRecipient() {
  const auto selected = recipients_->selectedItems();
  if (selected.empty()) {
    Refuse("Please select an item, from the list, to remove.", recipients_);
    return;
  }
  auto addresses = Recipients();
  // Removes by address and not by position, so every entry that equals the selected one goes.
  std::erase_if(addresses, SameAddressAs(FromQt(selected.front()->text())));
  SetRecipients(addresses);
}

bool EmailSettingsDialog::CanSend() const {
  return !data().Text("SmtpHost").empty() && !data().Text("EmailFromAddress").empty() && !Recipients().empty();
}

void EmailSettingsDialog::TestEmail() {
  if (!CanSend()) {
    Refuse(kDetailsMissing, &ControlOf("SmtpHost"), MB_INFO);
    return;
  }
  // The wait message lives only inside this lambda, so it is gone before the result is shown.
  const std::string failure = [this] {
    const WaitMessage wait(person(), "Sending the test email...");
    return SendSMTPEmail(HeartbeatTestMail(data().Text(kRecipients)), {.host = data().Text("SmtpHost"),
                                                                       .user_name = data().Text("SmtpUserName"),
                                                                       .password = data().Text("SmtpPassword"),
                                                                       .from_address = data().Text("EmailFromAddress"),
                                                                       .from_name = data().Text("EmailFromName")});
  }();
  // An empty text means success; otherwise it holds the reason for the failure.
  if (failure.empty()) {
    person().Msg("Email Test completed OK.", MB_INFO, MB_NOTE);
  } else {
    person().Msg("The email test failed: " + failure, MB_EXCL, MB_NOTE);
  }
}

void EmailSettingsDialog::Close() {
  const auto question =
      fmt::format("{} Do you want to close this form without entering these values?\n", kDetailsMissing);
  // Complete details close the form without a question. Incomplete ones need a Yes, and the form
  // is then accepted all the same, so the caller may get values with which no mail can be sent.
  if (CanSend() || person().Msg(question, MB_YN_N, MB_CONF) == IDYES) return accept();
  Focus("SmtpHost");
}

}  // namespace tandrel
