// The LAN transport. The receiving side runs in this process and on this installation's own program database; only the
// packhouse database is the destination's.
#pragma once

#include "protocol/server_save_rep.h"
#include "protocol/transport_client.h"
#include "shell/installation.h"

namespace tandrel {

class LocalClient : public TransportClient {
 public:
  explicit LocalClient(Installation& installation) : installation_(installation) {}

  std::string Receivexml(std::string_view setup_xml, std::string_view data_xml) override {
    return ServerSaveRep(setup_xml, data_xml, {installation_.clock, installation_.data_dir, Arrival::kInProcess});
  }

 private:
  Installation& installation_;
};

}  // namespace tandrel
