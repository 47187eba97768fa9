// This computer's own settings: its printers, and the EDI client that carries its transfer files.
#pragma once

#include "framework/one_record_form.h"

namespace tandrel {

class ComputerForm : public OneRecordForm {
 public:
  explicit ComputerForm(Desktop& desktop);

 private:
  std::optional<Row> GetSingleRecord() override;
  bool SaveRecord() override;
  bool PadProfile();
};

}  // namespace tandrel
