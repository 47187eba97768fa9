/*
 * Pins down the setup records that each kind of call sends, their order included, and how records
 * and replies are read back. The Make functions draw on three sources: the installation for
 * version, time and logging switches, the route for the two ends and the password, and the task
 * for what is asked. The expected text is what is left after a trip through XML.
 */
#include "protocol/setup_kinds.h"

#include "protocol/return_records.h"
#include "support/test_installation.h"

namespace tandrel {
namespace {

// As the far side reads it.
std::string Listing(const SetupRecords& setup) {
  // The trip through XML matters: names and values are compared as they arrive, after any cutting.
  const SetupRecords read = SetupRecords::FromXml(setup.ToXml(Schema::kWithout));
  std::string listing;
  for (const auto& [name, value] : read.records()) listing += name + "=" + value + ";";
  return listing;
}

TEST(SetupKinds, EachKindHasItsRecordsInOrder) {
  TestInstallation world;
  world.ChangeSettings([](Settings& settings) {
    settings.LogErrorSetup = true;
    settings.LogErrorRecords = false;
    settings.PollHOZIL = "NZIL";
  });
  // The password is sealed here and has to appear opened, as KIWI, in the records.
  const Installation& here = world.installation;
  const Route route{"CS01-TEPU",
                    "CS01",
                    "TEPU",
                    "HO01",
                    "7",
                    SendMethod::kWebService,
                    {.DestSystemIDsPassword = here.Key().Seal("KIWI"), .ZipData = true}};
  const ActionMsgRow task{.RecordNum = 12,
                          .MsgSubType = "AUTOGR",
                          .MsgFrom = "KATI",
                          .Reference = "T00042",
                          .SystemID = "CS02",
                          .DataVersion = "8",
                          .CSRefID = "REF",
                          .RepTransID = "QZ01-0000012"};
  const std::string credentials = "SENDMETHOD=WEBSERVICE;QZVERSION=18.000;QZPASSWORD=KIWI;";
  const std::string link = "SYSTEMID=CS01;DESTSYSID=HO01;SITEID=CS01-TEPU;SITE=TEPU;DATAVER=7;";
  // A request speaks for the task, not for the route: SYSTEMID, SITE and DATAVER are CS02, KATI
  // and 8, where the route has CS01, TEPU and 7. REQREFERENCE is cut to ten characters.
  const std::string transfer =
      "ARCHIVE=ON;SYSTEMID=CS02;DESTSYSID=HO01;SITEID=CS01-TEPU;SITE=KATI;DATAVER=8;REPTABLE=;REQREFEREN=T00042;"
      "REQCSREFID=REF;";
  // The day comes before the month: the clock of the test world stands at 5 June 2018.
  const std::string group = "GROUPNO=1;GROUPTIME=05/06/2018 10:00:00;";
  const std::string logging = "SAVESETERR=T;SAVERECERR=F;";

  EXPECT_EQ(
      Listing(MakeSendSetup(here, route, 1000000)),
      "TYPE=REPDATA;" + credentials + link + "REPTABLE=;REPDEL=NO;MSGNO=1000000;" + group + logging + "ARCHIVE=ON;");
  // A confirmation has the destination, HO01, in SYSTEMID as well as in DESTSYSID.
  EXPECT_EQ(Listing(MakeConfirmationSetup(here, route)),
            "TYPE=MSG;" + credentials +
                "ARCHIVE=ON;SYSTEMID=HO01;DESTSYSID=HO01;SITEID=CS01-TEPU;SITE=TEPU;REPDEL=NO;" + group + "REPTABLE=;" +
                logging);
  // MSGNO is the task's RecordNum, not a number handed in by the caller as in the other kinds.
  EXPECT_EQ(Listing(MakeReconSetup(here, route, task)),
            "TYPE=RECON;RECONTYPE=AUTOGR;" + credentials + link +
                "MSGNO=12;MSGREPID=QZ01-0000012;RECONGR=;RECONMTL=;RECONDIM1=;RECONDIM2=;RECONDIM3=;" + logging +
                "ARCHIVE=ON;");
  EXPECT_EQ(Listing(MakePollSetup(here, route, 77)),
            "TYPE=REQMSG;" + credentials + "ARCHIVE=ON;REQQZSYS=QZ01;REQMSGFROM=77;ZILTYPE=NZIL;" + logging);
  EXPECT_EQ(Listing(MakePalletRequestSetup(here, route, task)),
            "TYPE=REQTFR;" + credentials + transfer + "REQPALLET=;" + logging);
  EXPECT_EQ(Listing(MakeBinRequestSetup(here, route, task)), "TYPE=REQBIN;" + credentials + transfer + logging);
  EXPECT_EQ(
      Listing(MakePageRequestSetup(here, route, 5)),
      "TYPE=REQPSR;" + credentials + link + "REPTABLE=;MSGNO=5;REQPSRRECS=0;REQPSRLOGN=0;" + logging + "ARCHIVE=ON;");
}

TEST(SetupRecords, NamesAndValuesAreCutAndStillFound) {
  // Names are looked up by their first ten characters, so the long form and REQREFEREN find the
  // same record. A number loses its blanks and its fraction.
  SetupRecords setup("csr", {{"REQREFERENCE", " 12.9"}, {"SAVESETERR", "yes"}});
  EXPECT_EQ(setup.Number("REQREFERENCE"), 12);
  // A switch is on only for the right text, and "yes" is not it; a switch that is absent counts as
  // on.
  EXPECT_FALSE(setup.Switch("SAVESETERR"));
  EXPECT_TRUE(setup.Switch("SAVERECERR"));
  setup.Set("REQREFERENCE", "1234567890123456789012");
  EXPECT_EQ(setup.Text("REQREFEREN"), "12345678901234567890");
  // Set changes a record and does not add one. This is why the kinds above carry blank records
  // such as REPTABLE, to be filled in later.
  EXPECT_THROW(setup.Set("REQPALLET", "1"), std::exception);
}

TEST(Reply, RowsAreNotTakenForReturnRecordsBecauseOfOneColumn) {
  // RecordType and RecordID are column names that ordinary tables have too, so they alone must not
  // make a reply count as return records.
  Cursor rows("PCS", {{.name = "RecordType"}, {.name = "RecordID"}, {.name = "Pallet"}});
  rows.Append({"PS", "1", "00000001"});
  EXPECT_EQ(ReadReply(CursorToXml(rows, "PCS")).kind, Reply::Kind::kRows);
  // Without a row there is nothing to tell the kind by, and the reply is not passed off as an
  // empty table.
  EXPECT_EQ(ReadReply(CursorToXml(rows.EmptyCopy(), "PCS")).kind, Reply::Kind::kUnreadable);
  EXPECT_EQ(ReadReply(ReturnRecords::FailureXml("WEBCAL", "SOAP ERROR")).records.Status(), kFail);
}

}  // namespace
}  // namespace tandrel
