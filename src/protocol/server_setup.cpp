/*
 * Turns the named records of a received setup into one typed struct, so that the receiving side
 * need not look them up by name. The records common to the message types are read first; then TYPE
 * decides whether the request part or the recon part is filled, and for other types both keep
 * their defaults. Nothing is refused here: a missing record gives empty text, 0, or true for a
 * switch.
 */
#include "protocol/server_setup.h"

#include "platform/text.h"

namespace tandrel {

ServerSetup ServerSetup::From(const SetupRecords& records) {
  // Narrows a value further than the 20 characters a record may hold: a ZILTYPE of "ABCDE" becomes
  // "ABCD".
  const auto cut = [&](std::string_view name, size_t width) { return Cut(records.Text(name), width); };
  ServerSetup setup{.type = records.Text("TYPE"),
                    .send_method = records.Text("SENDMETHOD"),
                    .version = records.Text("QZVERSION"),
                    .password = records.Text("QZPASSWORD"),
                    .system_id = records.Text("SYSTEMID"),
                    .destination = records.Text("DESTSYSID"),
                    .site_id = records.Text("SITEID"),
                    .site = records.Text("SITE"),
                    .rep_table = records.Text("REPTABLE"),
                    .rep_del = records.Text("REPDEL"),
                    .data_version = records.Text("DATAVER"),
                    .message_number = records.Number("MSGNO"),
                    .group_number = records.Number("GROUPNO"),
                    .log_failures = records.Switch("SAVESETERR"),
                    .log_rejected_rows = records.Switch("SAVERECERR")};
  // One branch serves all the request types, so what a type does not carry stays blank: REQTFR has
  // no REQPSRRECS, and page_size is then 0.
  if (setup.type.starts_with("REQ")) {
    setup.request = {.installation = records.Text("REQQZSYS"),
                     .last_message = records.Number("REQMSGFROM"),
                     .zil_type = cut("ZILTYPE", 4),
                     .reference = cut("REQREFERENCE", 6),
                     .cs_ref_id = cut("REQCSREFID", 18),
                     .pallet = cut("REQPALLET", 8),
                     .page_size = records.Number("REQPSRRECS"),
                     .last_log_number = records.Number("REQPSRLOGN")};
  } else if (setup.type == "RECON") {
    setup.recon = {.kind = records.Text("RECONTYPE"),
                   .job_id = cut("MSGREPID", 12),
                   .grower = cut("RECONGR", 5),
                   .material = cut("RECONMTL", 5),
                   .dim1 = records.Text("RECONDIM1"),
                   .dim2 = records.Text("RECONDIM2"),
                   .dim3 = records.Text("RECONDIM3")};
  }
  return setup;
}

}  // namespace tandrel
