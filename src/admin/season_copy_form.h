// The screen that starts a new season from the setup of the last.
#pragma once

#include "admin/table_chooser.h"
#include "framework/form.h"

namespace tandrel {

class SeasonCopyForm : public Form {
 public:
  explicit SeasonCopyForm(Desktop& desktop);

 private:
  void ChooseFolder();
  void CopyTables();
  void CopySettings();
  bool Agrees(std::string_view question) const;
  void Tell(std::string_view message) const;

  TableChooser* tables_;
  TextBox* folder_;
};

}  // namespace tandrel
