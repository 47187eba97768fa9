// The head office's own staff, at work in its packhouse database beside the web service. They place statuses, holds
// and central instructions, which both coolstores pull, and change them again, each change with a new log number as an
// arrival gets one. Now and then a row loses its key, and so does a line of a transfer on its way. Most are mended
// later, where they are and under the same log number. Of the transfer lines that a receiver has passed over, one is
// deleted instead, one is typed in again with its key, and one has a late line join it while it waits.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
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
  // Settles every row that they meant to mend: the lines of transfers, without which those transfers could never
  // complete, and rows of their own, so that a fault aimed at one struck a row that does come. Those left without a
  // key for good stay so.
  void KnockOff();

  // Whether a row of a logged table, by its log number, is one that they will mend. On the line's threads.
  bool WillMend(std::string_view table, int64_t log_number) const;

  const Amends& amends() const { return amends_; }
  // What they have done, by kind.
  const std::map<std::string, int>& tally() const { return tally_; }

 private:
  struct OwnRow {
    const LoggedTable* table;
    int64_t rowid;
    std::string key;
  };

  // What becomes of a transfer line that its receiver has reported.
  enum class Fate { kMended, kDeleted, kEnteredAgain, kMendedAfterALateLine };

  // A row whose key is blank, and when it is to be mended.
  struct Blanked {
    RowKey row;
    std::string_view key_field;
    int64_t rowid;
    std::chrono::steady_clock::time_point due;
    const LoggedTable* table = nullptr;  // of a row of their own
    int64_t log_number = 0;              // of a row of their own
    bool for_good = false;               // a row of their own that is never mended
    std::string reference;               // of a transfer line
    Place* receiver = nullptr;
    bool reported = false;  // by the receiver, who lacks the line
    Fate fate = Fate::kMended;
  };

  void ChangeOwnRows();
  bool HeldByTheCoolstores(const OwnRow& row);
  void Add(const LoggedTable& table);
  void Change(const OwnRow& row, bool blanking, bool may_stay_blank);
  void Blank(const OwnRow& row, int64_t log_number, bool may_stay_blank);
  int64_t NextLogNumber(const LoggedTable& table);

  void BlankTransferLines();
  int64_t WaitingAt(Place& sender, const std::string& reference);
  void BlankLineOf(const std::string& reference, Place& sender);
  void NoteReports();
  Fate NextFate();
  void AddLateLine(const Blanked& line);
  void MendWhatIsDue();
  void Settle(const Blanked& blanked);
  void Mend(const Blanked& blanked);
  void Delete(const Blanked& line);
  void EnterAgain(const Blanked& line);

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
  int transfers_blanked_ = 0;
  int reports_ = 0;
  bool blanked_a_held_row_ = false;
  mutable std::mutex mutex_;                                // of the rows to mend, which the faults look at
  std::set<std::pair<std::string_view, int64_t>> to_mend_;  // rows of their own, by table and log number
  Amends amends_;
  std::map<std::string, int> tally_;
};

}  // namespace tandrel
