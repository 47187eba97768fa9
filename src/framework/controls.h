// The base controls from which every form is made, so that the same rules of keys and entry hold on every screen.
//
// A control belongs to the layout or widget that it is added to. Its on_ handlers run for what the operator does, never
// for a value that the program sets, and a failure inside one goes to the global error handler.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QButtonGroup;

namespace tandrel {

using Action = std::function<void()>;

// Either of the two Enter keys.
bool IsEnter(const QKeyEvent& event);

// A control that takes input.
class Entry {
 public:
  virtual ~Entry() = default;

  // Asked by the form when the operator moves on or presses a button. False keeps the focus here.
  virtual bool MayLeave() { return !on_leave || on_leave(); }

  Action on_change;
  std::function<bool()> on_leave;
};

class Button : public QPushButton {
 public:
  // An "&" in the caption marks the access key.
  Button(std::string_view caption, Action action, std::string_view tip = {});

  // For Cancel, which must work even while the entry being edited refuses to be left, and for Close, whose form asks
  // the entry in its own close question.
  void SkipEntryCheck() { checks_entry_ = false; }
  // A form ignores the operator's presses while it is busy. This is for the button that stops its work.
  void WorkWhileBusy() { works_while_busy_ = true; }

  // As the operator's key does: nothing happens to a button that is hidden, disabled or on a busy form.
  void PressByKey();

 private:
  bool IsListening() const;
  bool event(QEvent* event) override;
  bool hitButton(const QPoint& position) const override;
  void keyPressEvent(QKeyEvent* event) override;

  bool checks_entry_ = true;
  bool works_while_busy_ = false;
};

// Its whole text is selected on entry. Enter moves on, unless the form has a default button.
class TextBox : public QLineEdit, public Entry {
 public:
  // A length of 0 sets no limit. The box is sized to suit its length.
  explicit TextBox(int length = 0);

  std::string Text() const;
  void SetText(std::string_view text);

  void SetUpperCase();
  void SetMasked() { setEchoMode(Password); }
  void SetReadOnly();
  // Takes only a number with at most so many decimals.
  void SetNumeric(int decimals = 0);
  void SetWidthInCharacters(int characters);

 private:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// A box that only shows a text.
TextBox* ReadOnlyBox(std::string_view text = {});

// Named by a label beside it. Enter moves on.
class CheckBox : public QCheckBox, public Entry {
 public:
  CheckBox();

 private:
  void keyPressEvent(QKeyEvent* event) override;
};

// One of several options, none at first. Enter moves on.
class OptionGroup : public QWidget, public Entry {
 public:
  explicit OptionGroup(const std::vector<std::string>& captions, Qt::Orientation orientation = Qt::Vertical);

  // Options count from 1, as they are stored. 0 is none.
  int Chosen() const;
  void Choose(int option);

 private:
  void keyPressEvent(QKeyEvent* event) override;

  QButtonGroup* options_;
};

struct Choice {
  std::string value;
  std::string description = {};
};
using Choices = std::vector<Choice>;

// A list to choose from, by mouse or by typing the start of a value. A right click or Delete clears it.
class ComboBox : public QComboBox, public Entry {
 public:
  // What the list does about having no choice.
  enum class Blank {
    kAllowed,
    kRefused,        // It cannot be left or cleared without a choice, and says so.
    kRefusedQuietly  // The same, without the message.
  };

  explicit ComboBox(Choices choices = {}, Blank blank = Blank::kAllowed);

  const Choices& choices() const { return choices_; }
  void SetChoices(Choices choices);
  // A value that the list lacks is kept and shown, but counts as no choice.
  void SetValue(std::string_view value);
  const std::string& value() const { return value_; }
  // Null while nothing is chosen.
  const Choice* Chosen() const;
  // For a list whose description stands in a box of its own.
  void ShowValueOnly() { value_only_ = true; }

  bool MayLeave() override;
  void showPopup() override;

  // The list is about to drop down, and may be given new choices.
  Action on_open;

 private:
  void Clear();
  // Says why, unless quietly. Always false, to be the answer of MayLeave.
  bool RefuseBlank() const;
  void Take(std::string value);
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  Choices choices_;
  Blank blank_;
  std::string value_;
  bool value_only_ = false;
};

}  // namespace tandrel
