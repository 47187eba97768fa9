/*
 * Checks that a text file can still be read on a computer with no program to open it. With nothing
 * to find on the PATH, and then with an opener that fails, the text must come up in a window of
 * the program itself.
 */
#include "framework/choosers.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <filesystem>

#include "platform/files.h"
#include "support/error_matchers.h"
#include "support/screens/screen_test.h"

namespace tandrel {
namespace {

QPlainTextEdit* TextWindow() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* text = qobject_cast<QPlainTextEdit*>(window); text && text->isVisible()) return text;
  }
  return nullptr;
}

TEST(TextViewer, ComputerWithoutOneStillShowsTheText) {
  const TempFolder folder;
  // The PATH belongs to the whole process, so it is put back even when an assertion leaves the
  // test early.
  const auto restore = qScopeGuard([path = qgetenv("PATH")] { qputenv("PATH", path); });
  qputenv("PATH", std::string(folder.path()).c_str());
  const std::string notes = folder / "notes.txt", opener = folder / "xdg-open";
  EXPECT_THAT([&] { SystemChoosers().view_text(notes); }, FailsWith(ErrorNumber::kFileMissing));

  for (const char* lack : {"no opener", "an opener that finds no viewer"}) {
    WriteFile(notes, lack);
    SystemChoosers().view_text(notes);
    ASSERT_TRUE(QTest::qWaitFor(TextWindow, 60'000)) << lack;
    EXPECT_EQ(TextWindow()->toPlainText(), lack);
    TextWindow()->close();
    // Written at the end of the first pass, so the first text meets no opener and the second meets
    // one that exits with 3.
    WriteFile(opener, "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  }
}

}  // namespace
}  // namespace tandrel
