// Brings the setup of the previous season's installation into this one.
//
// The previous season is only read. Of its columns, those that this season has too are copied, and its passwords are
// sealed again with this season's key. The cause of a failure goes to the error log.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/secret_columns.h"
#include "platform/fields.h"
#include "shell/installation.h"

namespace tandrel {

struct SetupTable {
  std::string_view name;
  std::string_view key;
  void (*adjust)(Fields& copied) = nullptr;
};

std::span<const SetupTable> SetupTables();

// "2017" in the season of 2018.
std::string LastYear();

// Replaces each number in the path's folder names that is the year `from`, in full or as its last two digits. The
// computer that a share is on, by name or address, stays as it is.
std::string MapYear(std::string_view path, std::string_view from, std::string_view to);

class SeasonCopy {
 public:
  // The previous season's data folder, as typed.
  SeasonCopy(const Installation& installation, std::string_view folder);

  bool FindsDatabase() const;

  // Adds the rows whose keys this season lacks, and takes over the supervisor. A row that fails is left out alone.
  // False when any did.
  bool CopyTables(const std::vector<SetupTable>& tables) const;
  // Overwrites the settings record but for its version stamps. False, having changed nothing, when that failed.
  bool CopySettings() const;

 private:
  bool CopyTable(const SetupTable& setup) const;
  void CopyRow(const SetupTable& setup, const Row& row, const Table& target) const;
  Fields CarriedOver(const Row& row, const Table& target) const;
  std::string Protected(const std::string& stored, const SecretColumn& column) const;
  Database OpenPrevious() const;
  bool Succeeds(const std::function<void()>& step) const;

  const Installation& installation_;
  std::string folder_;
};

}  // namespace tandrel
