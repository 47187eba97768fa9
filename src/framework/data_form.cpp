#include "framework/data_form.h"

#include <fmt/format.h>

#include "framework/desktop.h"
#include "model/secret_columns.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/secrets.h"
#include "platform/text.h"

namespace tandrel {
namespace {

DataRow BlankRowOf(const Table& table) { return DataRow(table.layout(), table.name()); }

}  // namespace

DataForm::DataForm(Desktop& desktop, std::string_view name, std::string_view caption, std::string_view table)
    : Form(desktop, name, caption), data_(BlankRowOf(Table(database(), table))) {}

DataForm::DataForm(Desktop& desktop, std::string_view name, std::string_view caption, DataRow row)
    : Form(desktop, name, caption), data_(std::move(row)) {}

void DataForm::setVisible(bool visible) {
  if (visible) RefreshForm();
  Form::setVisible(visible);
}

Group* DataForm::MakeGroup(std::string_view title, const std::vector<Field>& fields) {
  auto* group = new Group(title);
  AddFields(*group, fields);
  return group;
}

void DataForm::AddFields(Group& group, const std::vector<Field>& fields) {
  for (const Field& field : fields) {
    if (field.optional && !data_.layout().Has(field.column)) {
      group.AddRow(field.caption, {ReadOnlyBox()})->setEnabled(false);
      continue;
    }
    const BoundControl bound = BindField(field);
    std::vector<QWidget*> line = {bound.control};
    if (bound.description) line.push_back(bound.description);
    line.insert(line.end(), field.beside.begin(), field.beside.end());
    if (!field.note.empty()) line.push_back(Note(field.note));
    line.push_back(field.same_line ? group.ExtendRow(field.caption, line) : group.AddRow(field.caption, line));
    EnableWhile(field.enabled, std::move(line));
  }
}

QWidget* DataForm::MakeControl(const Field& field) {
  QWidget* control = BindField(field).control;
  control->setAccessibleName(QString::fromStdString(field.caption));
  EnableWhile(field.enabled, {control});
  return control;
}

BoundControl DataForm::BindField(const Field& field) {
  const auto edited = [this, index = bindings_.size(), changed = field.changed, column = field.column] {
    const Value entered = data_[column];
    if (changed) changed();
    // The control being edited keeps its half-typed text, unless the screen has overruled it.
    RefreshAllBut(entered == Value(data_[column]) ? bindings_[index].bound.control : nullptr);
  };
  const BoundControl bound = Bind(field, data_, edited);
  if (!field.lookup.empty()) {
    auto* list = static_cast<ComboBox*>(bound.control);
    list->on_open = [this, list, query = field.lookup] { list->SetChoices(Lookup(database(), query)); };
    list->on_open();
  }
  if (field.leave) {
    auto& entry = dynamic_cast<Entry&>(*bound.control);
    entry.on_leave = [this, own_check = entry.on_leave, leave = field.leave] {
      if (own_check && !own_check()) return false;
      const bool may_leave = leave();
      RefreshForm();
      return may_leave;
    };
  }
  bindings_.push_back({field.column, bound});
  return bound;
}

void DataForm::EnableWhile(const Condition& enabled, std::vector<QWidget*> widgets) {
  if (!enabled) return;
  OnRefresh([enabled, widgets = std::move(widgets)] {
    for (QWidget* widget : widgets) widget->setEnabled(enabled());
  });
}

bool DataForm::ChooseFolder(std::string_view column, const std::string& start) {
  const std::string current = FolderPath(data_.Text(column));
  const std::string chosen = desktop().choosers.folder("Select Directory", current.empty() ? start : current);
  if (chosen.empty()) return false;
  data_.Set(column, FolderPath(chosen));
  RefreshForm();
  return true;
}

Button* DataForm::FolderButton(std::string_view caption, std::string column, std::string start) {
  return new Button(caption, [=, this] { ChooseFolder(column, start); });
}

Button* DataForm::PrinterButton(std::string column) {
  auto* button = new Button("Select", [=, this] {
    if (const std::string chosen = desktop().choosers.printer(); !chosen.empty()) data_.Set(column, chosen);
    RefreshForm();
  });
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

Condition DataForm::WhenTicked(std::string column) {
  return [this, column = std::move(column)] { return data_.Flag(column); };
}

void DataForm::RefreshForm() { RefreshAllBut(nullptr); }

void DataForm::RefreshAllBut(const QWidget* being_edited) {
  for (const Binding& binding : bindings_) {
    if (binding.bound.control != being_edited) binding.bound.show();
  }
  for (const Action& refresh : refreshers_) refresh();
}

QWidget& DataForm::ControlOf(std::string_view column) const {
  for (const Binding& binding : bindings_) {
    if (EqualsIgnoringCase(binding.column, column)) return *binding.bound.control;
  }
  throw Error(ErrorNumber::kColumnMissing, "No control of " + name() + " shows " + std::string(column) + ".");
}

void DataForm::ScatterDataObjects(const Row& row) {
  Fields values(row);
  for (const SecretColumn& secret : SecretColumns()) {
    if (secret.form != SecretForm::kSealed || !EqualsIgnoringCase(secret.table, data_.table())) continue;
    try {
      const std::string stored = row.Text(secret.column);
      if (!stored.empty()) values.Set(secret.column, installation().Key().Unseal(stored));
    } catch (const Error&) {
      // Sealed with another key: it shows as empty, and stays as it is until the operator types it again.
      values.Set(secret.column, "");
    }
  }
  data_.Read(values, row.rowid());
  RefreshForm();
}

// Whatever leaves the form checks the entry first, as every other button does, or "Yes" would save what it refused.
DataForm::Consent DataForm::OKtoClick() {
  if (!LeaveEntry()) return Consent::kNo;
  if (!TestDataChange()) return Consent::kYes;
  const auto ask = [this](const std::string& question) {
    return person().Msg(question, MB_YN_Y, "Please Confirm", true) == IDYES;
  };
  if (!ask("Data has changed.  Do you want to save it?")) return Consent::kIgnore;
  SaveReplication();
  SetEditSaveFields();
  if (Verify() && SaveRecord()) return Consent::kYes;
  return ask(fmt::format("{}\nReturn and try again?", kSaveFailed)) ? Consent::kNo : Consent::kIgnore;
}

bool DataForm::Save() {
  SaveReplication();
  SetEditSaveFields();
  const bool verified = Verify();
  RefreshForm();
  if (!verified) return false;
  const bool saved = SaveRecord();
  if (!saved) person().Msg(kSaveFailed, MB_OK, MB_NOTE, true);
  GoToKeyControl();
  return saved;
}

bool DataForm::SaveRecord() {
  try {
    int64_t rowid = data_.rowid();
    // Hashing takes too long to do under the lock.
    const Fields changes = Protected(rowid == 0 ? data_.Values() : data_.Changes());
    const Table rows = table();
    Transaction transaction(database());
    if (rowid == 0) {
      rowid = rows.Insert(changes);
    } else {
      rows.Update(rowid, changes);
    }
    const Row saved = rows.Find("WHERE rowid = ?", rowid).value();
    transaction.Commit();
    ScatterDataObjects(saved);
    return true;
  } catch (const Error&) {
    return false;
  }
}

Fields DataForm::Protected(const Fields& changes) const {
  Fields stored = changes;
  for (const auto& [column, value] : changes) {
    const SecretColumn* secret = FindSecretColumn(data_.table(), column);
    const std::string clear = value.cell().AsText();
    if (!secret || clear.empty()) continue;
    stored.Set(column, secret->form == SecretForm::kHashed ? HashPassword(clear) : installation().Key().Seal(clear));
  }
  return stored;
}

}  // namespace tandrel
