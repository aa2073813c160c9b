/*
 * Checks decoding, trimming and cutting of UTF-8 text, mostly at the edges where bytes and
 * characters differ.
 */
#include "core/utf8_text.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(Utf8Text, LossyDecodeReplacesEachBadSequence) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain é", "plain é"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE2\x82", "\xEF\xBF\xBD"},                       // cut short: one replacement
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_utf8_lossy(c.in), c.out);
    // Text is valid exactly when lossy decoding leaves it unchanged.
    EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out);
  }
}

TEST(Utf8Text, TrimsUnicodeWhiteSpaceOnly) {
  // The inner space stays; only the ends are trimmed.
  EXPECT_EQ(trim_unicode_space("\u3000\u00A0 \t a b\r\n\u2029"), "a b");
  EXPECT_EQ(trim_unicode_space("\u200Bx\u200B"), "\u200Bx\u200B");  // zero width is not white space
  EXPECT_EQ(trim_unicode_space(" \n "), "");
}

TEST(Utf8Text, PrefixesEndOnCharacterBoundaries) {
  // The é fills bytes 2 and 3, so a limit of 3 bytes would split it and falls back to "ab", while
  // 3 characters take 4 bytes.
  const std::string s = "ab\xC3\xA9" "c";
  EXPECT_EQ(utf8_prefix_bytes(s, 3), "ab");
  EXPECT_EQ(utf8_prefix_bytes(s, 4), "ab\xC3\xA9");
  EXPECT_EQ(utf8_prefix_bytes(s, 99), s);
  EXPECT_EQ(utf8_prefix_chars(s, 3), "ab\xC3\xA9");
  EXPECT_EQ(utf8_prefix_chars(s, 9), s);
}

}  // namespace
}  // namespace kivo
