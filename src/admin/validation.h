// Checks the program database for damage, and compares its tables, columns and indexes with those of a new one.
#pragma once

#include <string>

#include "shell/installation.h"

namespace tandrel {

enum class Validation {
  kReported,  // The report has been written. It may well list faults.
  kInUse,
  kFailed,
};

// Needs the whole database to itself, and gives it back for shared use. It changes nothing in it.
Validation ValidateDatabase(Installation& installation);

std::string ValidationReportFile(const Installation& installation);

}  // namespace tandrel
