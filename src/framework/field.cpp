/*
 * Turns the declaration of a field into a control that is tied to one column of a data row. The
 * kind of control is chosen first, and the function for that kind returns it with an action that
 * shows the column again. Edits travel the other way through Source, which stores the value and
 * then calls the form's handler. The closures hold copies of Source but only a pointer to the row,
 * so the row must outlive the control.
 */
#include "framework/field.h"

#include <fmt/format.h>

#include "framework/form.h"
#include "framework/shown_text.h"
#include "model/secret_columns.h"

namespace tandrel {
namespace {

// A column of a row, as its control sees it.
struct Source {
  Cell Get() const { return (*row)[column.name]; }
  std::string Shown() const { return ShownText(column, Get()); }
  // The row is set before the handler runs, so the handler already reads the new value.
  void Put(const Value& value) const {
    row->Set(column.name, value);
    edited();
  }

  DataRow* row;
  Column column;
  Action edited;
};

BoundControl BindList(const Field& field, const Source& source) {
  // A field with only a lookup has no list yet and starts here with no choices.
  auto* list = new ComboBox(field.list.value_or(Choices()), field.blank);
  list->on_change = [=] { source.Put(list->value()); };
  const auto show = [=] { list->SetValue(source.Get() == source.column.Blank() ? "" : source.Get().AsText()); };
  if (!field.described) return {list, show};

  TextBox* description = ReadOnlyBox();
  list->ShowValueOnly();
  const auto describe = [=] { description->SetText(list->Chosen() ? list->Chosen()->description : "None"); };
  // Takes the place of the handler set above. The description is updated first, so it is right by
  // the time the form's own handler runs.
  list->on_change = [=] {
    describe();
    source.Put(list->value());
  };
  const auto show_both = [=] {
    show();
    describe();
  };
  return {list, show_both, description};
}

BoundControl BindOptions(const Field& field, const Source& source) {
  auto* options = new OptionGroup(field.options);
  options->on_change = [=] { source.Put(options->Chosen()); };
  // Options count from 1, so a column that gives no integer becomes 0, the number of none of them.
  return {options, [=] { options->Choose(static_cast<int>(source.Get().AsInteger().value_or(0))); }};
}

BoundControl BindFlag(const Field& field, const Source& source) {
  auto* box = new CheckBox;
  // Done here because Bind applies read_only to text boxes alone.
  box->setEnabled(!field.read_only);
  box->on_change = [=] { source.Put(box->isChecked()); };
  return {box, [=] { box->setChecked(source.Get().AsBool().value_or(false)); }};
}

// Half a date means nothing, so the row takes it only when the box is left.
BoundControl BindDate(const Source& source) {
  auto* box = new TextBox;
  const bool has_time = source.column.type == ColumnType::kDateTime;
  box->SetWidthInCharacters(has_time ? 14 : 9);
  box->setPlaceholderText(has_time ? "dd/mm/yyyy hh:mm" : "dd/mm/yyyy");
  box->on_leave = [=] {
    // Leaving an untouched box writes nothing and calls no handler.
    if (box->Text() == source.Shown()) return true;
    const auto value = ParseShownText(source.column, box->Text());
    if (!value) {
      Form::Of(*box)->person().WW("Invalid date.");
      return false;
    }
    source.Put(*value);
    // Replaces what was typed with the date as the row now holds it.
    box->SetText(source.Shown());
    return true;
  };
  return {box, [=] { box->SetText(source.Shown()); }};
}

BoundControl BindNumber(const Field& field, const Source& source) {
  auto* box = new TextBox(field.length);
  const Column& column = source.column;
  // An integer gives 0, a column of width 10 and scale 2 gives 2, and one without a width gives 3.
  box->SetNumeric(column.type == ColumnType::kInteger ? 0 : column.width > 0 ? static_cast<int>(column.scale) : 3);
  // Unlike a date, a number goes to the row at each change. Text that does not parse counts as 0
  // meanwhile, and the box is redrawn from the row only on leaving.
  box->on_change = [=] { source.Put(ParseShownText(source.column, box->Text()).value_or(Value(0))); };
  box->on_leave = [=] {
    box->SetText(source.Shown());
    return true;
  };
  return {box, [=] { box->SetText(source.Shown()); }};
}

// A hash cannot be shown. The box stays empty until a new password is typed, and emptying it keeps the old one.
BoundControl BindHashed(TextBox* box, const Source& source) {
  box->on_change = [=] {
    if (!box->text().trimmed().isEmpty()) return source.Put(box->Text());
    // Revert makes the column unchanged again, so it no longer counts as typed. It bypasses Put,
    // hence the separate call of the handler.
    source.row->Revert(source.column.name);
    source.edited();
  };
  return {box, [=] {
            // A changed column holds a password typed in this form, which may be shown again in
            // the masked box. Otherwise only the hint tells that one is stored.
            const bool typed = source.row->IsChanged(source.column.name);
            box->SetText(typed ? source.Shown() : "");
            if (!typed) box->setPlaceholderText(source.Shown().empty() ? "" : "unchanged");
          }};
}

BoundControl BindText(const Field& field, const Source& source) {
  const SecretColumn* secret = FindSecretColumn(source.row->table(), source.column.name);
  // A declared length comes first, then the secret's own width, then the column's.
  auto* box =
      new TextBox(field.length > 0 ? field.length : static_cast<int>(secret ? secret->width : source.column.width));
  if (field.upper) box->SetUpperCase();
  if (secret) box->SetMasked();
  if (secret && secret->form == SecretForm::kHashed) return BindHashed(box, source);
  box->on_change = [=] { source.Put(box->Text()); };
  return {box, [=] { box->SetText(source.Shown()); }};
}

// The order decides: a list or options win over the column's type, and whatever is not text,
// number or boolean is taken for a date.
BoundControl BindByKind(const Field& field, const Source& source) {
  if (field.list || !field.lookup.empty()) return BindList(field, source);
  if (!field.options.empty()) return BindOptions(field, source);
  if (source.column.IsText()) return BindText(field, source);
  if (source.column.IsNumber()) return BindNumber(field, source);
  return source.column.type == ColumnType::kBoolean ? BindFlag(field, source) : BindDate(source);
}

}  // namespace

Choices Lookup(Database& database, std::string_view sql) {
  Choices choices;
  for (const Row& row : database.Query(sql)) {
    std::vector<std::string> descriptions;
    for (const Cell cell : row.cells().subspan(1)) {
      // Empty cells are left out, so the row 7, "Bolt", "", "Steel" becomes the value 7 with the
      // description "Bolt, Steel".
      if (!cell.AsText().empty()) descriptions.push_back(cell.AsText());
    }
    choices.push_back({row[0].AsText(), fmt::format("{}", fmt::join(descriptions, ", "))});
  }
  return choices;
}

BoundControl Bind(const Field& field, DataRow& row, Action edited) {
  BoundControl bound = BindByKind(field, {&row, row.layout()[row.layout().IndexOf(field.column)], std::move(edited)});
  if (auto* box = dynamic_cast<TextBox*>(bound.control); box && field.read_only) box->SetReadOnly();
  return bound;
}

}  // namespace tandrel
