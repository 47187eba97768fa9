#include "platform/value.h"

#include <charconv>
#include <cmath>

#include "platform/text.h"

namespace tandrel {

std::string Cell::AsText() const {
  if (kind_ == Kind::kText) return std::string(text());
  if (kind_ == Kind::kInteger) return AST(integer_);
  std::string digits;
  AppendDecimal(digits, decimal_);
  return digits;
}

std::optional<int64_t> Cell::AsInteger() const {
  if (kind_ == Kind::kInteger) return integer_;
  if (kind_ == Kind::kText) {
    if (const auto number = ParseInteger(text())) return number;
  }
  const auto number = AsNumber();
  if (!number || *number != std::trunc(*number) || std::abs(*number) >= 0x1p63) return std::nullopt;
  return static_cast<int64_t>(*number);
}

std::optional<double> Cell::AsNumber() const {
  if (kind_ == Kind::kInteger) return static_cast<double>(integer_);
  if (kind_ == Kind::kDecimal) return std::isfinite(decimal_) ? std::optional(decimal_) : std::nullopt;
  return Trim(text()).empty() ? 0.0 : ParseNumber(text());
}

std::optional<bool> Cell::AsBool() const {
  if (kind_ == Kind::kText && Trim(text()) == "false") return false;
  if (kind_ == Kind::kText && Trim(text()) == "true") return true;
  const auto number = AsInteger();
  return number == 0 || number == 1 ? std::optional(number == 1) : std::nullopt;
}

std::optional<DateTime> Cell::AsDateTime() const {
  return kind_ == Kind::kText ? DateTime::Parse(text()) : std::nullopt;
}

bool Cell::operator==(const Cell& other) const {
  if (kind_ == Kind::kText || other.kind_ == Kind::kText) return kind_ == other.kind_ && text() == other.text();
  if (kind_ == Kind::kInteger && other.kind_ == Kind::kInteger) return integer_ == other.integer_;
  return AsNumber() == other.AsNumber();
}

void AppendDecimal(std::string& out, double number) {
  char digits[400];  // the longest double has 309 digits before its point or 324 behind
  out.append(digits, std::to_chars(digits, std::end(digits), number, std::chars_format::fixed).ptr);
}

Value::Value(Cell cell) {
  if (cell.kind() == Cell::Kind::kInteger) {
    held_ = cell.integer();
  } else if (cell.kind() == Cell::Kind::kDecimal) {
    held_ = cell.decimal();
  } else {
    held_ = std::string(cell.text());
  }
}

Cell Value::cell() const {
  return std::visit([](const auto& held) { return Cell(held); }, held_);
}

}  // namespace tandrel
