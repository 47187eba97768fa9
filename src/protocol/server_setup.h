// The setup records of a message as the receiving side reads them.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/setup_records.h"

namespace tandrel {

struct ServerSetup {
  static ServerSetup From(const SetupRecords& records);

  std::string type;
  std::string send_method;
  std::string version;  // of the sender's program
  std::string password;
  std::string system_id;    // the packhouse system that sends or asks
  std::string destination;  // the packhouse system that is meant
  std::string site_id;      // the link
  std::string site;
  std::string rep_table;
  std::string rep_del;       // "NO" for rows, "YES" for deletes
  std::string data_version;  // that the sender expects at the destination
  int64_t message_number = 0;
  int64_t group_number = 0;
  bool log_failures = false;
  bool log_rejected_rows = false;

  struct Request {
    std::string installation;  // that polls
    int64_t last_message = 0;
    std::string zil_type;
    std::string reference;  // of a transfer
    std::string cs_ref_id;
    std::string pallet;
    int64_t page_size = 0;
    int64_t last_log_number = 0;
  } request;

  struct Recon {
    std::string kind;
    std::string job_id;
    std::string grower;
    std::string material;
    std::string dim1, dim2, dim3;
  } recon;
};

}  // namespace tandrel
