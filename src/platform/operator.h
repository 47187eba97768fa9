// The one door to the person at the computer: message boxes, wait messages and the event pump.
#pragma once

#include <string>
#include <string_view>

#include "platform/app_name.h"

namespace tandrel {

// A message box's style is the sum of its buttons, its icon and its default button.
inline constexpr int MB_OK = 0, MB_OKC = 1, MB_YNC = 3, MB_YN = 4;
inline constexpr int MB_STOP = 16, MB_ASK = 32, MB_EXCL = 48, MB_INFO = 64;
inline constexpr int MB_1 = 0, MB_2 = 256;
inline constexpr int MB_YN_Y = MB_YN + MB_ASK + MB_1, MB_YN_N = MB_YN + MB_ASK + MB_2;

inline constexpr std::string_view MB_NOTE = "Please note", MB_CONF = "Please confirm";

enum Answer { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBox {
  std::string text;  // lines end in "\n"
  int style = MB_OK;
  std::string title;
  bool bell = false;

  int Buttons() const { return style & 0x0F; }
  int Icon() const { return style & 0xF0; }
  bool SecondIsDefault() const { return (style & MB_2) != 0; }
  // The answer when nobody is there to give one.
  Answer Declined() const { return Buttons() == MB_OK ? IDOK : Buttons() == MB_YN ? IDNO : IDCANCEL; }
};

class Operator {
 public:
  virtual ~Operator() = default;

  // Shows the box and returns the button that closed it. Hold no transaction meanwhile.
  virtual Answer Show(const MessageBox& box) = 0;
  // Replaces the wait message; empty text clears it. Unless it `stays`, the next key or click clears it too.
  virtual void ShowWaitMessage(std::string_view text, bool stays) = 0;
  virtual void Bell() = 0;
  // Lets the windows paint and take clicks. This is when Pause can be pressed.
  virtual void Pump() = 0;
  // True once the program has been told to end: work stops as for Pause, and a call in progress is given up.
  virtual bool IsQuitting() = 0;

  Answer Msg(std::string_view text, int style = MB_OK, std::string_view title = kAppName, bool bell = false) {
    return Show({std::string(text), style, std::string(title), bell});
  }
  Answer MB(std::string_view text, int style = MB_OK, std::string_view title = {}) {
    return Msg(text, style, title.empty() ? "Varo Plus" : title);
  }
  void WW(std::string_view text) { ShowWaitMessage(text, false); }
  void WWNC(std::string_view text) { ShowWaitMessage(text, true); }
};

// Keeps a wait message up for as long as a piece of work takes.
class WaitMessage {
 public:
  WaitMessage(Operator& person, std::string_view text) : person_(person) { person_.WWNC(text); }
  WaitMessage(const WaitMessage&) = delete;
  ~WaitMessage() { person_.WWNC({}); }

 private:
  Operator& person_;
};

}  // namespace tandrel
