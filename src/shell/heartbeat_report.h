// The e-mail that tells the people on call when each site was last heard from.
#pragma once

#include "platform/mail.h"
#include "shell/installation.h"

namespace tandrel {

// Stands between the addresses of HrtBtEmailAddresses.
inline constexpr std::string_view kRecipientSeparator = "\n\r";

// The report as of now, addressed as the settings say.
Email HeartbeatReport(const Installation& installation, Database& program);

// Shows that the report would arrive. The recipients are given as the settings hold them.
Email HeartbeatTestMail(std::string_view recipients);

// Mails the report, for the main menu and the control form alike. A mail that fails is dropped, since the next one
// says the same; a database or key that cannot be read throws.
void CheckForHeartbeat(const Installation& installation, Database& program);

}  // namespace tandrel
