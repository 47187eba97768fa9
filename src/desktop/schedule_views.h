// The views of the control form. Each shows a part of the run's state when it is told to, and changes none of it.
#pragma once

#include <QWidget>
#include <optional>

#include "autoapply/auto_apply.h"
#include "framework/panel.h"

class QPlainTextEdit;

namespace tandrel {

class Grid;
class TextBox;

// The tables of the link or transfer being sent. It is hidden between sends.
class TablePanel : public Group {
 public:
  TablePanel();

  void Show(const Progress& progress);

 private:
  Grid* grid_;
  TextBox* site_;
  TextBox* table_;
  TextBox* action_;
};

// The links, and below them the open tasks.
class SiteSchedulePage : public QWidget {
 public:
  explicit SiteSchedulePage(const Replication& state);

  void Show();
  void GoToFirstLink();
  std::optional<size_t> SelectedTask() const;

 private:
  const Replication& state_;
  Grid* links_;
  Grid* tasks_;
  QLabel* bad_transfers_;
  QLabel* master_pack_runs_;
  TablePanel* tables_;
};

class AutoApplyPage : public QWidget {
 public:
  // Without an engine the page stays empty.
  AutoApplyPage(const AutoApply* engine, bool with_central_instructions);

  void Show();

 private:
  void ShowFullError();

  const AutoApply* engine_;
  Grid* sites_;
  QPlainTextEdit* full_error_;
};

}  // namespace tandrel
