/*
 * Prints and exports tables through the layouts registered for a form, in a world with two
 * packhouses, a link and two web services, one with a password that must not come out. Output only
 * builds the action; Printed and Exported run it and hand back what it wrote.
 */
#include "framework/table_report.h"

#include "framework/table_layouts.h"
#include "model/catalogue.h"
#include "support/screens/report_test.h"

namespace tandrel {
namespace {

using testing::AllOf, testing::Each, testing::ElementsAre, testing::HasSubstr, testing::Not, testing::StartsWith;

class TableReport : public ReportTest {
 protected:
  TableReport() {
    world.AddPackhouse("HO01");
    world.AddPackhouse("CS01");
    world.AddLink({.SystemID = "CS01", .Site = "TEPU", .Destination = "HO01"});
    // ZULU goes in before ALFA, so an export in order of entry would fail the test for key order.
    Insert(world.program(), WebServiceRow{.WebService = "ZULU", .AuthPassword = "hush"});
    Insert(world.program(), WebServiceRow{.WebService = "ALFA", .WsdlAddress = "http://office/ReplicationWS.WSDL"});
  }

  Action Output(std::string form_name, std::string table, ReportDestination destination = ReportDestination::kPrint) {
    // The action runs after Output has returned, so it holds its own copies of the arguments.
    return [=, this] {
      Form form(desktop, form_name, "");
      const Table rows(world.program(), table);
      PrintTable(form, rows, rows.layout()[0].name, destination);
    };
  }
};

TEST_F(TableReport, EveryRegisteredLayoutPrintsItsTable) {
  // From each form's ReportCall to its table. A registered form that is missing here makes at()
  // throw; an entry without a layout fails the count at the end.
  const std::map<std::string, std::string> tables = {
      {"mnsysid", "SystemIDs"},     {"mnqzsystems", "QZSystems"}, {"mnsite", "Site"},  {"mnsitemaps", "Sites"},
      {"mnreptables", "RepTables"}, {"mnErrorType", "ErrorType"}, {"mnuser2", "User"}, {"mnWebServ", "WebService"}};
  std::set<std::string> forms;
  for (const RptFrmtRow& format : world.Rows<RptFrmtRow>()) {
    forms.insert(format.ReportCall);
    // Registers the layout under its own name as well, so that the form called by that name has
    // one layout to print and needs no chooser.
    Insert(world.program(), RptFrmtRow{.ReportCall = format.Frmtrept, .Frmtrept = Lower(format.Frmtrept)});
    EXPECT_THAT(Printed(Output(format.Frmtrept, tables.at(format.ReportCall)), format.Frmtrept),
                AllOf(HasSubstr(std::string(TableLayout(format.Frmtrept).title)), Not(HasSubstr("hush"))));
  }
  EXPECT_EQ(forms.size(), tables.size());
}

TEST_F(TableReport, SeveralLayoutsAreOfferedAndCancelPrintsNothing) {
  const auto answering = [&](std::vector<std::string> clicks) {
    // Kept in a variable so that it lives until Printed has run, as the chooser opens during the
    // print.
    const NextDialog chooser([&](Screen& screen) {
      screen.Snap("format_chooser");
      for (const std::string& click : clicks) screen.Click(click);
    });
    return Printed(Output("mnsitemaps", "Sites"));
  };
  EXPECT_THAT(answering({"OK"}), HasSubstr("Sites to Replicate"));
  EXPECT_THAT(answering({"What each site replicates", "OK"}), HasSubstr("What Each Site Replicates"));
  EXPECT_EQ(answering({"Cancel"}), "");
}

TEST_F(TableReport, NothingIsPrintedWithoutALayoutOrAPrinter) {
  // Form names are matched by case: mnsite has a layout, MNSITE has none.
  EXPECT_EQ(Printed(Output("MNSITE", "Site")), "");
  EXPECT_THAT(TakeMessages(), ElementsAre("Sorry, no report is available.\nTried to call a report for MNSITE."));

  // The operator is now asked for a printer and none is chosen, which ends the print without a
  // message.
  world.installation.login->AskForPrinters = true;
  EXPECT_EQ(Printed(Output("mnsite", "Site")), "");
  EXPECT_THAT(TakeMessages(), ElementsAre());
}

TEST_F(TableReport, ExportIsInKeyOrderAndWithoutSecrets) {
  const auto lines = Exported(Output("mnWebServ", "WebService", ReportDestination::kFile));
  EXPECT_THAT(lines, ElementsAre(StartsWith("WebService,Description,"), StartsWith("ALFA,"), StartsWith("ZULU,")));
  // The heading line is checked too, so the password column must be left out, not just emptied.
  EXPECT_THAT(lines, Each(AllOf(Not(HasSubstr("Password")), Not(HasSubstr("hush")))));
}

}  // namespace
}  // namespace tandrel
