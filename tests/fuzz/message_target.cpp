/*
 * Passes a setup XML and a data XML directly to ServerSaveRep, then has FuzzedHeadOffice judge the
 * answer and undo the effects. Before that, the data alone is read into a cursor, written and read
 * again.
 */
#include "fuzz/fuzz_target.h"
#include "fuzz/fuzzed_head_office.h"
#include "platform/error.h"
#include "platform/text.h"
#include "protocol/server_save_rep.h"

namespace tandrel {
namespace {

// What was read as a cursor must travel on unchanged.
void CheckRoundTrip(std::string_view xml) {
  Cursor read;
  try {
    read = XmlToCursor(xml);
  } catch (const Error& error) {
    return Promise(error.number() == ErrorNumber::kBadXml, "what is no cursor is bad XML");
  }
  // Outside the try, because XML that we wrote ourselves must be readable: an error here escapes
  // as a failure.
  const Cursor again = XmlToCursor(CursorToXml(read, "row"));
  // Names are compared in lower case, so a round trip may change their case but not the column's
  // type.
  const auto kind = [](const Column& column) { return std::pair(Lower(column.name), column.type); };
  Promise(std::ranges::equal(read.layout().columns(), again.layout().columns(), {}, kind, kind), "columns survive");
  Promise(read.size() == again.size(), "rows survive");
  for (size_t i = 0; i < read.size(); ++i) {
    Promise(std::ranges::equal(read[i].cells(), again[i].cells()), "values survive");
  }
}

class MessageTarget : public FuzzTarget {
 public:
  std::vector<std::string> Seeds() const override {
    std::vector<std::string> seeds;
    for (const auto& [setup, data] : head_office_.messages()) {
      seeds.push_back(setup.ToXml(Schema::kWithout) + kTextSeparator + data);
    }
    return seeds;
  }

  bool Feed(std::string_view input) override {
    const std::string_view setup = input.substr(0, input.find(kTextSeparator));
    // Skips the separator. Without one, setup is the whole input: for 10 bytes, min(11, 10) gives
    // empty data, where substr(11) would throw.
    const std::string_view data = input.substr(std::min(setup.size() + 1, input.size()));
    // Returns quietly on bad XML, so the receiving side gets that input too.
    CheckRoundTrip(data);
    const Installation& installation = head_office_.world().installation;
    return head_office_.JudgeAnswer(setup, ServerSaveRep(setup, data, {installation.clock, installation.data_dir}));
  }

 private:
  FuzzedHeadOffice head_office_;
};

}  // namespace

std::unique_ptr<FuzzTarget> MakeMessageTarget() { return std::make_unique<MessageTarget>(); }

}  // namespace tandrel
