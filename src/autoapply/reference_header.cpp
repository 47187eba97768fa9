/*
 * Names the day, finds or makes the header row for a site and kind on that day, and starts
 * transactions that refer to it. DayReference comes first, as its text is part of the header's
 * key. BeginTrans then copies from the stored header, so the note in a transaction is the one the
 * header was made with, even if a later call passed another.
 */
#include "autoapply/reference_header.h"

#include <fmt/format.h>

#include "platform/text.h"
#include "shell/iso_date.h"

namespace tandrel {

DayReference::DayReference(Date today, int64_t registered_number) : iso(ISODate(today)) {
  constexpr size_t kDigits = 3;
  const std::string number = AST(registered_number);
  // Number 5123 gives "123", and 42 is filled up to "420".
  reference = ISODate(today, 0) +
              (number.size() > kDigits ? number.substr(number.size() - kDigits) : PadRight(number, kDigits, '0'));
  // Week 5, day 3 turns "053123" into "953123". No ISO week begins with 9, so this cannot meet
  // another week's reference.
  if (reference.front() == '0') reference.front() = '9';
}

Row SetupCSRef(const SiteWork& work, const DayReference& day, HeaderKind kind, const Row& first_line,
               std::string_view note) {
  const std::string site = first_line.Text("Site");
  // The coolstore is not part of the key, so the header keeps that of the line for which it was
  // made.
  const std::string id = fmt::format("{:4}-{}-{}-{}", site, ToText(kind.type), kind.event, day.reference);
  const auto find = [&] { return work.table("CSRef").Find("WHERE CSRefID = ? ORDER BY rowid", id); };

  Transaction transaction(work.packhouse);
  if (const auto header = find()) return *header;
  work.InsertNumbered("CSRef",
                      TimeStamps(work.clock())
                          .Set({{"CSRefID", id},
                                {"Reference", day.reference},
                                {"Site", site},
                                {"Coolstore", first_line.Text("Coolstore")},
                                {"Type", kind.type},
                                {"Event", kind.event},
                                {"ISO", day.iso},
                                {"CSRefNote", note}}),
                      "-");
  // Reading the row back gives the caller what was stored. Should it not be found, value() throws
  // before the commit.
  const Row header = find().value();
  transaction.Commit();
  return header;
}

PalletTrans BeginTrans(const SiteWork& work, const Row& header, const Row& line) {
  const auto& login = work.installation.login;
  PalletTrans trans(work, line);
  trans.fields.Set({{"HdrTransRef", header["CSRefID"]},
                    {"Reference", header["Reference"]},
                    {"ISO", header["ISO"]},
                    {"CSRefNote", header["CSRefNote"]},
                    {"UserName", login ? login->UserName : ""},
                    {"RepBatch", kWaiting}});
  return trans;
}

}  // namespace tandrel
