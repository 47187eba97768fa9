/*
 * Drives the maintenance screens of the replication network through their labelled controls, then
 * checks the rows stored in the program database. The fixture supplies the systems and sites that
 * the tests choose from. Messages gather until TakeMessages empties them, so a check covers what
 * was shown since the last one. Questions take their replies in order from world.person.answers,
 * which must be filled before the click that asks.
 */
#include "config/delivered_table_forms.h"
#include "config/endpoint_form.h"
#include "config/link_form.h"
#include "config/site_form.h"
#include "config/system_forms.h"
#include "config/user_forms.h"
#include "framework/grid.h"
#include "support/screens/report_test.h"

namespace tandrel {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

class NetworkForms : public ReportTest {
 protected:
  // HO01 comes with an endpoint and a password, which the endpoint test expects to survive an
  // edit. TP is a coolstore and WH a packhouse, so going from one to the other changes a link's
  // type.
  NetworkForms() {
    Insert(world.program(), SystemIDsRow{.SystemID = "CS", .Description = "Coolstore database"});
    world.AddRemoteSystem("HO01", {.Description = "Head office", .DestSystemIDsPassword = "SESAME"});
    Insert(world.program(), SiteRow{.Site = "TP", .Description = "Te Puke", .SiteType = SiteType::kCoolstore});
    Insert(world.program(), SiteRow{.Site = "WH", .Description = "Whakatane", .SiteType = SiteType::kPackhouse});
  }

  Screen NewLink(std::string_view site) {
    Screen screen = Open<LinkForm>();
    screen.Choose("Local Varo System ID:", "CS");
    screen.Choose("Local Site Code:", site);
    screen.Choose("Replicate to Destination Varo System ID:", "HO01");
    return screen;
  }
};

TEST_F(NetworkForms, LanSystemHasNoEndpointAndAWebSystemWithoutOneIsWarnedOf) {
  Screen screen = Open<SystemIDsForm>();
  screen.Choose("Varo System ID:", "HO01");
  screen.Snap("systems");
  // LAN clears and locks the endpoint that HO01 had, and going back to WEBSERVICE does not restore
  // it. The save below therefore warns, but still stores the row.
  screen.Choose("Send Method:", "LAN");
  EXPECT_EQ(screen.Text("Web Service ID:"), "");
  EXPECT_FALSE(screen.IsEnabled("Web Service ID:"));

  screen.Choose("Send Method:", "WEBSERVICE");
  // Returns a folder without a closing slash, which the form has to add before it stores the path.
  desktop.choosers.folder = [](const std::string&, const std::string& start) { return start + "Varo"; };
  screen.Click("Select");
  screen.Click("Save");

  EXPECT_THAT(TakeMessages(), ElementsAre("Invalid web service ID.\nThis must be configured before replicating."));
  const SystemIDsRow system = FindSystem(world.program(), "HO01").value();
  EXPECT_EQ(system.WebServiceID, "");
  EXPECT_EQ(system.Path, world.installation.data_dir + "Varo/");
}

TEST_F(NetworkForms, SiteNeedsATypeAndKeepsItsRoutingWhileThatIsHidden) {
  Screen servers = Open<QZSystemsForm>();
  servers.Type("Tan Drel System ID:", "qz09");
  servers.Snap("servers");
  servers.Click("Save");
  Screen routing = Open<SiteForm>(SiteForm::Routing::kShown);
  routing.Choose("Remote ZIL Tan Drel SystemID:", "QZ09");
  routing.Click("Save");
  routing.Snap("sites");

  // This form lacks the routing field, and its save must leave alone the QZ09 stored by the form
  // before it.
  Screen screen = Open<SiteForm>(SiteForm::Routing::kHidden);
  EXPECT_FALSE(screen.Shows("Remote ZIL Tan Drel SystemID:"));
  // A right click empties the choice, and a site without a type is refused.
  screen.RightClick("Site Code Type:");
  screen.Click("Save");
  EXPECT_THAT(TakeMessages(), ElementsAre("Please select a valid site type."));
  screen.Choose("Site Code Type:", "P");
  screen.Click("Save");

  const SiteRow site = FindSite(world.program(), "TP").value();
  EXPECT_EQ(site.SiteType, SiteType::kPackhouse);
  EXPECT_EQ(site.QZSystemID, "QZ09");
}

TEST_F(NetworkForms, NewLinkTakesItsKeyAndTypeFromTheListsAndDropsTheOtherTypesSwitches) {
  Screen screen = NewLink("TP");
  screen.Click("Replicate PSR Instructions:");
  screen.Type("If so, at Time of Day:", "5");
  screen.Type("Last PSR Poll at:", "05/06/2018 10:00");
  screen.Snap("links");
  // Changing to a packhouse turns off and locks the PSR switch, so the time and poll typed above
  // must not be stored.
  screen.Choose("Local Site Code:", "WH");
  EXPECT_FALSE(screen.IsEnabled("Replicate PSR Instructions:"));
  screen.Click("Replicate Full Bins:");
  screen.RightClick("Replicate CMA transactions:");
  screen.Click("Save");

  // Whole rows are compared, so the PSR fields left out here must have their defaults. The key is
  // the system padded to four characters, a dash and the site. The description came from TP,
  // chosen first, and does not follow the change to WH.
  EXPECT_THAT(world.Rows<SitesRow>(), ElementsAre(SitesRow{.rowid = 1,
                                                           .SiteID = "CS  -WH",
                                                           .Description = "Te Puke",
                                                           .SystemID = "CS",
                                                           .Site = "WH",
                                                           .SiteType = SiteType::kPackhouse,
                                                           .Destination = "HO01",
                                                           .Status = LinkStatus::kActive,
                                                           .MinTimeDelay = 600,
                                                           .RepCMA = RepCMA::kNever,
                                                           .RepBins = true}));
  screen.Click("Cancel");
  EXPECT_FALSE(screen.IsEnabled("Local Site Code:"));
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(NetworkForms, NewLinkStartsAtItsSystemAndOffersASiteAddedMeanwhile) {
  Screen screen = Open<LinkForm>();
  EXPECT_TRUE(screen.HasFocus("Local Varo System ID:"));
  Insert(world.program(), SiteRow{.Site = "KK", .SiteType = SiteType::kPackhouse});

  auto& sites = dynamic_cast<ComboBox&>(screen.Control("Local Site Code:"));
  // Opening the list makes it read the sites again; KK was added after the form had opened.
  sites.showPopup();
  sites.hidePopup();
  screen.Choose("Local Site Code:", "KK");
  EXPECT_EQ(screen.Text("Site Code Type:"), "P");
}

TEST_F(NetworkForms, LinkNeedsSystemSiteAndAnIntervalInRange) {
  Screen screen = Open<LinkForm>();
  // Three saves are refused with one message apiece: first with both codes missing, then without a
  // system, then without the site that the right click has cleared.
  screen.Click("Save");
  screen.Choose("Local Site Code:", "TP");
  screen.Click("Save");
  screen.Choose("Local Varo System ID:", "CS");
  screen.RightClick("Local Site Code:");
  screen.Click("Save");
  EXPECT_THAT(TakeMessages(), ElementsAre("Sorry, the siteid field cannot be blank.", "The System ID cannot be empty.",
                                          "The Site cannot be empty."));

  screen.Choose("Local Site Code:", "TP");
  screen.Click("Save");
  screen.Click("Cancel");
  // The range is 60 to 3600, both ends included. Typing 59 leaves the default of 600 in place, and
  // 3601 leaves the 60 saved just before it.
  for (const auto& [typed, stored] : {std::pair{"59", 600}, {"60", 60}, {"3601", 60}, {"3600", 3600}}) {
    screen.Type("Auto Time Interval:", typed);
    screen.Click("Save");
    EXPECT_EQ(world.Rows<SitesRow>().at(0).MinTimeDelay, stored);
  }
}

TEST_F(NetworkForms, LinkToItsOwnSystemIsAskedAboutOnLeavingAndOnSaving) {
  constexpr char kDestination[] = "Replicate to Destination Varo System ID:";
  Screen screen = NewLink("TP");
  // Clicking Save takes the focus from the field, which asks the first question; the second comes
  // from the save itself. A No to either clears the destination and stores nothing, so the two
  // passes give one message and then two.
  for (const auto& answers : {std::deque{IDNO}, std::deque{IDYES, IDNO}}) {
    screen.Choose(kDestination, "CS");
    world.person.answers = answers;
    screen.Click("Save");
    EXPECT_EQ(screen.Text(kDestination), "");
  }
  EXPECT_THAT(TakeMessages(),
              ElementsAre(EndsWith("use this code?"), EndsWith("use this code?"), EndsWith("save it?")));
  EXPECT_THAT(world.Rows<SitesRow>(), IsEmpty());

  screen.Choose(kDestination, "CS");
  world.person.answers = {IDYES, IDYES};
  screen.Click("Save");
  EXPECT_EQ(world.Rows<SitesRow>().at(0).Destination, "CS");
}

TEST_F(NetworkForms, DamagedLinkTypeIsResetToItsSites) {
  world.AddLink({.SystemID = "CS", .Site = "WH"});
  // Set by SQL, past the form's own checks. The form then takes the type from the site, and WH is
  // a packhouse, P.
  world.program().Execute("UPDATE Sites SET SiteType = 'X'");
  Open<LinkForm>().Click("Save");

  EXPECT_THAT(TakeMessages(), ElementsAre("The Site Type is invalid.  Resetting Site Type to P."));
  EXPECT_EQ(world.Rows<SitesRow>().at(0).SiteType, SiteType::kPackhouse);
}

TEST_F(NetworkForms, ErrorTypesAreAddedOnlyAfterAQuestionAndNeverDeleted) {
  // With the table empty, the form asks at once whether to add a record. No Yes is waiting, so no
  // record is begun and the save stores nothing.
  world.program().Execute("DELETE FROM ErrorType");
  Screen screen = Open<ErrorTypeForm>();
  EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("You should NOT need to add")));
  screen.Click("Next Record");
  screen.Click("Save");
  EXPECT_THAT(world.Rows<ErrorTypeRow>(), IsEmpty());

  world.person.answers = {IDYES};
  screen.Click("New");
  screen.Type("Error Type:", "frost");
  screen.Click("Save");
  screen.Snap("error_types");
  EXPECT_EQ(screen.Text("Error Type:"), "FROST");
  EXPECT_FALSE(screen.IsEnabled("Delete"));
  EXPECT_EQ(world.Rows<ErrorTypeRow>().at(0).QtyForError, 1);
}

TEST_F(NetworkForms, EditedReplicationTableKeepsItsPlaceInTheSendOrder) {
  const RepTablesRow before = FindRepTable(world.program(), "PCS").value();
  Screen screen = Open<RepTablesForm>();
  screen.Choose("Table Name:", "PCS");
  screen.Type("For Site Types:", "cp");
  screen.Click("Save");
  screen.Snap("rep_tables");
  screen.Click("List Mode");
  screen.Snap("rep_tables_list");

  const RepTablesRow after = FindRepTable(world.program(), "PCS").value();
  EXPECT_EQ(after.SiteTypes, "CP");
  // The same rowid shows that the row was updated in place. Deleting and inserting it could give
  // it another place in the order.
  EXPECT_EQ(after.rowid, before.rowid);
}

TEST_F(NetworkForms, EndpointNeedsAllOfWhatIsTickedAndItsPasswordsStayHidden) {
  Screen screen = Open<EndpointForm>();
  EXPECT_FALSE(screen.IsEnabled("Authorised User:"));
  screen.Click("Use HTTP Authentication:");
  screen.Type("Authorised User:", "depot");
  screen.Type("Authorised Password:", "Sesame2");
  screen.Click("Use Proxy Server:");
  // Both ticked parts are incomplete, but the save stops at the first, authentication, and puts
  // the focus on what is missing. The proxy is complained of once the scheme has been chosen.
  screen.Click("Save");
  EXPECT_TRUE(screen.HasFocus("Authorisation Scheme:"));
  screen.Choose("Authorisation Scheme:", "1");
  screen.Click("Save");
  EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("If HTTP Authentication"), StartsWith("If Use Proxy")));
  screen.Click("Use Proxy Server:");
  screen.Click("Save");
  screen.Snap("endpoints");

  const WebServiceRow stored = world.Rows<WebServiceRow>().at(0);
  // The password is stored sealed under the installation's key. The system's own password, not
  // touched here, must still unseal to what the fixture gave it.
  EXPECT_THAT(stored.AuthPassword, Not(HasSubstr("Sesame2")));
  EXPECT_EQ(world.installation.Key().Unseal(stored.AuthPassword), "Sesame2");
  EXPECT_EQ(world.installation.Key().Unseal(stored.DestSystemIDsPassword), "SESAME");
  screen.Click("List Mode");
  EXPECT_THAT(screen.Column("AuthUser"), ElementsAre("depot"));
  // The list has no columns for passwords, so asking for one throws.
  for (const char* secret : {"DestSystemIDsPassword", "AuthPassword", "ProxyPassword"}) {
    EXPECT_ANY_THROW(screen.Column(secret));
  }
}

TEST_F(NetworkForms, ProxyPortHoldsFiveDigits) {
  Screen screen = Open<EndpointForm>();
  screen.Click("Use Proxy Server:");
  screen.Type("Proxy Server:", "127.0.0.1");
  // Six digits are typed; the sixth is dropped without a message.
  screen.Type("Proxy Port:", "100801");
  screen.Type("Proxy User:", "gate");
  screen.Type("Proxy Password:", "pass");
  screen.Click("Save");

  EXPECT_THAT(TakeMessages(), IsEmpty());
  EXPECT_EQ(screen.Text("Proxy Port:"), "10080");
  EXPECT_EQ(world.Rows<WebServiceRow>().at(0).ProxyPort, "10080");
}

TEST_F(NetworkForms, ZippingIsOnForANewEndpointAndAskedAboutWhenTickedAgain) {
  Screen screen = Open<EndpointForm>();
  screen.Click("New");
  // Zipping starts on, so the first click turns it off unasked. The second click asks, gets No and
  // leaves it off; the third gets Yes. Hence two messages for three clicks.
  world.person.answers = {IDNO, IDYES};
  for (const char* after_click : {"No", "No", "Yes"}) {
    screen.Click("Zip Data:");
    EXPECT_EQ(screen.Text("Zip Data:"), after_click);
  }
  EXPECT_THAT(TakeMessages(), AllOf(testing::SizeIs(2), Each(StartsWith("Have you checked"))));
}

TEST_F(NetworkForms, EveryScreenPrintsAndExportsItsTableAndStaysOnItsRow) {
  world.AddLink({.SystemID = "CS", .Site = "TP", .Destination = "HO01"});
  Insert(world.program(), QZSystemsRow{.QZSystems = "QZ09"});
  for (MaintenanceForm* form : std::initializer_list<MaintenanceForm*>{
           desktop.Open<SystemIDsForm>(), desktop.Open<QZSystemsForm>(),
           desktop.Open<SiteForm>(SiteForm::Routing::kShown), desktop.Open<LinkForm>(), desktop.Open<RepTablesForm>(),
           desktop.Open<ErrorTypeForm>(), desktop.Open<UsersForm>(), desktop.Open<EndpointForm>()}) {
    SCOPED_TRACE(form->name());
    Screen screen(form);
    // Moves off the first row where there is a second, so that a form which jumps back after
    // printing or exporting is caught by its rowid.
    screen.Click("Next Record");
    const int64_t shown = form->data().rowid();
    const std::string key = form->data().Text(form->data().layout()[0].name);

    std::optional<NextDialog> layouts;
    // The link screen puts up a chooser first. Its handler is kept in the optional until the end
    // of the pass, so it outlives this line.
    if (dynamic_cast<LinkForm*>(form)) layouts.emplace([](Screen& chooser) { chooser.Click("OK"); });
    // A link's key has padding inside, as in "CS  -TP", so the print is searched just for the part
    // before the first blank, CS.
    EXPECT_THAT(Printed([&] { screen.Press(Qt::Key_F3); }), HasSubstr(Split(key, ' ').front()));
    EXPECT_THAT(Exported([&] { screen.Click("Export"); }), testing::Contains(HasSubstr(key)));
    EXPECT_EQ(form->data().rowid(), shown);
  }
}

}  // namespace
}  // namespace tandrel
