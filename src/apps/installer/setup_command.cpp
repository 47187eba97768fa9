/*
 * Turns the words of the command line into one call of a function from a table. RunSetupCommand
 * picks the command by the first word, Parse checks the rest against the options which that
 * command lists, and the chosen function does the work and returns the text to show. Parse refuses
 * a command line that lacks a required option, so the functions read those with at() and need no
 * check of their own.
 */
#include "apps/installer/setup_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "apps/installer/install.h"
#include "apps/installer/sample.h"
#include "apps/installer/sample_progress.h"
#include "model/packhouse.h"
#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {
namespace {

struct Arguments {
  std::string folder;
  std::map<std::string, std::string> options;
};

struct Command {
  std::string_view name;
  std::string_view usage;
  // Options are named with their dashes, and each takes exactly one value. There are no bare
  // switches.
  std::vector<std::string> required;
  std::vector<std::string> optional;
  std::string (*run)(const Arguments&);
};

// Gives nothing when the option is absent, so that each caller decides what that means: RunSample
// falls back on kSamplePort, and RunInstall passes the absence on.
std::optional<int> Port(const Arguments& arguments) {
  const auto given = arguments.options.find("--port");
  if (given == arguments.options.end()) return std::nullopt;
  // Text that is not a number becomes 0, which the range check below refuses with the same message
  // as a port that is out of range.
  const int64_t port = ParseInteger(given->second).value_or(0);
  if (port < 1 || port > 65535) throw Error(ErrorNumber::kInvalidArgument, "The port must be from 1 to 65535.");
  return port;
}

std::string RunInstall(const Arguments& arguments) {
  Install({.folder = arguments.folder,
           .system_id = arguments.options.at("--system-id"),
           .name = arguments.options.at("--name"),
           .port = Port(arguments)});
  return fmt::format("Installed in {}. Start tandrel in that folder.", arguments.folder);
}

std::string RunPackhouse(const Arguments& arguments) {
  CreatePackhouse(arguments.folder, arguments.options.at("--system-id"));
  return fmt::format("Made {}.", PackhouseFile(arguments.folder));
}

std::string RunSample(const Arguments& arguments) {
  CreateSample(arguments.folder, Port(arguments).value_or(kSamplePort));
  const std::string head_office = kSampleHeadOffice.InstallationFolder(arguments.folder);
  return fmt::format("Made the sample. Start tandrel-ws {0}WebService, then tandrel in {0} and in {1}.", head_office,
                     kSampleCoolstore.InstallationFolder(arguments.folder));
}

// Refuses until the work is done, so that a script can wait for it.
std::string RunSampleResult(const Arguments& arguments) {
  const SampleProgress progress = ReadSampleProgress(arguments.folder);
  if (progress.pending.empty()) return progress.arrived + "The sample's work is done.";
  // The program's main turns this into exit status 1, which a waiting script can test.
  throw Error(ErrorNumber::kThrownText, fmt::format("Still under way: {}.", fmt::join(progress.pending, ", ")));
}

// The usage texts are written by hand, so a change to an option must be made both there and in the
// lists beside it, which are what Parse goes by.
const Command kCommands[] = {
    {"install", "DIR --system-id ID --name NAME [--port N]", {"--system-id", "--name"}, {"--port"}, RunInstall},
    {"packhouse", "DIR --system-id ID", {"--system-id"}, {}, RunPackhouse},
    {"sample", "DIR [--port N]", {}, {"--port"}, RunSample},
    {"sample-result", "DIR", {}, {}, RunSampleResult},
};

std::string Usage(std::span<const Command> commands) {
  std::vector<std::string> forms;
  for (const Command& command : commands) forms.push_back(fmt::format("{} {}", command.name, command.usage));
  return fmt::format("Usage: tandrel-setup {}", fmt::join(forms, " | "));
}

Arguments Parse(const Command& command, std::span<const std::string> words) {
  // A refusal shows the usage of the command at hand, not of the whole table.
  const auto refusal = [&](const std::string& reason) {
    return Error(ErrorNumber::kInvalidArgument, reason + " " + Usage({&command, 1}));
  };
  Arguments arguments;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (std::ranges::count(command.required, word) + std::ranges::count(command.optional, word) > 0) {
      // Steps on to the value, so the loop does not see it as a word of its own. The value is
      // taken as it stands, even if it begins with a dash.
      if (++i == words.size()) throw refusal(word + " needs a value.");
      if (!arguments.options.emplace(word, words[i]).second) throw refusal(word + " is given twice.");
    } else if (arguments.folder.empty() && !word.starts_with('-')) {
      // Only the first plain word becomes the folder. A second one falls through to the refusal
      // below.
      arguments.folder = word;
    } else {
      throw refusal(word + " is not expected.");
    }
  }
  // A folder of nothing but blanks counts as missing too.
  if (Trim(arguments.folder).empty()) throw refusal("The folder is missing.");
  for (const std::string& option : command.required) {
    if (!arguments.options.contains(option)) throw refusal(option + " is missing.");
  }
  return arguments;
}

}  // namespace

std::string RunSetupCommand(const std::vector<std::string>& words) {
  const std::string name = words.empty() ? "" : words[0];
  if (name == "--help") return Usage(kCommands);
  // Without any words the name is empty and matches no command, which leads to the full usage. A
  // match therefore means that there is a first word for subspan(1) to skip.
  const auto command = std::ranges::find(kCommands, name, &Command::name);
  if (command == std::end(kCommands)) throw Error(ErrorNumber::kInvalidArgument, Usage(kCommands));
  return command->run(Parse(*command, std::span(words).subspan(1)));
}

}  // namespace tandrel
