// The forms that keep the program database tidy: purge, pack and reindex, and the clean-up of the transfer log.
#pragma once

#include <vector>

#include "admin/table_chooser.h"
#include "admin/table_upkeep.h"
#include "framework/form.h"

namespace tandrel {

// A list of catalogued tables to work on. It uses the program's main connection: one of its own would bar validation.
class UpkeepForm : public Form {
 protected:
  UpkeepForm(Desktop& desktop, std::string_view name, std::string_view caption);

  void Offer(std::vector<TablesRow> tables);
  std::vector<TablesRow> Selected() const { return chooser_->Selected(offered_); }
  // Ends with the closing message, and closes the form when all the tables were ticked.
  void Process(Upkeep upkeep, const std::vector<TablesRow>& tables);

 private:
  TableChooser* chooser_;
  std::vector<TablesRow> offered_;
};

class PurgeForm : public UpkeepForm {
 public:
  explicit PurgeForm(Desktop& desktop);

 private:
  void Purge();
};

class PackForm : public UpkeepForm {
 public:
  explicit PackForm(Desktop& desktop);

 private:
  void ConfirmAndProcess(Upkeep upkeep);
  void Validate();
};

class CleanTransfersForm : public Form {
 public:
  explicit CleanTransfersForm(Desktop& desktop);

 private:
  void Clean();
};

}  // namespace tandrel
