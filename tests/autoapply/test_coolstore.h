// A coolstore with hold lists and a master pack run "M1" over the children "R1" and "R2", and the engine that visits
// it.
#pragma once

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "autoapply/auto_apply.h"
#include "autoapply/hold_lists.h"
#include "support/test_installation.h"

namespace tandrel {

// Hold strings of full width that begin so. The market areas are KR, JP, US and OE; the block holds XX, NP and NO; the
// internal holds QA and RS.
std::string Market(std::string_view start = {});
std::string Block(std::string_view start = {});
std::string Internal(std::string_view start = {});

// For each row, the columns joined by "|".
std::vector<std::string> ColumnsOf(TestPackhouse& packhouse, std::string_view table, std::string_view columns,
                                   std::string_view clauses = "ORDER BY rowid");

class CoolstoreTest : public testing::Test {
 protected:
  using Texts = std::vector<std::string>;

  CoolstoreTest();

  // Each line is of "R1", has fruit and no holds, and a grower of its own, unless its fields say otherwise.
  void AddPallet(const std::string& pallet, const std::vector<Fields>& lines = {{}}, const Fields& summary = {});
  // Both come from the head office. The status is for "M1" and holds nothing; the instruction means all of "R1".
  void AddStatus(const Fields& fields);
  void AddInstruction(const Fields& fields);

  // Makes writes fail, such as Refuse("INSERT ON Trans", "NEW.Pallet = 'P1'"), until Allow.
  void Refuse(std::string_view write, std::string_view condition = "1");
  void Allow();

  AutoApply& engine();
  // Lets the interval pass, and returns the first site after its visit.
  const AutoApplySite& Visit();

  Row Line(const std::string& pallet) { return store.Get("PCS", "WHERE Pallet = ? AND RecordType = 'GS'", pallet); }
  Row Summary(const std::string& pallet) { return store.Get("PCS", "WHERE Pallet = ? AND RecordType = 'PS'", pallet); }
  Texts Columns(std::string_view table, std::string_view columns, std::string_view clauses = "ORDER BY rowid") {
    return ColumnsOf(store, table, columns, clauses);
  }
  Texts Pallets() { return Columns("PCS", "*"); }

  static constexpr int64_t kSent = 77;  // RepBatch of the pallets' rows at the start

  TestInstallation world;
  TestPackhouse& store = world.AddPackhouse("CS01");
  Texts statuses;  // shown on the form
  std::optional<Replication> replication;

 private:
  std::optional<AutoApply> engine_;
  int log_number_ = 0;
};

}  // namespace tandrel
