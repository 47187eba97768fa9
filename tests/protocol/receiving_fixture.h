// A head office, HO01, that is handed messages from the coolstore CS01.
#pragma once

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <map>

#include "model/logs.h"
#include "platform/cursor_xml.h"
#include "protocol/return_records.h"
#include "protocol/server_save_rep.h"
#include "protocol/setup_records.h"
#include "shell/version.h"
#include "support/test_installation.h"

namespace tandrel {

class ReceivingTest : public testing::Test {
 protected:
  // The setup records in which a message differs from a LAN group of PCS rows.
  using Setup = std::map<std::string, std::string>;
  using Lines = std::vector<std::string>;

  ReceivingTest() {
    world.ChangeSettings([&](Settings& settings) {
      settings.WebServicePassword = world.installation.Key().Seal("SECRET");
      settings.WebServiceStatus = WebServiceStatus::kActive;
    });
  }

  static std::string SetupXml(Setup setup) {
    setup.insert({{"TYPE", "REPDATA"},
                  {"SENDMETHOD", "LAN"},
                  {"QZVERSION", std::string(kAppVersion)},
                  {"QZPASSWORD", "SECRET"},
                  {"SYSTEMID", "CS01"},
                  {"DESTSYSID", "HO01"},
                  {"SITEID", "CS01-TEPU"},
                  {"SITE", "TEPU"},
                  {"DATAVER", std::string(kDataVersion)},
                  {"REPTABLE", "PCS"},
                  {"REPDEL", "NO"},
                  {"MSGNO", "77"},
                  {"GROUPNO", "3"}});
    std::vector<SetupRecords::Record> records;
    for (const auto& [name, value] : setup) records.push_back({name, value});
    return SetupRecords("setup", records).ToXml(Schema::kWithout);
  }

  // Rows with the fields of the first, and without a schema, so that any value can travel.
  static std::string DataXml(const std::vector<Fields>& rows) {
    std::vector<Column> columns;
    for (const auto& field : rows.at(0)) columns.push_back({.name = field.name});
    Cursor cursor("rows", columns);
    for (const Fields& row : rows) {
      std::vector<Value> values;
      for (const Column& column : columns) values.push_back(*row.Find(column.name));
      cursor.Append(values);
    }
    return CursorToXml(cursor, "row", Schema::kWithout);
  }

  Reply Call(const Setup& setup, std::string_view data_xml = {}, Arrival arrival = Arrival::kInProcess) {
    return ReadReply(ServerSaveRep(SetupXml(setup), data_xml, {world.clock, world.installation.data_dir, arrival}));
  }
  Reply CallByWeb(Setup setup, std::string_view data_xml = {}) {
    setup.insert({"SENDMETHOD", "WEBSERVICE"});
    return Call(setup, data_xml, Arrival::kWebService);
  }
  Reply Send(const std::string& table, const std::vector<Fields>& rows) {
    return Call({{"REPTABLE", table}}, DataXml(rows));
  }

  // Such as {"RECORD[CS01-1] Bad Save New", "STATUS SUCCESS"}.
  static Lines Records(const Reply& reply) {
    Lines lines;
    for (const auto& [type, id, note] : reply.records.records()) {
      lines.push_back(fmt::format("{}{} {}", type, id.empty() ? "" : "[" + id + "]", note));
    }
    return lines;
  }
  // The status, then the rows processed, stored and rejected.
  static std::string Outcome(const Reply& reply) {
    const ReturnRecords& records = reply.records;
    return fmt::format("{} {}/{}/{}", records.Status(), records.Count("RECPRC"), records.Count("RECSAV"),
                       records.Count("RECBAD"));
  }
  // Each row's values of those columns, between blanks.
  static Lines Values(const Cursor& rows, const Lines& columns) {
    Lines lines;
    for (const Row& row : rows) {
      Lines values;
      for (const std::string& column : columns) values.push_back(row.Text(column));
      lines.push_back(fmt::to_string(fmt::join(values, " ")));
    }
    return lines;
  }
  Lines Stored(std::string_view table, const Lines& columns) { return Values(head_office.Rows(table), columns); }
  Lines Own(std::string_view table, const Lines& columns) {
    return Values(Table(world.program(), table).Select(), columns);
  }

  // Makes every such write fail, as in "INSERT ON PCS WHEN NEW.Pallet = 'BAD'". "ROLLBACK" loses the transaction too.
  void Break(Database& database, std::string_view write, std::string_view how = "ABORT") {
    database.ExecuteScript(
        fmt::format("CREATE TRIGGER broken{} BEFORE {} BEGIN SELECT RAISE({}, 'broken'); END", ++breaks_, write, how));
  }

  TestInstallation world;
  TestPackhouse& head_office = world.AddPackhouse("HO01");

 private:
  int breaks_ = 0;
};

}  // namespace tandrel
