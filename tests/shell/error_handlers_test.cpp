/*
 * Feeds errors to the handlers and checks the three places where they can leave a trace: the
 * ErrorLog table, the ActionMsg table and the operator's message boxes. GlobalError serves a
 * program with an operator in front of it and shows a box, while RepSendError serves replication
 * and leaves a message for the users of the link. DiagError writes to the log alone, filtered by
 * the licensee's settings. The fixture turns the error log on, and tests switch it or the debug
 * mode afterwards through the installation.
 */
#include "shell/error_handlers.h"

#include <gmock/gmock.h>

#include "model/action_msg.h"
#include "model/logs.h"
#include "platform/computer.h"
#include "platform/error.h"
#include "platform/text.h"
#include "support/test_installation.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

class ErrorHandlers : public testing::Test {
 protected:
  ErrorHandlers() { installation.licensee.UseErrLog = true; }

  TestInstallation world;
  Installation& installation = world.installation;
  const Error missing{ErrorNumber::kTableMissing, "There is no PCS."};
  const Error in_use{ErrorNumber::kRecordInUse, "Record is in use."};
  // These values reappear in the ActionMsg row: the site as SystemID, TEPU as the receiver, and
  // the number within "Msg 1000007".
  const ErrorContext link{"CS01", "TEPU", SiteType::kCoolstore, 1000007};
};

TEST_F(ErrorHandlers, GlobalErrorLogsAndShows) {
  GlobalError(installation, missing, "Serve");

  // An Error remembers the source line where it was made, here the fixture's initializer. Reading
  // the line from the error keeps the expectation right when the file changes.
  const int64_t line = missing.where().line();
  EXPECT_THAT(world.Rows<ErrorLogRow>(), ElementsAre(ErrorLogRow{1, HostName(), "SUPERVISOR", world.clock.Now(), 13,
                                                                 "There is no PCS.", "SERVE", line, "S"}));
  EXPECT_THAT(world.person.Texts(), ElementsAre("Error for user :SUPERVISOR\n"
                                                "Error Occured  : 05/06/2018 10:00:00\n"
                                                "Error Number   :         13\n"
                                                "Message        : There is no PCS.\n"
                                                "Program        : SERVE\n"
                                                "Line Number    :         " +
                                                AST(line)));
  EXPECT_EQ(world.person.boxes[0].title, "System Error");
}

TEST_F(ErrorHandlers, ErrorBeforeTheLogonBelongsToNoUser) {
  installation.login.reset();
  GlobalError(installation, std::runtime_error("Odd."), "Start");

  EXPECT_EQ(world.Rows<ErrorLogRow>().at(0).UserName, "NO USER");
  EXPECT_THAT(world.person.Texts(), ElementsAre(StartsWith("Error Occured")));
}

TEST_F(ErrorHandlers, RecordInUseIsOnlyLoggedWhileReplicatingAndOnlyShownToWhoeverWaits) {
  GlobalError(installation, in_use, "Save");
  EXPECT_THAT(world.Rows<ErrorLogRow>(), IsEmpty());

  RepSendError(installation, in_use, "Serve", link);
  EXPECT_EQ(world.Rows<ErrorLogRow>().size(), 1);
  EXPECT_THAT(world.Rows<ActionMsgRow>(), IsEmpty());
  // This covers both calls above: GlobalError neither logs nor shows a record in use, and
  // RepSendError logs it but sends no message.
  EXPECT_THAT(world.person.boxes, IsEmpty());

  ReportFailure(installation, in_use, "Save");
  EXPECT_THAT(world.person.Texts(), ElementsAre("Record is in use."));
}

TEST_F(ErrorHandlers, RepSendErrorTellsTheLinksUsersEvenWithoutTheLog) {
  RepSendError(installation, missing, "Serve", link);
  installation.licensee.UseErrLog = false;
  // The log is off by now and the context is empty, yet a message is still written. That gives two
  // messages but one log row.
  RepSendError(installation, missing, "Poll", {});

  EXPECT_EQ(world.Rows<ErrorLogRow>().size(), 1);
  EXPECT_THAT(world.person.boxes, IsEmpty());
  const auto messages = world.Rows<ActionMsgRow>();
  ASSERT_EQ(messages.size(), 2);
  // The row number is taken from the row itself, so the check is that RecordNum repeats it,
  // whatever the number is.
  EXPECT_EQ(messages[0], (ActionMsgRow{.rowid = messages[0].rowid,
                                       .RecordNum = messages[0].rowid,
                                       .MsgType = "ERROR",
                                       .MsgSubType = "LOGERROR",
                                       .MsgTo = "TEPU",
                                       .Created = world.clock.Now(),
                                       .MsgFromID = "Msg 1000007",
                                       .SystemID = "CS01",
                                       .Note = "Logged error: There is no PCS.",
                                       .SiteType = SiteType::kCoolstore}));
  // The empty context carries no message number, so the sender stays blank.
  EXPECT_EQ(messages[1].MsgFromID, "");
}

TEST_F(ErrorHandlers, RepSendErrorShowsItselfInDebugMode) {
  // Outside debug mode RepSendError opens no box. Here it shows the error and then asks whether to
  // suspend.
  installation.debug_mode = true;
  RepSendError(installation, missing, "Serve", link);
  EXPECT_THAT(world.person.Texts(), ElementsAre(HasSubstr("Error Number   : 13\n"), "Suspend program?"));
}

TEST_F(ErrorHandlers, LogThatCannotBeWrittenStopsNeitherHandler) {
  // With the table gone every write to the log fails. RepSendError must still leave its message,
  // and GlobalError must still show the error before it adds that the log could not be written.
  world.program().Execute("DROP TABLE ErrorLog");
  RepSendError(installation, missing, "Serve", link);
  GlobalError(installation, missing, "Save");

  EXPECT_EQ(world.Rows<ActionMsgRow>().size(), 1);
  EXPECT_THAT(world.person.Texts(), ElementsAre(HasSubstr("There is no PCS."),
                                                "Internal GlobalError Message - \nUnable to write to errorlog."));
}

TEST_F(ErrorHandlers, DiagnosticIsLoggedOnlyForAWantedCode) {
  // The list is matched without regard to case or blanks, so " tfr " below finds its entry and is
  // logged as TFR. A listed code does nothing until UseDiag is on.
  installation.licensee.DiagCodes = "psr, tfr";
  DiagError(installation, "TFR", "Pull", 1, 0, "diagnostics are off");
  installation.licensee.UseDiag = true;
  DiagError(installation, "CAP", "Pull", 1, 0, "not wanted");
  Insert(world.program(), ErrorsRow{.ErrNum = 7001, .Message = "Known text"});

  // The caller's own text wins over the stored one for 7001. Without a text the Errors table is
  // asked, and 7002, which has no row there, falls back to "No Error Message".
  DiagError(installation, " tfr ", "Pull", 1, 7001, "Own text");
  DiagError(installation, "PSR", "Pull", 1, 7001);
  DiagError(installation, "PSR", "Pull", 1, 7002);

  std::vector<std::string> logged;
  for (const auto& row : world.Rows<ErrorLogRow>())
    logged.push_back(row.ErrType + " " + row.ErrCode + " " + row.ErrMsg);
  EXPECT_THAT(logged, ElementsAre("U TFR Own text", "U PSR Known text", "U PSR No Error Message"));
}

TEST_F(ErrorHandlers, OnlyAThrownTextIsDescribedWithoutDetails) {
  // A thrown text is meant to be read as it is, so the procedure name passed in is left out. Other
  // errors get the full list of labels, which keeps its lines even when their values are empty.
  EXPECT_EQ(ErrorDetailText(Error(ErrorNumber::kThrownText, "AA-Scheduled Break"), "Apply"), "AA-Scheduled Break");
  EXPECT_THAT(Split(ErrorDetailText(missing, "Apply"), '\n'),
              ElementsAre("  Error:         13", StartsWith("  LineNo: "), "  Message: There is no PCS.",
                          "  Procedure: Apply", "  Details: error_handlers_test.cpp", StartsWith("  StackLevel: "),
                          "  LineContents: ", "  UserValue: "));
}

}  // namespace
}  // namespace tandrel
