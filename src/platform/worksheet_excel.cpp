// Excel 4 is one stream of records. Excel 5 puts a workbook's records before its sheet's, inside a compound file.

#include <gsf/gsf.h>

#include <memory>

#include "platform/error.h"
#include "platform/worksheet.h"

namespace tandrel::detail {
namespace {

using Kind = SheetCell::Kind;

enum RecordType : uint16_t {
  kEnd = 0x000A,
  kFont5 = 0x0031,
  kBookWindow = 0x003D,
  kCodePage = 0x0042,
  kColumnWidth = 0x007D,
  kSheetName = 0x0085,
  kStyle5 = 0x00E0,
  kDimensions = 0x0200,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kLogical = 0x0205,
  kFont4 = 0x0231,
  kSheetWindow = 0x023E,
  kBegin4 = 0x0409,
  kNumberFormat = 0x041E,
  kStyle4 = 0x0443,
  kBegin5 = 0x0809,
};
enum Contents : uint16_t { kWorkbook = 0x0005, kSheet = 0x0010 };

// A cell's text goes out byte for byte, so it must already be in this code page, which both
// versions declare.
constexpr int kWesternEuropean = 1252;
// In twentieths of a point: 10 * 20 = 200.
constexpr int kTenPoints = 200;
constexpr int kAutomaticColour = 0x7FFF;
constexpr int kFonts = 4;  // the least that a file may have

// The first fifteen styles are Excel's own. Ours follow, one for each of these formats.
constexpr int kBuiltInStyles = 15;
// The order counts: StyleOf, the format numbers and the style records all go by place in this
// list, so a new format belongs at its end.
constexpr std::string_view kNumberFormats[] = {"General", "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss"};
// Excel keeps the numbers below this for formats of its own. Ours become 164, 165 and 166.
constexpr int kFirstOwnFormat5 = 164;
// A style's kind, lock and parent.
constexpr int kNamedStyle = 0xFFF5, kCellStyle = 0x0001;
constexpr int kAlignedToBottom = 0x20;

// A style is known only by its place among the style records: 15 for General, 16 for a date, 17
// for a moment. Both writers must therefore put out the built-in styles first and then ours, in
// this order.
int StyleOf(Kind kind) { return kBuiltInStyles + (kind == Kind::kDate ? 1 : kind == Kind::kDateTime ? 2 : 0); }

void AppendCell(Bytes& out, size_t line, size_t column, const SheetCell& cell) {
  Bytes body = Bytes().Word(line).Word(column).Word(StyleOf(cell.kind));
  if (cell.kind == Kind::kText) {
    out.Record(kLabel, body.Word(cell.text.size()).Raw(cell.text));
  } else if (cell.kind == Kind::kLogical) {
    // The second byte says that the first is a logical and not an error code.
    out.Record(kLogical, body.Byte(cell.number != 0).Byte(0));
  } else if (cell.kind != Kind::kBlank) {
    // A date goes out as a number like any other; only its style shows it as a day.
    out.Record(kNumber, body.Real(cell.number));
  }
}

// The part that both versions write alike.
void AppendSheet(Bytes& out, const Worksheet& sheet) {
  for (size_t i = 0; i < sheet.widths.size(); ++i) {
    // Each record covers the columns from i to i, and its width counts 256ths of a character: 10
    // characters give 2560.
    out.Record(kColumnWidth, Bytes().Word(i).Word(i).Word(sheet.widths[i] * 256).Word(kBuiltInStyles).Long(0));
  }
  // Rows and columns are given as the first and the one after the last: 3 lines of 2 columns give
  // 0, 3, 0, 2.
  out.Record(kDimensions, Bytes().Word(0).Word(sheet.lines.size()).Word(0).Word(sheet.widths.size()).Word(0));
  for (size_t line = 0; line < sheet.lines.size(); ++line) {
    // Goes by the widths, so each line must hold at least that many cells.
    for (size_t i = 0; i < sheet.widths.size(); ++i) AppendCell(out, line, i, sheet.lines[line][i]);
  }
  constexpr int kWithGridHeadingsAndZeros = 0x06B6;
  out.Record(kSheetWindow, Bytes().Word(kWithGridHeadingsAndZeros).Long(0).Long(0)).Record(kEnd);
}

Bytes Begin5(Contents contents) { return Bytes().Record(kBegin5, Bytes().Word(0x0500).Word(contents).Long(0)); }

Bytes Style5(int format, int kind) {
  constexpr int kAutomaticColours = 0x20C0;
  return Bytes().Word(0).Word(format).Word(kind).Word(kAlignedToBottom).Long(kAutomaticColours).Long(0);
}

Bytes Workbook5(size_t sheet_offset) {
  constexpr int kWithScrollBarsAndTabs = 0x0038, kPlainWeight = 400;
  Bytes out = Begin5(kWorkbook).Record(kCodePage, Bytes().Word(kWesternEuropean));
  out.Record(kBookWindow,
             Bytes().Long(0).Word(16000).Word(9000).Word(kWithScrollBarsAndTabs).Long(0).Word(1).Word(600));
  for (int i = 0; i < kFonts; ++i) {
    out.Record(kFont5,
               Bytes().Long(kTenPoints).Word(kAutomaticColour).Word(kPlainWeight).Word(0).Long(0).Counted("Arial"));
  }
  for (int i = 0; const auto format : kNumberFormats) {
    out.Record(kNumberFormat, Bytes().Word(kFirstOwnFormat5 + i++).Counted(format));
  }
  for (int i = 0; i < kBuiltInStyles; ++i) out.Record(kStyle5, Style5(0, kNamedStyle));
  for (int i = 0; i < std::ssize(kNumberFormats); ++i) out.Record(kStyle5, Style5(kFirstOwnFormat5 + i, kCellStyle));
  // The reader finds the sheet by this offset, counted from the start of the stream.
  return out.Record(kSheetName, Bytes().Long(sheet_offset).Word(0).Counted("Sheet1")).Record(kEnd);
}

Bytes Style4(int format, int kind) {
  constexpr int kAutomaticColours = 0xCE00;
  return Bytes().Byte(0).Byte(format).Word(kind).Word(kAlignedToBottom).Word(kAutomaticColours).Long(0);
}

std::string CompoundFile(const std::string& book) {
  using Output = std::unique_ptr<GsfOutput, decltype(&g_object_unref)>;
  const Output memory(gsf_output_memory_new(), g_object_unref);
  const Output container(GSF_OUTPUT(gsf_outfile_msole_new(memory.get())), g_object_unref);
  const Output stream(gsf_outfile_new_child(GSF_OUTFILE(container.get()), "Book", false), g_object_unref);
  // The stream is closed before its container, since closing the container completes the file in
  // memory.
  if (!gsf_output_write(stream.get(), book.size(), reinterpret_cast<const guint8*>(book.data())) ||
      !gsf_output_close(stream.get()) || !gsf_output_close(container.get())) {
    throw Error(ErrorNumber::kFileAccess, "Cannot put the Excel 5 file together.");
  }
  // The bytes belong to the memory output, so they are copied before it is released on return.
  return {reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()))),
          static_cast<size_t>(gsf_output_size(memory.get()))};
}

}  // namespace

std::string WriteExcel5(const Worksheet& sheet) {
  // The sheet begins where the workbook's records end, but those records hold that very offset. It
  // fills four bytes whatever its value, so a first pass with 0 gives the right length for the
  // second.
  Bytes out = Workbook5(Workbook5(0).size()).Raw(Begin5(kSheet).str());
  AppendSheet(out, sheet);
  return CompoundFile(out.str());
}

// An Excel 4 stream is the sheet itself, so it needs neither an offset nor a compound file.
std::string WriteExcel4(const Worksheet& sheet) {
  Bytes out;
  out.Record(kBegin4, Bytes().Word(0).Word(kSheet).Word(0)).Record(kCodePage, Bytes().Word(kWesternEuropean));
  for (int i = 0; i < kFonts; ++i) out.Record(kFont4, Bytes().Long(kTenPoints).Word(kAutomaticColour).Counted("Arial"));
  // Here a format is known by its place in the list.
  for (int i = 0; const auto format : kNumberFormats) out.Record(kNumberFormat, Bytes().Word(i++).Counted(format));
  for (int i = 0; i < kBuiltInStyles; ++i) out.Record(kStyle4, Style4(0, kNamedStyle));
  for (int i = 0; i < std::ssize(kNumberFormats); ++i) out.Record(kStyle4, Style4(i, kCellStyle));
  AppendSheet(out, sheet);
  return out.str();
}

}  // namespace tandrel::detail
