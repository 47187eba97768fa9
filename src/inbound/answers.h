// What every pull does with its source: ask once, without data, and judge the answer. Each failure stops the site.
#pragma once

#include <string>
#include <string_view>

#include "protocol/return_records.h"
#include "protocol/setup_records.h"
#include "protocol/transport_client.h"
#include "replication/outcome.h"

namespace tandrel {

// The reply holds rows or return records. When the call brings neither, the Stop has the text `unreadable`.
Reply Ask(TransportClient& source, const SetupRecords& request, std::string_view data_xml = {},
          const std::string& unreadable = "Invalid Return Rev Rep XML");

// Return records in place of rows must say that there are none. `refused` is the text for a source that failed
// without its web service telling why.
void ExpectZeroRecords(const ReturnRecords& records, const std::string& refused);

}  // namespace tandrel
