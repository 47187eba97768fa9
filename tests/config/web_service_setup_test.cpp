/*
 * Sets up the web service and its connections through the setup screens, then proves the result
 * with a real host process, a connection test or a replicated row. The fixture installs a web
 * folder for a free port but starts no host, so a test that needs one calls StartHost itself.
 * Screens write to the databases and to the files of that folder, and the host serves from the
 * same folder. The later tests take the refusals and missing files, and check both the message and
 * what stayed unchanged on disk.
 */
#include <filesystem>

#include "config/connectivity_form.h"
#include "config/post_install_form.h"
#include "control/controller.h"
#include "desktop/menu_entries.h"
#include "platform/files.h"
#include "platform/wsdl.h"
#include "protocol/web_service_contract.h"
#include "support/child_process.h"
#include "support/project_files.h"
#include "support/screens/screen_test.h"
#include "support/test_web_service.h"
#include "webservice/pid_file.h"

namespace tandrel {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

constexpr char kPhysicalDirectory[] = "Web Service Physical Directory:";
constexpr char kDataPath[] = "Data Path to Tandrel Database:";

// The form opened last is at the back of the list, so this relies on the menu entry having opened
// a new one.
Screen OpenFromMenu(Desktop& desktop, std::string_view button) {
  PressMenuEntry(desktop, button);
  return Screen(desktop.Forms().back());
}

// Saves the new row of a maintenance form and closes the form.
void SaveAndClose(Screen& screen) {
  for (const char* button : {"Save", "Cancel", "Close"}) screen.Click(button);
}

// The installation of the fixture is the head office.
class WebServiceSetup : public ScreenTest {
 protected:
  void StartHost() {
    host.emplace(std::vector<std::string>{ProgramPath("tandrel-ws"), folder.path()});
    // Without this wait a test could call the service before it accepts connections.
    host->WaitUntilListening(port);
  }

  // The title of the box that answers the first endpoint's test.
  static std::string TestConnection(Screen& screen, TestOperator& person) {
    screen.ClickRow(0);
    screen.Click("Test Work Station");
    // Taking the boxes out empties the list, so a repeated call sees only its own answers. At
    // least one box must have appeared, because back() on an empty list is undefined.
    return std::exchange(person.boxes, {}).back().title;
  }

  // The order of these members matters. The folder is installed for the port, so the port comes
  // first; the host comes last, so it is destroyed before the folder it serves.
  const int port = FreePort();
  const WebFolder folder = InstallTestWebService(world, port);
  std::optional<ChildProcess> host;
};

// The installation "QZ02" plays the coolstore's site and the fixture's own plays the head office.
// Apart from the pallet to be sent, the test writes no row directly: systems, web service, site
// code and link are entered on the screens in the order in which later screens need to choose
// them.
TEST_F(WebServiceSetup, NetworkSetUpOnlyThroughTheScreensReplicatesARow) {
  TestInstallation site("QZ02");
  Desktop site_desktop(site.installation);
  TestPackhouse head_office(world.folder / "Varo/", "HO01", world.clock);
  TestPackhouse coolstore(site.folder / "Varo/", "CS01", site.clock);
  coolstore.Add("PCS", {{"Site", "TEPU"}, {"Pallet", "00000001"}});
  StartHost();

  Screen screen = OpenFromMenu(desktop, "Licensee Details");
  screen.Click("Tan Drel & Auto Apply Setup");
  screen.Type("This System Password:", "orchard");
  SaveAndClose(screen);
  screen = OpenFromMenu(desktop, "Setup Varo System ID's");
  screen.Type("Varo System ID:", "ho01");
  screen.Click("Destination Database:");
  screen.Type("Varo Data Path, Web Service Perspective:", head_office.folder());
  SaveAndClose(screen);

  screen = OpenFromMenu(site_desktop, "Setup Web Services if Any");
  screen.Type("Web Service ID:", "office");
  screen.Type("Web Address:", LocalServiceAddress(port));
  // The head office was given "orchard" and the site enters "Orchard". The row still arrives, so
  // the case of the password must not matter.
  screen.Type("Destination Tan Drel Password:", "Orchard");
  SaveAndClose(screen);
  screen = OpenFromMenu(site_desktop, "Setup Varo System ID's");
  screen.Type("Varo System ID:", "CS01");
  screen.Type("Local Varo Data Path:", coolstore.folder());
  // Only Save here, because the same open form goes on to take the second system, HO01, as a
  // destination.
  screen.Click("Save");
  screen.Type("Varo System ID:", "HO01");
  screen.Click("Destination Database:");
  screen.Choose("Send Method:", "WEBSERVICE");
  screen.Choose("Web Service ID:", "OFFICE");
  SaveAndClose(screen);
  screen = OpenFromMenu(site_desktop, "Initial Site Setup");
  screen.Type("Site Code:", "TEPU");
  SaveAndClose(screen);
  screen = OpenFromMenu(site_desktop, "       Setup Replication Out      per System / Site");
  screen.Choose("Local Varo System ID:", "CS01");
  screen.Choose("Local Site Code:", "TEPU");
  screen.Choose("Replicate to Destination Varo System ID:", "HO01");
  SaveAndClose(screen);

  screen = OpenFromMenu(site_desktop, "Test Work Station Connection");
  EXPECT_EQ(TestConnection(screen, site.person), "WS Test");
  screen.Click("Test Tandrel DBC Open");
  EXPECT_EQ(TestConnection(screen, site.person), "WS TestDBCOpen");
  screen.Snap("connectivity");

  // The controller is opened last, when the link exists. A new link is visited as soon as the
  // controller starts, so no tick is needed.
  const auto controller = Controller::Open(site.installation);
  ASSERT_TRUE(controller);
  controller->Start();
  EXPECT_THAT(head_office.Texts("PCS", "Pallet"), ElementsAre("00000001"));
  // The pallet must also have left the queue at the source, or it would be sent again.
  EXPECT_EQ(coolstore.CountWaiting("PCS"), 0);
}

TEST_F(WebServiceSetup, NewVirtualDirectoryIsServedOnceTheHostIsRestartedForIt) {
  StartHost();
  // This is the address of the running service with only the virtual directory exchanged, so it
  // cannot answer until the host serves the new name.
  const std::string address = ReplaceAll(LocalServiceAddress(port), kDefaultVirtualDirectory, "Season2019");
  world.AddRemoteSystem("HO01", {.WsdlAddress = address});
  Screen screen = Open<PostInstallForm>();
  screen.Type("Web Service Virtual Directory:", "Season2019");
  screen.Type(kPhysicalDirectory, folder.path());
  screen.Click("Create Virtual Dir");
  screen.Type("SOAP WSDL Address:", address);
  screen.Click("Save Host Name");
  screen.Snap("post_install");
  EXPECT_THAT(TakeMessages(), ElementsAre(AllOf(StartsWith("The Virtual Directory has been created successfully."),
                                                HasSubstr("The web service has been restarted to serve it.")),
                                          StartsWith("Host Name")));

  Screen test = Open<ConnectivityForm>();
  // The restarted host may need a moment before it answers, so the test is repeated until its box
  // has the title of a success.
  EXPECT_TRUE(WaitUntil([&] { return TestConnection(test, world.person) == "WS Test"; }));
}

// The directory is still created here; only the restart fails, and the message names the folder
// for which no host was found.
TEST_F(WebServiceSetup, VirtualDirectoryWithoutARunningHostIsToldToAwaitARestart) {
  Screen screen = Open<PostInstallForm>();
  screen.Type("Web Service Virtual Directory:", "Season2019");
  screen.Type(kPhysicalDirectory, folder.path());
  screen.Click("Create Virtual Dir");
  EXPECT_THAT(TakeMessages(),
              ElementsAre(AllOf(StartsWith("The Virtual Directory has been created, but the web "
                                           "service could not be restarted to serve it."),
                                HasSubstr("No host that you may restart is serving " + folder.path() + ".\n"))));
  EXPECT_TRUE(folder.HasVirtualDirectory("Season2019"));
}

TEST_F(WebServiceSetup, RefusedVirtualDirectoryChangesNothing) {
  const std::string ini = folder.path() + "webserver.ini";
  const std::string before = ReadFile(ini);
  Screen screen = Open<PostInstallForm>();
  // Returns the first message of the attempt. If the form said nothing, at(0) throws and the test
  // fails.
  const auto refusal = [&](std::string_view name, std::string_view physical) {
    screen.Type("Web Service Virtual Directory:", name);
    screen.Type(kPhysicalDirectory, physical);
    screen.Click("Create Virtual Dir");
    return TakeMessages().at(0);
  };

  EXPECT_THAT(refusal("", folder.path()), StartsWith("Please enter a virtual directory"));
  EXPECT_THAT(refusal("New", ""), StartsWith("Please select a physical directory"));
  EXPECT_THAT(refusal("New", ini), StartsWith("The currently selected path is not a directory."));
  const std::string described = world.folder / "Described/";
  std::filesystem::create_directory(described);
  std::filesystem::copy_file(folder.path() + kDescriptionFileName, described + kDescriptionFileName);
  // The first directory has no service files and the second only a copy of the description, which
  // is not enough to count as a web service. The typed path stays on the screen after either
  // refusal.
  for (const std::string& unserved : {world.folder.path(), described}) {
    EXPECT_THAT(refusal("New", unserved), StartsWith("The selected directory holds no web service.")) << unserved;
    EXPECT_EQ(screen.Text(kPhysicalDirectory), unserved);
  }
  // The name differs from the existing one only in letter case and must still count as taken.
  EXPECT_THAT(refusal("REPLICATIONwebservice", folder.path()), HasSubstr("already exists"));
  // This name passes the earlier checks and fails only while the directory is being created, which
  // is why the file is compared next.
  EXPECT_THAT(refusal("a=b", folder.path()), StartsWith("Errors occurred while creating"));
  EXPECT_EQ(ReadFile(ini), before);
  // The file is removed last, since the comparison above needs it.
  std::filesystem::remove(ini);
  EXPECT_THAT(refusal("New", folder.path()), StartsWith("Unable to access the root web site."));
}

TEST_F(WebServiceSetup, MissingControlFileIsCreatedAndAnOddAddressLeavesTheDescriptionValid) {
  std::filesystem::remove(folder.path() + "Control.xml");
  // The quote and the ampersand have a meaning in XML. Reading the address back unchanged shows
  // that they were escaped and the description can still be parsed.
  const std::string address = "http://o'neill.example/ws?a=1&b=2";
  Screen screen = Open<PostInstallForm>();
  EXPECT_EQ(screen.Text(kDataPath), "");
  EXPECT_EQ(screen.Text("SOAP WSDL Address:"), LocalServiceAddress(port));
  screen.Type("SOAP WSDL Address:", address);
  screen.Click("Save Host Name");
  EXPECT_EQ(ReadWsdl(folder.ReadDescription(), kServiceName, kServicePort).address, address);

  // Without its description the host name cannot be saved, yet Close must still write the data
  // path to a new control file.
  std::filesystem::remove(folder.path() + kDescriptionFileName);
  screen.Click("Save Host Name");
  screen.Type(kDataPath, "/srv/tandrel/Data/");
  screen.Click("Close");
  EXPECT_THAT(TakeMessages(), ElementsAre("Host Name saved successfully.", "Errors occurred while saving Host Name."));
  EXPECT_EQ(folder.GetWsDataPath(), "/srv/tandrel/Data/");
}

TEST_F(WebServiceSetup, ConnectivityTestNeedsAChosenAddress) {
  // A system without an address does not count as a connection, so the grid shows its placeholder
  // row instead.
  world.AddRemoteSystem("AAAA", {});
  Screen empty = Open<ConnectivityForm>();
  EXPECT_THAT(TakeMessages(), ElementsAre("No WSDL addresses were found."));
  EXPECT_THAT(empty.Column("Web Service"), ElementsAre("No Addresses"));
  empty.ClickRow(0);
  empty.Click("Test Work Station");
  empty.Click("Close");

  world.AddRemoteSystem("HO01", {.WsdlAddress = LocalServiceAddress(port)});
  Screen screen = Open<ConnectivityForm>();
  screen.ClickRow(0);
  screen.Click("Test Work Station");
  // One message comes from the placeholder of the first form, the other from row 0 of the second,
  // which still has no address to test although HO01 now has one.
  EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("You must select"), StartsWith("You must select")));
}

}  // namespace
}  // namespace tandrel
