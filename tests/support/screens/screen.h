// Works a window as an operator does, finding each control by its caption:
//
//   Screen screen(desktop.Open<SitesForm>());
//   screen.Type("Description:", "Te Puke");
//   screen.Click("Save");
//
// Captions are compared without access-key marks and with runs of blanks as one. Only what is in view is found, and a
// control that is missing throws, which fails the test. Message boxes go to the test's operator.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTimer;

namespace tandrel {

class Grid;

class Screen {
 public:
  explicit Screen(QWidget* window);

  bool IsOpen() const { return window_ && window_->isVisible(); }
  std::string Title() const;

  // A button by its caption or tool tip, or an entry by the caption beside it. `nth` counts namesakes from 0.
  QWidget& Control(std::string_view caption, int nth = 0) const;
  // Also true for the text of a label, a group or a page.
  bool Shows(std::string_view caption) const;
  bool IsEnabled(std::string_view caption) const;
  bool HasFocus(std::string_view caption) const;
  // A box's text, a list's value, or "Yes" or "No" for a tick box.
  std::string Text(std::string_view caption) const;

  // A button, a tick box, an option or a page's tab.
  void Click(std::string_view caption, int nth = 0);
  void RightClick(std::string_view caption);
  // Moves into the box, replaces its text key by key and stays there.
  void Type(std::string_view caption, std::string_view text);
  // Moves into the list, picks the value and stays there.
  void Choose(std::string_view caption, std::string_view value);
  // Sends the key to the control that has the focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

  Grid& GridAt(int nth = 0) const;
  // The texts under a header, top to bottom.
  std::vector<std::string> Column(std::string_view header, int nth_grid = 0) const;
  void ClickRow(int row, int nth_grid = 0);

  // Saves NAME.png into the folder that TANDREL_SCREENSHOTS names. Without that variable it does nothing.
  void Snap(std::string_view name) const;

 private:
  QWidget& Window() const;
  QWidget* FindControl(std::string_view caption, int nth) const;
  void Activate() const;
  QWidget& MoveInto(std::string_view caption);

  QPointer<QWidget> window_;
};

// Works the next modal dialog to open. Declare it before the click that opens the dialog. The test fails when `work`
// leaves the dialog open, or when none has opened by the end of the scope, unless the dialog was only a possibility.
class NextDialog {
 public:
  enum class Opening { kCertain, kPossible };

  explicit NextDialog(std::function<void(Screen&)> work, Opening opening = Opening::kCertain);
  ~NextDialog();

 private:
  std::unique_ptr<QTimer> watch_;
  Opening opening_;
};

// Lets the windows handle all that is pending, the deletion of released forms included.
void Settle();

}  // namespace tandrel
