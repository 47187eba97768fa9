// The receiving end of every message: it checks the message against the installation and the destination's packhouse
// database, applies it, and answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/database.h"
#include "protocol/database_gates.h"

namespace tandrel {

// How a call really came, whatever its setup records claim. One through the web service must give the password.
enum class Arrival { kInProcess, kWebService };

// What the program that takes a call supplies.
struct ServerHost {
  Clock& clock;
  std::string data_dir;  // of the receiving installation; ends in "/"
  Arrival arrival = Arrival::kWebService;
  DatabaseGates* gates = nullptr;  // for a host that takes several calls at once; the caller holds none of them
};

// Answers with return records, or with the rows that were asked for. Every failure is an answer too, and rows are only
// answered as stored once they are on the disk. The data must be unzipped already; it is empty for a request.
//
// A call reads the settings afresh, opens its own connections and closes them again, so any number may run at once.
// A host that has just had to open the installation's own database hands that over as `program`.
std::string ServerSaveRep(std::string_view setup_xml, std::string_view data_xml, const ServerHost& host,
                          std::optional<Database> program = {});

}  // namespace tandrel
