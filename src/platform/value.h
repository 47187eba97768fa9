// One value of a table: a whole number, a decimal number or a text. Logicals are 0 and 1, dates their stored texts.
//
// A Cell only points at its text and costs nothing to pass; cursors are made of them. A Value owns its text and is
// made from anything that a column can hold; parameters and changes are given as Values.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/date_time.h"
#include "platform/stored_enum.h"

namespace tandrel {

class Cell {
 public:
  enum class Kind : uint8_t { kText, kInteger, kDecimal };

  Cell() : Cell(std::string_view("")) {}
  explicit Cell(std::string_view text) : text_(text.data()), size_(static_cast<uint32_t>(text.size())) {}
  explicit Cell(int64_t integer) : integer_(integer), kind_(Kind::kInteger) {}
  explicit Cell(double decimal) : decimal_(decimal), kind_(Kind::kDecimal) {}

  // Each of the three is for a cell of its own kind only.
  Kind kind() const { return kind_; }
  std::string_view text() const { return {text_, size_}; }
  int64_t integer() const { return integer_; }
  double decimal() const { return decimal_; }

  // Conversions from any kind. Blank text is 0 and false; what cannot be converted without loss gives nothing.
  std::string AsText() const;
  std::optional<int64_t> AsInteger() const;
  std::optional<double> AsNumber() const;
  std::optional<bool> AsBool() const;
  std::optional<DateTime> AsDateTime() const;

  // Numbers are equal by amount, texts by their bytes.
  bool operator==(const Cell& other) const;

 private:
  union {
    const char* text_;
    int64_t integer_;
    double decimal_;
  };
  uint32_t size_ = 0;
  Kind kind_ = Kind::kText;
};

// Appends the shortest plain decimal form that reads back as the same number.
void AppendDecimal(std::string& out, double number);

class Value {
 public:
  Value() = default;
  Value(std::string text) : held_(std::move(text)) {}
  Value(std::string_view text) : held_(std::string(text)) {}
  Value(const char* text) : held_(std::string(text)) {}
  Value(std::integral auto number) : held_(static_cast<int64_t>(number)) {}
  Value(double number) : held_(number) {}
  Value(Date date) : held_(date.Stored()) {}
  Value(DateTime moment) : held_(moment.Stored()) {}
  Value(StoredEnum auto value) : Value(ToText(value)) {}
  Value(Cell cell);

  // Valid while this value is unchanged.
  Cell cell() const;

  bool operator==(const Value& other) const { return cell() == other.cell(); }

 private:
  std::variant<std::string, int64_t, double> held_;
};

}  // namespace tandrel
