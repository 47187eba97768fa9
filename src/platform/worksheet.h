// What the writers of the export formats share: the cells of a worksheet, and binary records.
#pragma once

#include <bit>
#include <string>
#include <vector>

namespace tandrel::detail {

struct SheetCell {
  enum class Kind { kBlank, kText, kNumber, kLogical, kDate, kDateTime };

  Kind kind = Kind::kBlank;
  double number = 0;  // for a date, the days since 30 December 1899
  std::string text;   // in the format's character set
};

struct Worksheet {
  std::vector<std::vector<SheetCell>> lines;
  std::vector<size_t> widths;  // of each column, in characters
};

// Bytes with the least significant first, as Excel and Lotus both write them.
class Bytes {
 public:
  Bytes& Byte(uint64_t value) { return Put(value, 1); }
  Bytes& Word(uint64_t value) { return Put(value, 2); }
  Bytes& Long(uint64_t value) { return Put(value, 4); }
  Bytes& Real(double value) { return Put(std::bit_cast<uint64_t>(value), 8); }
  Bytes& Raw(std::string_view bytes) {
    bytes_ += bytes;
    return *this;
  }
  // Behind a byte that holds its length.
  Bytes& Counted(std::string_view text) { return Byte(text.size()).Raw(text); }
  Bytes& Record(uint16_t type, const Bytes& body = {}) { return Word(type).Word(body.size()).Raw(body.bytes_); }

  size_t size() const { return bytes_.size(); }
  const std::string& str() const { return bytes_; }

 private:
  Bytes& Put(uint64_t value, int count) {
    for (; count > 0; --count, value >>= 8) bytes_ += static_cast<char>(value & 0xFF);
    return *this;
  }

  std::string bytes_;
};

// Each returns a whole file.
std::string WriteExcel5(const Worksheet& sheet);
std::string WriteExcel4(const Worksheet& sheet);
std::string WriteLotus2(const Worksheet& sheet);
std::string WriteLotus1A(const Worksheet& sheet);
std::string WriteDif(const Worksheet& sheet);

}  // namespace tandrel::detail
