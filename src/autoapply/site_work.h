// What the steps of one visit share. Nothing of it is carried to the next site.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "autoapply/hold_lists.h"
#include "model/packhouse.h"
#include "platform/shared_table.h"
#include "shell/installation.h"

namespace tandrel {

struct AutoApplyCounters {
  int64_t QPSRStatusDone = 0;  // statuses taken up, once for each child pack run
  int64_t QPSRStatusPCS = 0;   // of these, the ones with pallets to change
  int64_t QPCS = 0;            // pallet lines worked on for them
  int64_t QTrans = 0;          // transactions of either step
  int64_t QtyCAP = 0;          // central instructions taken up
  int64_t QtyCAPPCS = 0;       // pallet lines of their committed blocks
  int64_t QtyCAPOK = 0;        // instructions completed
};

// Something that a visit could not do. Most fail no visit, so this is their only trace.
struct Omission {
  std::string subject;  // such as "PSR M1.A @ TEPU PC 00000012"
  std::string reason;
};

struct SiteWork {
  const Installation& installation;
  Database& packhouse;
  std::vector<Omission>& omissions;
  PackhouseSystem system;
  HoldLists holds;
  AutoApplyCounters counters;

  Clock& clock() const { return installation.clock; }
  Table table(std::string_view name) const { return Table(packhouse, name); }

  // Keeps the tables open for the life of the result. Stops the site with `failure` when one cannot be opened.
  [[nodiscard]] std::vector<SharedTable> OpenTables(std::initializer_list<std::string_view> names,
                                                    const std::string& failure) const;

  // Tells whether the step succeeded. Its failure becomes an omission.
  bool Try(std::string_view subject, const std::function<void()>& step) const;
  // The same for writes that are done together or not at all.
  bool TryTransaction(std::string_view subject, const std::function<void()>& writes) const;

  // Adds a row to a table that numbers its rows. Its RepTransID is the system ID, `infix` and that number.
  void InsertNumbered(std::string_view table_name, Fields fields, std::string_view infix) const;

  // Writes the change, and has the row sent again unless it is held back.
  void ChangePalletRow(const Row& row, Fields change) const;

  // Some sites do not hold class 1 fruit for the market area "OE".
  bool IgnoresOEHold(const Row& line) const;
};

inline constexpr std::string_view kAreaOE = "OE";

}  // namespace tandrel
