// The setup records of each kind of message, in the order in which peers expect them.
// Each throws when the destination's password cannot be unsealed.
#pragma once

#include <string>

#include "model/action_msg.h"
#include "model/network.h"
#include "protocol/setup_records.h"
#include "shell/installation.h"

namespace tandrel {

// Whose message it is, where it goes and by what means.
struct Route {
  std::string SiteID;
  std::string SystemID;
  std::string Site;
  std::string Destination;
  std::string DataVersion;  // that the destination's packhouse database must have
  SendMethod method = SendMethod::kNone;
  WebServiceRow endpoint;  // blank unless the method is kWebService
};

// For the rows of a site visit or a forced transfer, and the table log and action message that follow them.
SetupRecords MakeSendSetup(const Installation& installation, const Route& route, int64_t message_number);
// For a confirmation. Its SYSTEMID is the destination's too.
SetupRecords MakeConfirmationSetup(const Installation& installation, const Route& route);

// Makes either of those ready for one call. Data groups count from 1 across a message; the other types are group 1.
std::string DataGroupSetupXml(SetupRecords& setup, int64_t group_number, DateTime now);
std::string OwnRowsSetupXml(SetupRecords& setup, std::string_view message_type, DateTime now);

// Travels with its schema.
SetupRecords MakeReconSetup(const Installation& installation, const Route& route, const ActionMsgRow& job);

// The requests, which travel without schema. The caller sets REPTABLE and what else changes from call to call.
SetupRecords MakePollSetup(const Installation& installation, const Route& route, int64_t last_message_held);
SetupRecords MakePalletRequestSetup(const Installation& installation, const Route& route, const ActionMsgRow& task);
SetupRecords MakeBinRequestSetup(const Installation& installation, const Route& route, const ActionMsgRow& task);
SetupRecords MakePageRequestSetup(const Installation& installation, const Route& route, int64_t message_number);

}  // namespace tandrel
