#include "shell/support_script.h"

#include <fmt/format.h>

#include "model/secret_columns.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/script_sql.h"
#include "platform/text.h"
#include "shell/error_handlers.h"

namespace tandrel {
namespace {

using Stopwatch = std::chrono::steady_clock;

// Half the range of a byte, so that scrambling and unscrambling are the same step.
constexpr int kScramblingDistance = 128;

std::string DecryptScript(std::string text) {
  for (char& byte : text) byte = static_cast<char>(byte + kScramblingDistance);
  return text;
}

// Empty when either marker is missing.
std::string Section(std::string_view text, std::string_view name) {
  constexpr std::string_view kWhiteSpace = " \t\r\n";
  const std::string opening = fmt::format("*<{}>*", name);
  const size_t start = text.find(opening);
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start + opening.size());

  const size_t end = text.find(fmt::format("*<{}END>*", name));
  if (end == std::string_view::npos) return {};
  text = text.substr(0, end);
  text = text.substr(0, text.find_last_not_of(kWhiteSpace) + 1);
  return std::string(text.substr(std::min(text.find_first_not_of(kWhiteSpace), text.size())));
}

std::string OnlyText(const ScriptArguments& arguments) {
  if (arguments.size() != 1 || !std::holds_alternative<std::string>(arguments[0])) {
    throw Error(ErrorNumber::kInvalidArgument, "This function takes one text.");
  }
  return std::get<std::string>(arguments[0]);
}

struct ToResult {
  ScriptResult operator()(std::monostate) const { return true; }
  ScriptResult operator()(bool succeeded) const { return succeeded; }
  ScriptResult operator()(const auto& text_or_number) const { return fmt::format("{}", text_or_number); }
};

// One run of a script. Its changes are one transaction, which begins with the first of them. No box may be open
// while that locks the database, so from then on notices wait for the end and questions are refused.
class ScriptRun {
 public:
  ScriptRun(const Installation& installation, ScriptLimits limits)
      : installation_(installation),
        program_(installation.OpenProgramDatabase()),
        deadline_(Stopwatch::now() + limits.time),
        sandbox_{.functions = {{"Query", [this](const auto& arguments) { return sql_.Query(arguments); }},
                               {"Execute", std::bind_front(&ScriptRun::Execute, this)},
                               {"Setting", std::bind_front(&ScriptRun::Setting, this)},
                               {"Now", [this](const auto&) { return ScriptValue(installation_.clock.Now().Stored()); }},
                               {"Msg", std::bind_front(&ScriptRun::Msg, this)},
                               {"Ask", std::bind_front(&ScriptRun::Ask, this)}},
                 .memory_limit = limits.memory,
                 .out_of_time = [this] { return Stopwatch::now() > deadline_; }},
        sql_(program_, IsSecretColumn, sandbox_) {}

  ScriptResult Run(const std::string& code) {
    const ScriptResult result = std::visit(ToResult(), RunScript(code, sandbox_));
    if (changes_ && result != ScriptResult(false)) changes_->Commit();
    changes_.reset();
    if (!held_notices_.empty()) Show(held_notices_, MB_INFO, MB_NOTE);
    return result;
  }

 private:
  ScriptValue Execute(const ScriptArguments& arguments) {
    if (!changes_) changes_.emplace(program_);
    return sql_.Execute(arguments);
  }

  ScriptValue Setting(const ScriptArguments& arguments) {
    const std::string name = OnlyText(arguments);
    const Table settings(program_, Settings::kTable);
    const std::string& column = settings.layout()[settings.layout().IndexOf(name)].name;
    const auto rows =
        sql_.Query({fmt::format("SELECT {} FROM System WHERE AppName = ?", Quoted(column)), std::string(kAppName)});
    return rows.empty() ? ScriptValue() : rows[0][0].second;
  }

  ScriptValue Msg(const ScriptArguments& arguments) {
    const std::string text = OnlyText(arguments);
    if (!changes_) {
      Show(text, MB_INFO, MB_NOTE);
    } else if (held_notices_.size() + text.size() < kMostHeldText) {
      held_notices_ += held_notices_.empty() ? text : "\n" + text;
    } else {
      throw Error(ErrorNumber::kInvalidArgument, "The script's notices do not fit in a box.");
    }
    return {};
  }

  ScriptValue Ask(const ScriptArguments& arguments) {
    if (changes_) throw Error(ErrorNumber::kInvalidArgument, "A script must ask before its first change.");
    return Show(OnlyText(arguments), MB_YN_N, MB_CONF) == IDYES;
  }

  Answer Show(const std::string& text, int style, std::string_view title) {
    const auto opened = Stopwatch::now();
    const Answer answer = installation_.person.Msg(text, style, title);
    deadline_ += Stopwatch::now() - opened;
    return answer;
  }

  static constexpr size_t kMostHeldText = 10'000;

  const Installation& installation_;
  Database program_;
  std::optional<Transaction> changes_;
  std::string held_notices_;
  Stopwatch::time_point deadline_;
  ScriptSandbox sandbox_;
  ScriptSql sql_;
};

}  // namespace

ImpScript::ImpScript(const Installation& installation, const std::string& file, ScriptLimits limits)
    : installation_(installation), limits_(limits) {
  const std::string text = DecryptScript(ReadFile(file));
  run_once_ = Upper(Section(text, "RUNONCE")) == "YES";
  password_ = Section(text, "PASSWORD");
  code_ = Section(text, "CODE");
}

ScriptResult ImpScript::ExecuteScript(std::string_view password) const {
  if (PasswordProtected() && !PasswordMatches(password_, password)) return false;
  try {
    return ScriptRun(installation_, limits_).Run(code_);
  } catch (const std::exception& error) {
    ReportFailure(installation_, error, "ExecuteScript");
    return false;
  }
}

}  // namespace tandrel
