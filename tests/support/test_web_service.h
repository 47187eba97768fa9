// An installation's real web service on loopback, in this process and on the installation's clock:
//
//   TestWebService service(head_office);
//   site.AddRemoteSystem("HO01", service.Endpoint());
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "model/network.h"
#include "support/test_installation.h"
#include "webservice/web_folder.h"
#include "webservice/web_service_host.h"

namespace tandrel {

inline constexpr char kTestServicePassword[] = "OPENSESAME";

// Writes the web folder and makes the service "ACTIVE" with the password above, for a test that starts tandrel-ws.
WebFolder InstallTestWebService(TestInstallation& world, int port);

class TestWebService {
 public:
  explicit TestWebService(TestInstallation& world,
                          ConnectionWatch::Patience patience = {.headers = std::chrono::seconds(90),
                                                                .pace = std::chrono::seconds(90)});

  int port() const { return port_; }
  const WebFolder& folder() const { return folder_; }
  // How a sender reaches it, with the password in the clear.
  WebServiceRow Endpoint(bool zip_data = false) const;

  // As after an edit of webserver.ini.
  void Reload() { host_->Reload(); }
  // From now on it cannot be reached.
  void Stop() { host_.reset(); }

 private:
  WebFolder folder_;
  std::optional<WebServiceHost> host_;
  int port_;
};

}  // namespace tandrel
