/*
 * Writes a web folder for a test installation, switches the service on in its settings and runs a
 * host on that folder inside the test.
 */
#include "support/test_web_service.h"

namespace tandrel {

WebFolder InstallTestWebService(TestInstallation& world, int port) {
  const WebFolder folder(world.installation.app_dir + "WebService");
  folder.Install(world.installation.data_dir, port);
  world.ChangeSettings([&](Settings& settings) {
    settings.WsPath = folder.path();
    settings.WebServicePassword = world.installation.Key().Seal(kTestServicePassword);
    settings.WebServiceInstalled = WebServiceInstalled::kYes;
    settings.WebServiceStatus = WebServiceStatus::kActive;
  });
  return folder;
}

TestWebService::TestWebService(TestInstallation& world, ConnectionWatch::Patience patience)
    : folder_(InstallTestWebService(world, 0)),
      host_(std::in_place, folder_.path(), world.clock, patience),
      port_(host_->port()) {
  // Port 0 lets the system pick a free port, so the address can go into the description only after
  // the host has started and told its port.
  folder_.SaveWsdlHostName(LocalServiceAddress(port_));
}

WebServiceRow TestWebService::Endpoint(bool zip_data) const {
  return {
      .WsdlAddress = LocalServiceAddress(port_), .DestSystemIDsPassword = kTestServicePassword, .ZipData = zip_data};
}

}  // namespace tandrel
