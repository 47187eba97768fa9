// What the replication web service and its client agree on.
#pragma once

#include <string_view>

#include "platform/wsdl.h"

namespace tandrel {

inline constexpr std::string_view kServiceNamespace = "urn:tandrel:ReplicationWS";
inline constexpr std::string_view kServiceName = "ReplicationWS";
inline constexpr std::string_view kServicePort = "ReplicationWSSoapPort";

inline constexpr std::string_view kServerSaveRep = "ServerSaveRep";
inline constexpr std::string_view kWriteHeartbeat = "WriteHeartbeat";
inline constexpr std::string_view kTestWS = "TestWS";
inline constexpr std::string_view kTestDBCOpen = "TestDBCOpen";

inline constexpr std::string_view kSetupParameter = "SetupXML";
inline constexpr std::string_view kDataParameter = "DataXML";

SoapContract ReplicationContract();

// Whether the data of this message travels zipped. That of a setup that cannot be read does not.
bool CheckForArchive(std::string_view setup_xml);

}  // namespace tandrel
