// An entry for an ISO week code, typed as its year and then its week and day.
#pragma once

#include <string>

#include "framework/controls.h"

namespace tandrel {

class IsoDateEntry : public QWidget {
 public:
  struct Options {
    bool calendar_date = false;  // a third box shows the day that the code names
    bool beep_invalid = false;   // a box that is left empty sounds the bell too
    bool refresh_blank = false;  // SetCode empties the boxes when it is given no whole code
  };

  explicit IsoDateEntry(Options options);

  // Seven characters, or empty while the boxes make no valid code.
  const std::string& code() const { return code_; }
  void SetCode(std::string_view code);

  Action on_change;

 private:
  // `complete` gives the typed text in full, or an empty one when it makes no sense.
  TextBox* MakeBox(int length, const char* name, std::string (*complete)(const std::string&));
  void ShowCalendarDate();

  Options options_;
  TextBox* year_;
  TextBox* week_and_day_;
  TextBox* calendar_date_;
  std::string code_;
};

}  // namespace tandrel
