// Two tables whose rows come with the database, for a supervisor to adjust: the tables to replicate and the error
// types.
#pragma once

#include "framework/maintenance_form.h"

namespace tandrel {

class RepTablesForm : public MaintenanceForm {
 public:
  explicit RepTablesForm(Desktop& desktop);
};

class ErrorTypeForm : public MaintenanceForm {
 public:
  explicit ErrorTypeForm(Desktop& desktop);

 private:
  void New() override;
  void SetNewDefault() override { data().Set("QtyForError", 1); }
};

}  // namespace tandrel
