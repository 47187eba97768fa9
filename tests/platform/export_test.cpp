/*
 * Writes cursors with Export in each spreadsheet format and has ssconvert, Gnumeric's converter,
 * read the files back, so an error shared by writer and reader cannot hide. ReadBack returns
 * Gnumeric's XML and HasCell builds the pattern for one cell in it. The tests need ssconvert on
 * the machine.
 */
#include "platform/export.h"

#include <gmock/gmock.h>

#include "platform/files.h"
#include "support/child_process.h"
#include "support/error_matchers.h"
#include "support/temp_folder.h"

namespace tandrel {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// The cells as an independent reader finds them, in its own XML: ValueType 20 is a logical, 40 a number, 60 a text.
std::string ReadBack(const std::string& file) {
  const ProgramResult read = RunProgram({"ssconvert", "-T", "Gnumeric_XmlIO:sax:0", file, "fd://1"});
  EXPECT_EQ(read.status, 0) << read.errors;
  return read.output;
}

auto HasCell(int line, int column, int type, const std::string& start) {
  return testing::ContainsRegex(
      fmt::format("Row=\"{}\" Col=\"{}\" ValueType=\"{}\"[^>]*>{}", line, column, type, start));
}

// The values count from 1, so each equals the line it lands on below the heading.
Cursor Numbers(size_t count) {
  Cursor rows("numbers", {{"N", ColumnType::kInteger}});
  for (size_t i = 1; i <= count; ++i) rows.Append({i});
  return rows;
}

TEST(Export, EachFormatIsATrueFileWithTypedCells) {
  Cursor rows("pallets", {{"Site"},
                          {"Packs", ColumnType::kInteger},
                          {"Trays", ColumnType::kDecimal},
                          {"Held", ColumnType::kBoolean},
                          {"Packed", ColumnType::kDate},
                          {"Sent", ColumnType::kDateTime}});
  // Dates are written as day numbers: 5 June 2018 is 43256, and 18:00 adds three quarters of a
  // day, giving 43256.75.
  rows.Append({"Café Ω", -70000, 12.25, true, Date(2018, 6, 5), DateTime(Date(2018, 6, 5), std::chrono::hours(18))});
  rows.Append({"", 0, 0, false, Date(), DateTime()});
  rows.Append({"last", 1, 0, false, Date(), DateTime()});

  // The WK1 and WKS signatures contain NULs, so their length is given. These two formats are
  // expected to hold a logical as the number 1, hence type 40.
  const struct {
    std::string_view code, name, signature;
    int logical;
    std::string date_format;
  } cases[] = {{"XL5", "a.xls", "\xD0\xCF\x11\xE0", 20, "dd/mm/yyyy hh:mm:ss"},
               {"XLS", "a.xls", "\x09\x04\x06", 20, "dd/mm/yyyy hh:mm:ss"},
               {"WK1", "a.wk1", {"\0\0\2\0\6\4", 6}, 40, "mmm-yy"},
               {"WKS", "a.wks", {"\0\0\2\0\4\4", 6}, 40, "mmm-yy"},
               {"DIF", "a.dif", "TABLE\r\n", 20, ""}};
  for (const auto& [code, name, signature, logical, date_format] : cases) {
    SCOPED_TRACE(code);
    const TempFolder folder;
    // Export adds the extension of the format itself and returns the full path.
    ASSERT_EQ(Export(rows, *FindExportFormat(code), folder / "a"), folder / name);
    EXPECT_THAT(ReadFile(folder / name), StartsWith(std::string(signature)));
    // The Ω comes back as a question mark while é survives. An empty date must leave no number
    // cell, and the row after it must still land on its own line.
    EXPECT_THAT(ReadBack(folder / name),
                AllOf(HasCell(0, 5, 60, "Sent<"), HasCell(1, 0, 60, "Café \\?<"), HasCell(1, 1, 40, "-70000<"),
                      HasCell(1, 2, 40, "12.25<"), HasCell(1, 3, logical, "(TRUE|1)<"), HasCell(1, 4, 40, "43256<"),
                      HasCell(1, 5, 40, "43256.75<"), Not(HasCell(2, 4, 40, "")), HasCell(3, 0, 60, "last<"),
                      HasSubstr(date_format)));
  }
}

TEST(Export, FillsAFormatToItsLastLineAndRefusesOneRowMore) {
  // The heading takes one line, so 16384 lines leave 16383 rows.
  for (const auto& [code, most] : {std::pair{"XL5", 16383}, {"XLS", 16383}, {"WK1", 8191}, {"WKS", 2047}}) {
    SCOPED_TRACE(code);
    const TempFolder folder;
    const ExportFormat& format = *FindExportFormat(code);
    const std::string file = Export(Numbers(most), format, folder / "a");
    EXPECT_THAT([&] { Export(Numbers(most + 1), format, file); }, FailsWith(ErrorNumber::kInvalidArgument, "rows"));
    // The file is read after the refused export, so it must have come through that whole.
    EXPECT_THAT(ReadBack(file), HasSubstr(fmt::format("Row=\"{0}\" Col=\"0\" ValueType=\"40\">{0}<", most)));
  }
}

TEST(Export, AFailureLeavesNoFile) {
  const TempFolder folder;
  Cursor notes("notes", {{"Note", ColumnType::kMemo}});
  notes.Append({std::string(256, 'x')});
  EXPECT_THAT([&] { Export(notes, kExportFormats[0], folder / "a"); },
              FailsWith(ErrorNumber::kInvalidArgument, "text"));
  EXPECT_THAT([&] { Export(Numbers(1), kExportFormats[0], folder / "no/a"); }, FailsWith(ErrorNumber::kFileMissing));
  // The whole folder is checked, so a half-written or temporary file would also fail the test.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(Export, ALineEndInATextDoesNotShiftTheCellsOfADifFile) {
  const TempFolder folder;
  Cursor rows("notes", {{"Note", ColumnType::kMemo}, {"N", ColumnType::kInteger}});
  // DIF is a format of lines, and a line end inside a text would put all later cells out of step.
  // It is written as a blank instead.
  rows.Append({"one\ntwo", 7});
  EXPECT_THAT(ReadBack(Export(rows, *FindExportFormat("DIF"), folder / "a")),
              AllOf(HasCell(1, 0, 60, "one two<"), HasCell(1, 1, 40, "7<")));
}

}  // namespace
}  // namespace tandrel
