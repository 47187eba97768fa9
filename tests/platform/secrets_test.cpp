/*
 * Checks password hashing and the sealing of values with a key kept in a file. NewKey creates the
 * key file and opens it, so a test can seal with one SecretKey object and unseal with another read
 * from the same file. The key files live in a TempFolder made by the test.
 */
#include "platform/secrets.h"

#include "platform/files.h"
#include "support/error_matchers.h"
#include "support/temp_folder.h"

namespace tandrel {
namespace {

SecretKey NewKey(const std::string& file) {
  SecretKey::Create(file);
  return SecretKey(file);
}

TEST(Secrets, HashIsSaltedAndMatchesWhateverTheCaseAndBlanks) {
  const std::string stored = HashPassword("kiwi 7");
  EXPECT_NE(stored, HashPassword("kiwi 7"));
  EXPECT_TRUE(PasswordMatches(stored, " KIWI 7 "));
  // Outer blanks and case are ignored, but an inner blank counts, so "kiwi7" fails against "kiwi
  // 7". The stored hash is no password either.
  for (const std::string& typed : {std::string("kiwi7"), std::string(), stored}) {
    EXPECT_FALSE(PasswordMatches(stored, typed)) << typed;
  }
}

TEST(Secrets, ClearPasswordOfAnEarlierVersionStillMatches) {
  EXPECT_TRUE(PasswordMatches("Kiwi  ", "kIWI"));
  EXPECT_FALSE(PasswordMatches("KIWI", "KIW"));
  EXPECT_TRUE(PasswordMatches(HashPassword(""), ""));
  EXPECT_FALSE(PasswordMatches("", "KIWI"));
}

TEST(Secrets, SealedValueOpensOnlyWholeAndWithItsOwnKey) {
  const TempFolder folder;
  const std::string stored = NewKey(folder / "own.key").Seal("Pässword ");
  const SecretKey key(folder / "own.key");

  EXPECT_EQ(key.Unseal(stored), "Pässword ");
  EXPECT_NE(key.Seal("Pässword "), stored);
  // Text that was never sealed comes back unchanged, so a clear value can be passed through
  // Unseal.
  EXPECT_EQ(key.Unseal("CLEAR"), "CLEAR");
  EXPECT_EQ(key.Seal(""), "");
  EXPECT_THAT([&] { key.Unseal(stored.substr(0, 20)); }, FailsWith(ErrorNumber::kCorruptFile));
  EXPECT_THAT([&] { NewKey(folder / "other.key").Unseal(stored); }, FailsWith(ErrorNumber::kCorruptFile, "other.key"));
}

TEST(Secrets, KeyFileIsPrivateAndNeverReplaced) {
  using std::filesystem::perms;
  const TempFolder folder;
  const std::string file = folder / "Tandrel.key";
  EXPECT_THAT([&] { SecretKey{file}; }, FailsWith(ErrorNumber::kFileMissing, file));

  const std::string stored = NewKey(file).Seal("KIWI");
  EXPECT_EQ(std::filesystem::status(file).permissions(), perms::owner_read | perms::owner_write);
  // Create refuses a file that exists. Had it written a new key, the value sealed above could no
  // longer be opened below.
  EXPECT_THAT([&] { SecretKey::Create(file); }, FailsWith(ErrorNumber::kFileAccess, file));
  EXPECT_EQ(SecretKey(file).Unseal(stored), "KIWI");

  WriteFile(file, "AAAA");
  EXPECT_THAT([&] { SecretKey{file}; }, FailsWith(ErrorNumber::kCorruptFile, file));
}

}  // namespace
}  // namespace tandrel
