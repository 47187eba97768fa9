// Purging, packing and reindexing the tables of the program database, each under exclusive use.
#pragma once

#include <string>
#include <vector>

#include "model/catalogue.h"
#include "shell/installation.h"

namespace tandrel {

// The tables that the tools offer, by name.
std::vector<TablesRow> ReadCatalogue(Database& program);

enum class Upkeep {
  kPurge,  // does what the catalogue says to the rows, then packs
  kPack,   // gives back the room of deleted rows and rebuilds the indexes
  kMemo,   // only gives back the room
  kReindex,
};

// A table that someone has open, or that fails, is reported as an error and left as it was; the others go on.
struct UpkeepResult {
  std::vector<std::string> not_processed;
  std::vector<std::string> not_packed;  // all else was done to these

  // The closing message.
  std::string Text() const;
};

UpkeepResult ProcessTables(const Installation& installation, Database& program, Upkeep upkeep,
                           const std::vector<TablesRow>& tables);

// The tables and their memos share one file, so it is packed as a whole. Call it outside any transaction.
void PackDatabase(Database& program);

}  // namespace tandrel
