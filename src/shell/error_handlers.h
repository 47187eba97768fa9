// What a routine does with a failure that it has caught: the error log, the operator's box and, while replicating, an
// action message. The handlers write through a connection of their own, so call them once the failed step's
// transaction has ended. None of them throws.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "model/network.h"
#include "shell/installation.h"

namespace tandrel {

// Only logs the error, for a caller that tells the operator in words of its own.
void LogError(const Installation& installation, const std::exception& error, std::string_view routine) noexcept;

// Logs the error and shows it. A record in use is neither logged nor shown, but its step has failed all the same.
void GlobalError(const Installation& installation, const std::exception& error, std::string_view routine) noexcept;

// The same for a step whose end the operator is waiting for, who is therefore told of a record in use too.
void ReportFailure(const Installation& installation, const std::exception& error, std::string_view routine) noexcept;

// The link being served when an error occurs.
struct ErrorContext {
  std::string system_id;
  std::string site;
  SiteType site_type{};
  std::optional<int64_t> message_number;
};

// Adds an action message of type "ERROR". Unlike the handlers it throws when that fails.
void AddErrorMessage(Database& program, std::string_view subtype, std::string_view note, const ErrorContext& context,
                     DateTime now);

// The handler while replicating, which waits for nobody outside debug mode. Logs the error and, unless it is a record
// in use, tells the link's users with an action message. The caller sets its own error flag.
void RepSendError(const Installation& installation, const std::exception& error, std::string_view routine,
                  const ErrorContext& context) noexcept;

// Logs a diagnostic when the settings ask for its code. Without a message, the error number's own text is logged.
void DiagError(const Installation& installation, std::string_view code, std::string_view routine, int64_t line,
               int64_t number, std::string_view message = {}) noexcept;

// A thrown text as it stands; any other error as eight labelled lines.
std::string ErrorDetailText(const std::exception& error, std::string_view routine);

}  // namespace tandrel
