/*
 * Gives the entry controls of the forms one behaviour on top of Qt's widgets. What the operator
 * changes runs on_change through RunHandler; SetText, Choose, SetValue and SetChoices do not,
 * because the controls listen to signals that these setters do not raise, or block signals
 * meanwhile. Enter presses a button, moves on from a check box or option group, and passes through
 * a text box to the form. Buttons ask their form whether it is busy and whether the current entry
 * may be left.
 */
#include "framework/controls.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "framework/form.h"
#include "framework/qt_text.h"

namespace tandrel {
namespace {

// A box for a longer text than this takes whatever room there is.
constexpr int kLongestFittedText = 24;
// The least widths of lists, in characters, so that those below each other end on one line.
constexpr int kPlainListLength = 8;
constexpr int kDescribedListLength = 26;

class UpperCase : public QValidator {
 public:
  using QValidator::QValidator;

  // A validator may rewrite the text that it is shown, so "abc" becomes "ABC" while it is typed,
  // and nothing is refused.
  State validate(QString& text, int&) const override {
    text = text.toUpper();
    return Acceptable;
  }
};

}  // namespace

bool IsEnter(const QKeyEvent& event) { return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter; }

Button::Button(std::string_view caption, Action action, std::string_view tip) : QPushButton(ToQt(caption)) {
  setToolTip(ToQt(tip));
  // In a dialog a push button is otherwise an automatic default, and the one with the focus would
  // take Enter from the button chosen as default.
  setAutoDefault(false);
  // A click leaves the focus where it is, so that the entry's check runs before the action, not in mid-click.
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QPushButton::clicked, [this, action = std::move(action)] {
    Form* form = Form::Of(*this);
    // When LeaveEntry returns false the action is dropped. A button outside a form has no entry to
    // check and acts at once.
    if (!form || !checks_entry_ || form->LeaveEntry()) RunHandler(*this, action);
  });
}

void Button::PressByKey() {
  if (isVisible() && IsListening()) click();
}

bool Button::IsListening() const {
  const Form* form = Form::Of(*this);
  return works_while_busy_ || !form || !form->IsBusy();
}

bool Button::event(QEvent* event) {
  if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
    return QPushButton::event(event);
  }
  // A clear shortcut is held to the same busy check as Enter and Space. An ambiguous one was left
  // to Qt above, since it does not say which button is meant.
  PressByKey();
  return true;
}

// While the form is busy the mouse finds nothing to hit, yet the button is neither disabled nor
// drawn grey.
bool Button::hitButton(const QPoint& position) const { return IsListening() && QPushButton::hitButton(position); }

void Button::keyPressEvent(QKeyEvent* event) {
  IsEnter(*event) || event->key() == Qt::Key_Space ? PressByKey() : QPushButton::keyPressEvent(event);
}

TextBox::TextBox(int length) {
  if (length > 0) setMaxLength(length);
  if (length > 0 && length <= kLongestFittedText) {
    SetWidthInCharacters(length);
  } else {
    setMinimumWidth(fontMetrics().horizontalAdvance('N') * kLongestFittedText);
  }
  connect(this, &QLineEdit::textEdited, [this] { RunHandler(*this, on_change); });
}

std::string TextBox::Text() const { return FromQt(text()); }

void TextBox::SetText(std::string_view text) {
  // Setting an equal text again would still move the cursor and drop the selection.
  if (Text() == text) return;
  setText(ToQt(text));
  // Shows a long text from its beginning, but leaves the cursor alone while the operator is in the
  // box.
  if (!hasFocus()) setCursorPosition(0);
}

void TextBox::SetUpperCase() { setValidator(new UpperCase(this)); }

void TextBox::SetReadOnly() {
  setReadOnly(true);
  // Tab passes the box by, while a click still allows its text to be selected and copied.
  setFocusPolicy(Qt::ClickFocus);
}

void TextBox::SetNumeric(int decimals) {
  const QString fraction = decimals > 0 ? QString(R"((\.\d{0,%1})?)").arg(decimals) : QString();
  // With two decimals "-12.50" is accepted and "1.234" is not. An empty text and a lone "-" also
  // pass, so whoever reads the value must expect them.
  setValidator(new QRegularExpressionValidator(QRegularExpression(R"(-?\d{0,9})" + fraction), this));
  setAlignment(Qt::AlignRight);
  // This replaces the width chosen by the constructor, so any other width has to be set
  // afterwards.
  SetWidthInCharacters(6);
}

void TextBox::SetWidthInCharacters(int characters) {
  // One character and 16 pixels are to spare: where an N is 9 pixels wide, a box for 10 characters
  // gets 9 * 11 + 16 = 115.
  setFixedWidth(fontMetrics().horizontalAdvance('N') * (characters + 1) + 16);
}

void TextBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // The click that brings the focus would drop a selection made now.
  if (event->reason() == Qt::MouseFocusReason) {
    QMetaObject::invokeMethod(this, &QLineEdit::selectAll, Qt::QueuedConnection);
  } else if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    // Typing then replaces the old value. On the return from another window or a popup the
    // selection stays as it was.
    selectAll();
  }
}

void TextBox::keyPressEvent(QKeyEvent* event) { IsEnter(*event) ? event->ignore() : QLineEdit::keyPressEvent(event); }

TextBox* ReadOnlyBox(std::string_view text) {
  auto* box = new TextBox;
  box->SetReadOnly();
  box->SetText(text);
  return box;
}

CheckBox::CheckBox() {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setMinimumHeight(fontMetrics().height() + 6);
  connect(this, &QCheckBox::clicked, [this] { RunHandler(*this, on_change); });
}

void CheckBox::keyPressEvent(QKeyEvent* event) {
  IsEnter(*event) ? void(focusNextChild()) : QCheckBox::keyPressEvent(event);
}

OptionGroup::OptionGroup(const std::vector<std::string>& captions, Qt::Orientation orientation)
    : options_(new QButtonGroup(this)) {
  auto* layout = new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
  layout->setContentsMargins({});
  for (const auto& caption : captions) {
    auto* option = new QRadioButton(ToQt(caption));
    // The count is taken before the option is added, so the numbers run from 1 and leave 0 to mean
    // that none is chosen.
    options_->addButton(option, layout->count() + 1);
    layout->addWidget(option);
  }
  connect(options_, &QButtonGroup::idClicked, [this] { RunHandler(*this, on_change); });
}

int OptionGroup::Chosen() const { return std::max(options_->checkedId(), 0); }

void OptionGroup::Choose(int option) {
  options_->setExclusive(false);  // An exclusive group refuses to have none chosen.
  for (auto* button : options_->buttons()) button->setChecked(options_->id(button) == option);
  options_->setExclusive(true);
}

void OptionGroup::keyPressEvent(QKeyEvent* event) {
  if (!IsEnter(*event)) return QWidget::keyPressEvent(event);
  // Enter leaves the whole group, not just one option. The limit on the steps ends the loop when
  // there is nothing outside to take the focus.
  for (auto steps = options_->buttons().size(); steps > 0 && isAncestorOf(window()->focusWidget()); --steps) {
    focusNextChild();
  }
}

ComboBox::ComboBox(Choices choices, Blank blank) : blank_(blank) {
  setSizeAdjustPolicy(AdjustToContents);
  setItemDelegate(new QStyledItemDelegate(this));  // The list's own painter ignores the look's padding.
  setMinimumHeight(fontMetrics().height() + 10);
  setMaxVisibleItems(20);
  SetChoices(std::move(choices));
  connect(this, &QComboBox::currentIndexChanged, [this](int index) {
    if (index >= 0) Take(choices_.at(index).value);
  });
}

void ComboBox::SetChoices(Choices choices) {
  // The first item added to an empty list becomes current. Unblocked, that would reach Take and
  // overwrite value_ before it is looked up in the new choices.
  const QSignalBlocker quiet(this);
  choices_ = std::move(choices);
  clear();
  for (const auto& [value, description] : choices_) {
    addItem(ToQt(description.empty() ? value : value + "  –  " + description));
  }
  const bool described = !std::ranges::all_of(choices_, &std::string::empty, &Choice::description);
  setMinimumContentsLength(described ? kDescribedListLength : kPlainListLength);
  SetValue(value_);
}

void ComboBox::SetValue(std::string_view value) {
  const QSignalBlocker quiet(this);
  // SetChoices passes a view of value_ itself, so the text is copied before the assignment.
  value_ = std::string(value);
  const auto found = std::ranges::find(choices_, value_, &Choice::value);
  // A value that is not among the choices is kept with no item current, and paintEvent still shows
  // it.
  setCurrentIndex(found == choices_.end() ? -1 : static_cast<int>(found - choices_.begin()));
  update();
}

const Choice* ComboBox::Chosen() const { return currentIndex() < 0 ? nullptr : &choices_.at(currentIndex()); }

bool ComboBox::MayLeave() {
  // A value that is not among the choices counts as blank here. RefuseBlank always returns false,
  // but gives its message only for kRefused.
  if (blank_ != Blank::kAllowed && !Chosen()) return RefuseBlank();
  return Entry::MayLeave();
}

void ComboBox::showPopup() {
  // The handler runs before the list opens, so it can still renew the choices.
  RunHandler(*this, on_open);
  QComboBox::showPopup();
}

void ComboBox::Clear() { blank_ == Blank::kAllowed ? Take({}) : void(RefuseBlank()); }

bool ComboBox::RefuseBlank() const {
  Form* form = Form::Of(*this);
  if (form && blank_ == Blank::kRefused) form->person().Msg("This value cannot be blank.");
  return false;
}

// `value` is a copy, so it stays valid even if the handler replaces the choices from which it
// came.
void ComboBox::Take(std::string value) {
  SetValue(value);
  RunHandler(*this, on_change);
}

void ComboBox::contextMenuEvent(QContextMenuEvent*) { Clear(); }

void ComboBox::keyPressEvent(QKeyEvent* event) {
  event->key() == Qt::Key_Delete ? Clear() : QComboBox::keyPressEvent(event);
}

void ComboBox::paintEvent(QPaintEvent*) {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // An item reads "value  –  description". The closed box shows the bare value if so set, or if no
  // item matches it.
  if (value_only_ || !Chosen()) option.currentText = ToQt(value_);
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace tandrel
