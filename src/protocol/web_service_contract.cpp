/*
 * Lists the operations of the service with their parameters, and reads from a setup whether its
 * data is zipped.
 */
#include "protocol/web_service_contract.h"

#include "platform/error.h"
#include "protocol/setup_records.h"

namespace tandrel {

SoapContract ReplicationContract() {
  return {.name_space = kServiceNamespace,
          .service = kServiceName,
          .port = kServicePort,
          .operations = {{kServerSaveRep, {kSetupParameter, kDataParameter}},
                         {kWriteHeartbeat, {kSetupParameter}},
                         {kTestWS, {}},
                         {kTestDBCOpen, {}}}};
}

bool CheckForArchive(std::string_view setup_xml) {
  try {
    // A setup without an ARCHIVE record gives empty text here and so counts as not zipped.
    return SetupRecords::FromXml(setup_xml).Text("ARCHIVE") == "ON";
  } catch (const Error&) {
    return false;
  }
}

}  // namespace tandrel
