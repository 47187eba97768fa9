// A head office with rows for every handler to find, the messages that a site would send it, and what must hold after
// any message at all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fuzz/folder_snapshot.h"
#include "protocol/setup_kinds.h"
#include "support/test_web_service.h"

namespace tandrel {

class FuzzedHeadOffice {
 public:
  struct Message {
    SetupRecords setup;
    std::string data;
  };

  FuzzedHeadOffice();

  TestInstallation& world() { return world_; }
  const TestWebService& service() const { return service_; }
  // Of every type, and for every table.
  const std::vector<Message>& messages() const { return messages_; }

  // Holds what a message did against its answer, and undoes it. Returns whether it was accepted.
  bool JudgeAnswer(std::string_view setup_xml, std::string_view answer);
  // The same after a call that has no business with a table other than the logs.
  void ExpectNothingStored();

 private:
  void AddDataMessages();
  void AddOwnRowMessages();
  void AddRequests();
  void Add(SetupRecords setup, const std::vector<SetupRecords::Record>& changes, std::string data = {});
  int64_t CountOwnRows();
  // Returns whether the packhouse database had changed.
  bool Restore();

  TestInstallation world_{"QZHO"};
  const std::string program_file_ = world_.installation.data_dir + kProgramDatabaseName;
  TestPackhouse& packhouse_ = world_.AddPackhouse("HO01");
  TestWebService service_{world_};
  Route route_;
  std::vector<Message> messages_;
  int64_t own_rows_ = 0;
  std::optional<FolderSnapshot> snapshot_;
};

}  // namespace tandrel
