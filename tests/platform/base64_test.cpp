/*
 * Checks Base64Encode against the padded standard form, and Base64Decode as its inverse and on
 * looser or malformed text, which it answers with an empty optional.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(Base64, WritesAndReadsTheStandardForm) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {{"\xFB\xFF\0\xFE", 4}, "+/8A/g=="},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Base64Encode(bytes), text);
    EXPECT_EQ(Base64Decode(text), bytes);
  }
}

TEST(Base64, ReadsWrappedAndUnpaddedText) {
  EXPECT_EQ(Base64Decode(" Zm\r\n9vYg==\r\n"), "foob");
  EXPECT_EQ(Base64Decode("Zm9vYmE"), "fooba");
}

TEST(Base64, RefusesOtherText) {
  // "Zm9vY" leaves one character after a group of four: 6 bits, too few for a byte.
  for (const char* text : {"<xml/>", "Zm9vY", "Zg==Zg==", "Zm9\xC3"})
    EXPECT_EQ(Base64Decode(text), std::nullopt) << text;
}

}  // namespace
}  // namespace tandrel
