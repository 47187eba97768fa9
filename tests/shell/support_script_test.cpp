/*
 * Runs Lua support scripts against a test installation and checks what they may do, what they hand
 * back and what remains after a failure. Import scrambles a text, writes it to a file and loads it
 * as an ImpScript; Run wraps bare code in its markers and executes it without a password.
 * ExpectFailure adds the demand that the run gives one message and leaves the Schedule table
 * empty. For that reason many scripts begin with kAddBreak, a change that has to be undone.
 */
#include "shell/support_script.h"

#include "model/action_msg.h"
#include "model/logs.h"
#include "platform/files.h"
#include "support/child_process.h"
#include "support/error_matchers.h"
#include "support/project_files.h"
#include "support/test_installation.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The space at the end lets further Lua code be appended directly.
const std::string kAddBreak = "Execute('INSERT INTO Schedule (Description) VALUES (?)', 'Tea') ";

class SupportScript : public testing::Test {
 protected:
  ImpScript Import(std::string text) {
    // Flipping the top bit of each byte is the scrambling that ImpScript undoes on loading. The
    // text is taken by value so that it can be changed in place.
    for (char& byte : text) byte ^= '\x80';
    WriteFile(file, text);
    // The limits are handed over at each import, so a test has to set them before it calls Run.
    return ImpScript(world.installation, file, limits);
  }

  ScriptResult Run(const std::string& code) { return Import("*<CODE>*" + code + "*<CODEEND>*").ExecuteScript(""); }

  void ExpectFailure(const std::string& code, const std::string& reason) {
    SCOPED_TRACE(code);
    // Earlier messages would break the check for exactly one. The table check likewise needs a
    // test that has not yet added a Schedule row successfully.
    world.person.boxes.clear();
    EXPECT_EQ(Run(code), ScriptResult(false));
    EXPECT_THAT(world.person.Texts(), ElementsAre(HasSubstr(reason)));
    EXPECT_THAT(world.Rows<ScheduleRow>(), IsEmpty());
  }

  TestInstallation world;
  const std::string file = world.folder / "fix.QVXSQL";
  ScriptLimits limits;
};

TEST_F(SupportScript, DocumentedExampleRunsWhenScrambledAsDocumented) {
  const std::string manual = ReadFile(SourcePath("docs/support-scripts.md"));
  const size_t command = manual.find("LC_ALL=C");
  // The whole manual is written as the script, so its sections must be found among other text. The
  // command comes from the manual too, and a change there is tested here.
  WriteFile(world.folder / "close-errors.lua", manual);
  RunProgram({"sh", "-c", manual.substr(command, manual.find('\n', command) - command)}, {world.folder.path()});
  Insert(world.program(), ActionMsgRow{.MsgType = "ERROR"});
  world.person.answers = {IDYES};

  const ImpScript script(world.installation, world.folder / "close-errors.QVXSQL");

  // A text returned by the script becomes its result.
  EXPECT_EQ(script.ExecuteScript("orchard"), ScriptResult("1 closed."));
  EXPECT_THAT(world.person.Texts(), ElementsAre("Close 1 error messages at QZ01?"));
  EXPECT_EQ(world.Rows<ActionMsgRow>().at(0).ActionComplete, world.clock.Now());
}

TEST_F(SupportScript, ProtectedScriptRunsOnlyWithItsPasswordAndThenEveryTime) {
  const ImpScript script =
      Import("*<RUNONCE>*yes*<RUNONCEEND>**<PASSWORD>*\nKiwi\n*<PASSWORDEND>**<CODE>*" + kAddBreak + "*<CODEEND>*");
  EXPECT_TRUE(script.PasswordProtected());
  EXPECT_TRUE(script.RunOnce());

  for (const char* wrong : {"", "KIW"}) EXPECT_EQ(script.ExecuteScript(wrong), ScriptResult(false));
  // Case, surrounding blanks and line breaks are ignored, but the word must be complete. RunOnce
  // is only reported: both calls execute the script, which leaves two rows.
  for (const char* right : {" kIWI ", "Kiwi"}) EXPECT_EQ(script.ExecuteScript(right), ScriptResult(true));
  EXPECT_EQ(world.Rows<ScheduleRow>().size(), 2);
}

TEST_F(SupportScript, SectionWithoutItsEndIsEmptyAndAMissingFileIsAnError) {
  // Neither section is closed, so there is no password to match and no code to run. The "return
  // false" is never reached and the result is true.
  EXPECT_EQ(Import("*<PASSWORD>*KIWI *<CODE>* return false").ExecuteScript("any"), ScriptResult(true));
  EXPECT_THAT([&] { ImpScript(world.installation, world.folder / "none"); }, FailsWith(ErrorNumber::kFileMissing));
}

TEST_F(SupportScript, ValuesAreBoundAndKeepTheirTypes) {
  // The text would end the statement if it were pasted into the SQL, but as a parameter it is
  // stored unchanged. In Lua 600 does not equal "600", so the comparison also shows that the
  // number came back as a number.
  EXPECT_EQ(Run(R"(local text = "'); DROP TABLE Schedule; --"
                   Execute('INSERT INTO Schedule (Description, Start) VALUES (?, ?)', text, 600)
                   local row = Query('SELECT * FROM Schedule')[1]
                   return row.Description == text and row.Start == 600 and Setting('multiuser') == false)"),
            ScriptResult(true));
}

TEST_F(SupportScript, ScriptThatFailsChangesNothing) {
  world.ChangeSettings([](Settings& settings) { settings.UseErrLog = true; });
  EXPECT_EQ(Run(kAddBreak + "return false"), ScriptResult(false));
  ExpectFailure(kAddBreak + "error('no fruit')", "script:1: no fruit");
  // Returning false undoes the changes without counting as an error, so the single row comes from
  // error(). It also shows that the log entry outlasts the undone changes.
  EXPECT_EQ(world.Rows<ErrorLogRow>().size(), 1);

  ExpectFailure(kAddBreak + "return {}", "cannot hand over a table");
  ExpectFailure(kAddBreak + "Ask('Go on?')", "before its first change");
  ExpectFailure(kAddBreak + "Execute('COMMIT')", "not authorized");
  ExpectFailure("Query('INSERT INTO Schedule (ID) VALUES (1)')", "cannot change rows");
  ExpectFailure("Execute('INSERT INTO Schedule (ID) VALUES (1); SELECT 1')", "exactly one");
  ExpectFailure("Execute('INSERT INTO Schedule (ID) VALUES (?)')", "number of parameters");
  // The conflict makes SQLite end the whole transaction, and pcall hides the error from the
  // script. The run must fail all the same, or the row added afterwards would stand without the
  // changes before it.
  ExpectFailure("pcall(Execute, 'INSERT OR ROLLBACK INTO User SELECT * FROM User') " + kAddBreak, "rolled back");
  ExpectFailure("this is not Lua", "script:1:");
}

TEST_F(SupportScript, NoticeAfterAChangeWaitsForTheEnd) {
  // Before the first change a notice is shown at once. Later ones are collected and appear at the
  // end in one box, a line for each.
  EXPECT_EQ(Run("Msg('before') " + kAddBreak + "Msg('one') Msg('two')"), ScriptResult(true));
  EXPECT_THAT(world.person.Texts(), ElementsAre("before", "one\ntwo"));
}

TEST_F(SupportScript, ScriptReachesNoFileAndNoOtherCode) {
  for (const std::string name : {"os", "io", "package", "debug", "require", "load", "loadfile", "dofile"}) {
    EXPECT_EQ(Run("return " + name + " == nil"), ScriptResult(true)) << name;
  }
  const std::string copy = world.folder / "copy.dbc";
  ExpectFailure("Query('ATTACH ? AS other', '" + copy + "')", "not authorized");
  ExpectFailure("Execute('VACUUM INTO ?', '" + copy + "')", "VACUUM");
  ExpectFailure("Query('PRAGMA journal_mode = OFF')", "not authorized");
  ExpectFailure("Query('SELECT load_extension(?)', 'libm')", "not authorized");
  // These bytes open a precompiled Lua chunk; scripts are accepted as source text only.
  ExpectFailure("\x1bLua", "binary chunk");
  // The refusals above have to come before anything is written, so the copy must not exist.
  EXPECT_FALSE(FileExists(copy));
}

TEST_F(SupportScript, SecretsAreOutOfReach) {
  world.ChangeSettings([](Settings& settings) { settings.SmtpPassword = "KIWI"; });
  // A secret reads as nil instead of raising an error. The third form compares it with the right
  // value and still finds no row, so a script cannot confirm a guess.
  for (const std::string secret : {"Setting('smtppassword')", "Query('SELECT * FROM system')[1].SmtpPassword",
                                   "Query('SELECT 1 FROM System WHERE SmtpPassword = ?', 'KIWI')[1]"}) {
    EXPECT_EQ(Run("return " + secret + " == nil"), ScriptResult(true)) << secret;
  }
  ExpectFailure("Execute('UPDATE User SET Password = ?', '')", "not authorized");
  // Under a new name the column would no longer be recognised as secret.
  ExpectFailure("Execute('ALTER TABLE System RENAME SmtpPassword TO Shown')", "not authorized");
}

TEST_F(SupportScript, RunawayScriptIsStopped) {
  // The recursion has no end condition, so the query yields rows for as long as it is allowed to
  // run.
  const std::string endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i FROM n) ";
  limits.memory = 1'000'000;
  // The text doubles each time and passes the limit after a few rounds. The query below reaches it
  // by collecting rows instead.
  ExpectFailure(kAddBreak + "local text = 'x' while true do text = text .. text end", "not enough memory");
  ExpectFailure("Query('" + endless + "SELECT i FROM n')", "too much memory");

  // The short time is set after the memory cases, which could otherwise run out of time first and
  // give the other message.
  limits.time = std::chrono::milliseconds(20);
  // The inner pcall catches the first stop and the outer loop carries on, so the limit must hold
  // even when a script swallows the error.
  ExpectFailure(kAddBreak + "while true do pcall(function() while true do end end) end", "too long");
  // Counting keeps no rows and never returns to Lua, so the time limit has to interrupt the
  // statement itself.
  ExpectFailure("Query('" + endless + "SELECT COUNT(*) FROM n')", "too long");
}

}  // namespace
}  // namespace tandrel
