// The transport of manual transfer mode. At the sending site it stands in for the destination and keeps each group in
// a transfer archive; at the receiving site it gives the rows of such an archive back.
//
// An archive is a zip file whose comment is its key. Each group is a pair of members, as in 03_PCS_<key>.xml for its
// rows and 03_PCS_SETUP_<key>.xml for its setup records. PACKID groups, and those after a table's first, are numbered:
// 05_PACKID01, 02_TRANS02.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/action_msg.h"
#include "protocol/setup_records.h"
#include "protocol/transport_client.h"
#include "shell/installation.h"

namespace tandrel {

// Under an installation's data folder. Each ends in "/".
struct TransferFolders {
  explicit TransferFolders(const std::string& data_dir) : root(data_dir + "EDI/") {}

  // Creates those that are missing.
  void CheckDirStructure() const;

  std::string root;
  std::string work = root + "Work/";  // the members of the one archive being built or read
  std::string in = root + "In/";
  std::string out = root + "Out/";  // where the EDI client takes archives from
  std::string archive_in = root + "ArchiveIn/";
  std::string archive_out = root + "ArchiveOut/";
};

// One client builds one archive, or imports one.
class FileClient : public TransportClient {
 public:
  struct Group {
    std::string table;
    Cursor rows;
  };
  // What an archive says of the transfer as a whole.
  struct CsRefPair {
    SetupRecords setup;
    Row reference;
  };

  explicit FileClient(const Installation& installation);

  // Begins the archive of an outgoing transfer and returns its key. Throws when the folders cannot be made.
  std::string ArchiveInitialise(const ActionMsgRow& task);
  // Throws when the pair cannot be written, since return records have no room to say why.
  std::string Receivexml(std::string_view setup_xml, std::string_view data_xml) override;
  // An import begins with the CSREF pair.
  bool CanBeImported() const { return groups_written_.contains("CSREF"); }
  // True once an archive with every group is safely in the out folder. Otherwise the operator has been told.
  [[nodiscard]] bool ArchiveFinalise();

  // Unpacks the archive into the emptied work folder. When it cannot, the operator has been told.
  [[nodiscard]] bool ImportInitialise(const std::filesystem::path& archive);
  // Reads every group for the three below. Throws when one is damaged or missing.
  void ReadImport();
  const std::vector<Group>& groups() const { return groups_; }
  // The pair that bears the archive's key.
  std::optional<CsRefPair> FindCsRefPair() const;
  // All rows of the table; of PACKID, those of the pallet. Empty when the archive has none.
  Cursor ImportData(std::string_view table, std::string_view pallet) const;
  // Removes what was unpacked.
  void ImportFinalise() const;
  // Removes the archive from where it was only once its copy is safe. Throws when either fails.
  void MoveToArchiveIn() const;

 private:
  void WritePair(std::string_view table, std::string_view setup_xml, std::string_view data_xml);
  // False when something could not be removed.
  bool EmptyWorkFolder() const;
  void TellFailure(std::string_view what, std::string_view file, const std::exception& error,
                   std::string_view consequence) const;

  const Installation& installation_;
  TransferFolders folders_;
  std::string key_;

  std::string archive_name_;
  std::map<std::string, int, std::less<>> groups_written_;  // by table
  std::vector<std::string> members_;

  std::filesystem::path imported_;
  std::vector<Group> groups_;
};

}  // namespace tandrel
