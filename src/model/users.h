// The people and computers that use an installation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/record.h"

namespace tandrel {

// The built-in user, who is logged in whenever there is no logon dialog.
inline constexpr std::string_view kSupervisor = "SUPERVISOR";
inline constexpr int64_t kSupervisorLevel = 9;

struct UserRow {
  TANDREL_TABLE(UserRow, "User");
  TANDREL_FIELD(std::string, UserName);  // upper case
  TANDREL_FIELD(std::string, FullName);
  TANDREL_FIELD(std::string, Password);  // hashed
  TANDREL_FIELD(int64_t, AccessLevel);
  TANDREL_FIELD(int64_t, AccessFlags);  // one bit a right
  TANDREL_FIELD(bool, ConfirmExit);
  TANDREL_FIELD(bool, AskForPrinters);
  TANDREL_FIELD(bool, Use600800);
  TANDREL_FIELD(std::string, Resolution);
};

// A computer that has run the program.
struct CompIDRow {
  TANDREL_TABLE(CompIDRow, "CompID");
  TANDREL_FIELD(std::string, Computer);
  TANDREL_FIELD(int64_t, ComputerID);  // counted from 100
  TANDREL_FIELD(std::string, LastUser);
  TANDREL_FIELD(std::string, ReportPrinter);
  TANDREL_FIELD(std::string, ChartPrinter);
  TANDREL_FIELD(std::string, EdiClientPath);
  TANDREL_FIELD(std::string, EdiClientProfile);
};

}  // namespace tandrel
