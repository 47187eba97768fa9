#include "framework/iso_date_entry.h"

#include <QBoxLayout>

#include "framework/form.h"
#include "framework/panel.h"
#include "platform/text.h"
#include "shell/iso_date.h"

namespace tandrel {
namespace {

constexpr size_t kCodeLength = 7;

std::string CompleteYear(const std::string& typed) {
  if (typed.size() == 1) return (typed >= "7" ? "199" : "200") + typed;
  if (typed.size() == 2) return (typed >= "61" ? "19" : "20") + typed;
  return typed.size() == 4 ? typed : "";
}

std::string CompleteWeekAndDay(const std::string& typed) {
  if (typed.size() != 3) return {};
  const std::string week = typed.substr(0, 2);
  return week >= "01" && week <= "53" && typed[2] >= '1' && typed[2] <= '7' ? typed : "";
}

}  // namespace

IsoDateEntry::IsoDateEntry(Options options)
    : options_(options),
      year_(MakeBox(4, "ISO Date:", CompleteYear)),
      week_and_day_(MakeBox(3, "Week and day", CompleteWeekAndDay)),
      calendar_date_(ReadOnlyBox()) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins({});
  line->addWidget(Label("ISO Date:"));
  for (TextBox* box : {year_, week_and_day_, calendar_date_}) line->addWidget(box);
  line->addStretch();
  calendar_date_->setAccessibleName("Calendar date");
  calendar_date_->SetWidthInCharacters(9);
  calendar_date_->setVisible(options.calendar_date);
}

TextBox* IsoDateEntry::MakeBox(int length, const char* name, std::string (*complete)(const std::string&)) {
  auto* box = new TextBox(length);
  box->setAccessibleName(name);
  box->on_leave = [=, this] {
    const std::string typed(Trim(box->Text()));
    box->SetText(complete(typed));
    if (box->Text().empty() && (!typed.empty() || options_.beep_invalid)) Form::Of(*this)->person().Bell();

    const std::string code = year_->Text() + week_and_day_->Text();
    code_ = CheckISO(code, Form::Of(*this)->clock().Today()) ? code : "";
    ShowCalendarDate();
    if (on_change) on_change();
    return true;
  };
  return box;
}

void IsoDateEntry::SetCode(std::string_view code) {
  code_ = code.size() == kCodeLength ? code : "";
  ShowCalendarDate();
  if (code_.empty() && !options_.refresh_blank) return;
  year_->SetText(Left(code_, 4));
  week_and_day_->SetText(code_.empty() ? "" : code_.substr(4));
}

// A whole code names its own year, so today's date is not needed.
void IsoDateEntry::ShowCalendarDate() { calendar_date_->SetText(code_.empty() ? "" : JulDate(code_, {}).Shown()); }

}  // namespace tandrel
