// The base of every window of the program: a banner, a body and a bar of buttons; the function keys; and a connection
// to the program database of its own.
//
// Open a form with Desktop::Open. Make a dialog whose answer is needed on the stack and call RunModal. A click may be
// handled inside a replication step, which RunModal then holds up: a modal form that stays open for long calls setModal
// and is opened like any other.
#pragma once

#include <QDialog>
#include <QPointer>
#include <optional>
#include <string>

#include "framework/controls.h"
#include "platform/database.h"
#include "platform/operator.h"

class QBoxLayout;
class QLabel;

namespace tandrel {

class Desktop;
struct Installation;

inline constexpr std::string_view kSaveFailed = "Problems were experienced saving data.";

class Form : public QDialog {
 public:
  // `name` is what Ctrl+Shift+F12 shows and what Desktop::IdentifyForm finds.
  Form(Desktop& desktop, std::string_view name, std::string_view caption);
  ~Form() override;

  // The form that holds a control, or null.
  static Form* Of(const QWidget& control);

  const std::string& name() const { return name_; }
  Desktop& desktop() const { return desktop_; }
  Installation& installation() const;
  Operator& person() const;
  Clock& clock() const;

  // Runs once, between construction and showing. False, after a message of its own, keeps the form from opening.
  virtual bool Init() { return true; }
  // The close question, which Exit and Login Again ask too.
  virtual bool MayClose() { return true; }

  // Shows the form until it calls accept(), which gives true, or is released. With no display it counts as cancelled.
  bool RunModal();
  // Closes the form without a question.
  void Release();
  bool IsReleased() const { return released_; }

  // Runs the check of the entry being edited. False when the entry keeps the focus.
  bool LeaveEntry();
  // Moves the focus without that check, bringing the control's page to the front.
  void Focus(QWidget& control);

  // Runs a handler, passing a failure to the global error handler. The form is busy meanwhile: waits and pumps inside
  // the handler let no button start it again, and the form outlives it even when it is released.
  void Run(const Action& handler);
  bool IsBusy() const { return running_handlers_ > 0; }

  void setVisible(bool visible) override;

 protected:
  // Opened on first use and closed with the form.
  Database& database();

  // Tells the operator why an entry will not do, and moves to its control. Always false, to be a check's answer.
  bool Refuse(std::string_view reason, QWidget* control = nullptr, int icon = MB_EXCL);

  QBoxLayout& body() { return *body_; }
  void SetCaption(std::string_view caption);
  // For a small dialog, whose title bar says enough.
  void HideBanner();
  // For a form without a title bar.
  void DrawOwnBorder();
  // A form opens centred. This is for one whose contents change its size afterwards.
  void Centre();
  // Size class 8 is 1024 by 600; 1 to 3 are smaller. No form is made smaller than its contents.
  void SetFormSize(int size_code);
  // For a form that would like more room than a small display has.
  void ResizeWithinScreen(QSize size);

  // The bar's buttons stand to the right in the order added. Whatever is added to its left stands apart from them.
  Button* AddButton(std::string_view caption, Action action, std::string_view tip = {});
  void AddToLeftOfBar(QWidget* widget);
  // Asks MayClose, then releases the form. Escape and the window's close box press it.
  Button* AddCloseButton(std::string_view caption = "&Close", std::string_view tip = "Close (Esc or F2)");
  // Releases the form unasked. Escape and the window's close box press it.
  Button* AddCancelButton(std::string_view caption = "&Cancel");
  void SetEscapeButton(Button* button) { escape_button_ = button; }
  // Enter presses it, where it would otherwise move on to the next control.
  void SetDefaultButton(Button* button);
  // F10 presses the button with the access key S, unless this is called.
  void IgnoreF10() { takes_f10_ = false; }

  // Runs once, when the form has been released.
  virtual void Unload() {}

  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  QWidget* MakeBanner();
  QWidget* MakeButtonBar();
  void SetFunctionKeys();
  void PressAccessKey(char letter);
  void FollowFocus(QWidget* focus);

  Desktop& desktop_;
  std::string name_;
  std::optional<Database> database_;

  QLabel* title_ = nullptr;
  QBoxLayout* body_;
  QBoxLayout* bar_left_ = nullptr;
  QBoxLayout* bar_ = nullptr;
  Button* escape_button_ = nullptr;
  Button* default_button_ = nullptr;

  QPointer<QWidget> opener_;   // of a modal form
  QPointer<QWidget> entered_;  // the entry whose check has yet to run
  int running_handlers_ = 0;
  bool takes_f10_ = true;
  bool shown_ = false;
  bool released_ = false;
};

// Runs a control's handler, if it has one, through its form.
void RunHandler(const QWidget& control, const Action& handler);

}  // namespace tandrel
