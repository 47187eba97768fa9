// One call of the receiving side: what ServerSaveRep and the handlers of the message types share.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <vector>

#include "model/network.h"
#include "model/settings.h"
#include "platform/shared_table.h"
#include "protocol/return_records.h"
#include "protocol/server_save_rep.h"
#include "protocol/server_setup.h"

namespace tandrel {

enum class FailedSide { kProgram, kPackhouse };
constexpr auto StoredTexts(FailedSide) { return std::array{"DST_QZ_OPEN", "DST_VARO_OPEN"}; }

// Whether a refusal goes into ErrorMain even though neither the sender nor the settings ask for that.
enum class Logged { kWhenAsked, kAlways };

// Why a message fails. A step throws it to end the work. It is no std::exception, so the steps around let it pass.
struct Refusal {
  std::string text;
  FailedSide side = FailedSide::kProgram;
  Logged logged = Logged::kWhenAsked;
  std::string_view series = "SETUP";
  std::string cause;  // for the log alone
};

// Runs a step whose failure, whatever it is, is that refusal.
auto RefuseOnError(const Refusal& refusal, const std::invocable auto& step) {
  try {
    return step();
  } catch (const std::exception&) {
    throw refusal;
  }
}

class OpenTable : public SharedTable {
 public:
  // Throws the refusal when the table is missing or in exclusive use.
  OpenTable(Database& database, std::string_view name, const Refusal& refusal);
};

// How a row failed: as the answer says it, and as ErrorRecords does.
struct RowFault {
  std::string_view note, log_type, log_note;
};
inline constexpr RowFault kBadInsert{"Bad Save New", "NEW", "Bad Save New"};
inline constexpr RowFault kBadUpdate{"Bad Update Existing", "EXS", "Bad Update Exist"};
inline constexpr RowFault kBadDelete{"Bad Delete", "DEL", "Bad Delete"};

// What became of the rows of a group. One that a rule passed over is neither stored nor rejected.
struct GroupTally {
  struct Rejection {
    std::string key;
    RowFault fault;
  };

  void Reject(const Row& row, std::string_view key_field, const RowFault& fault);

  int64_t stored = 0;
  std::vector<Rejection> rejected;
};

struct ServerCall {
  bool ByWebService() const { return setup.send_method == ToText(SendMethod::kWebService); }
  bool Failed() const { return !refusals.empty(); }

  // Waits for this call's turn at a database, where the host has calls queue.
  [[nodiscard]] DatabaseGates::Turn Enter(const std::string& file) const;
  [[nodiscard]] DatabaseGates::Turn EnterProgram() const { return Enter(program->file()); }

  // Opens the table that the setup names.
  OpenTable OpenRepTable(Database& packhouse) const;

  // Refuses data with a field that is no column of the table and reads as a path or as SQL.
  void CheckFieldNames(const Table& table) const;
  // Has `apply` write the data's rows in one transaction, commits it and reports the rejected rows. When more fails
  // than single rows, nothing is stored and the message is refused.
  void ApplyGroup(const Table& table, FailedSide side, const std::function<void(GroupTally&)>& apply);

  // Marks the message as failed, and says why in the answer.
  void Fail(Refusal refusal);
  // For a call that came before and was stored then, and that stores nothing more: it adds nothing to the logs, and
  // its tally, of the rows that it stored and rejected again, answers as the first call did.
  void AnswerAsBefore();

  const ServerHost& host;
  std::optional<Database> program;
  Settings settings;
  ServerSetup setup;
  Cursor data;

  ReturnRecords records;
  std::optional<std::string> own_answer;  // a handler's answer, in place of the records
  std::optional<GroupTally> group;        // once its rows are on the disk
  bool repeated = false;                  // so it adds nothing to the logs
  std::vector<Refusal> refusals;
};

}  // namespace tandrel
