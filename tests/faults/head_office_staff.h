// The head office's own staff, at work in its packhouse database beside the web service. They place statuses, holds
// and central instructions, which both coolstores pull, and change them again, each change with a new log number as an
// arrival gets one. Now and then a row loses its key, and so does a line of a transfer on its way. Most are mended
// later, where they are and under the same log number; one transfer line is deleted instead.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "faults/audit.h"
#include "faults/business.h"
#include "faults/dice.h"

namespace tandrel {

class HeadOfficeStaff {
 public:
  HeadOfficeStaff(Business& business, Dice dice)
      : business_(business), head_office_(business.head_office), dice_(dice) {}

  // Now and then several changes at once, so that one page of a pull holds several kinds.
  void Work();
  // Mends the lines of transfers that still lack their keys, without which those transfers could never complete.
  // Other rows may stay without theirs.
  void KnockOff();

  const Amends& amends() const { return amends_; }
  // What they have done, by kind.
  const std::map<std::string, int>& tally() const { return tally_; }

 private:
  struct OwnRow {
    const LoggedTable* table;
    int64_t rowid;
    std::string key;
  };

  // A row whose key is blank, and when it is to be mended.
  struct Blanked {
    RowKey row;
    std::string_view key_field;
    int64_t rowid;
    std::chrono::steady_clock::time_point due;
    std::string reference;  // of a transfer line
    Place* receiver = nullptr;
    bool reported = false;  // by the receiver, who lacks the line
  };

  void ChangeOwnRows();
  void Add(const LoggedTable& table);
  void Change(const OwnRow& row, bool blanking);
  void Blank(const OwnRow& row);
  int64_t NextLogNumber(const LoggedTable& table);

  void BlankTransferLines();
  int64_t WaitingAt(Place& sender, const std::string& reference);
  void BlankLineOf(const std::string& reference, Place& sender);
  void NoteReports();
  void MendWhatIsDue();
  void Mend(const Blanked& blanked);
  void Delete(const Blanked& line);

  Database& Connection(const std::string& file);

  Business& business_;
  TestPackhouse& head_office_;
  Dice dice_;
  std::map<std::string_view, std::deque<OwnRow>> own_;  // by table: those that may yet be changed
  std::deque<Blanked> blanked_;
  std::set<std::string> transfers_seen_;
  std::map<std::string, Database> connections_;  // by file, to the coolstores' databases
  std::map<std::string, int> left_without_key_;  // for good, by table
  int number_ = 0;                               // of the last name or change
  bool deleted_a_line_ = false;
  Amends amends_;
  std::map<std::string, int> tally_;
};

}  // namespace tandrel
