/*
 * Checks the drop-files block, a 20-byte header followed by a zero-separated UTF-16 path list, and
 * the text conversions paths need. Blocks are compared with bytes built independently here, then
 * read back, and damaged copies must be refused. The last test covers the messages for invalid
 * UTF-8 and the replacement of text that cannot be converted.
 */
#include "platform/drop_files.h"

#include <gtest/gtest.h>

#include "core/text_codec.h"

namespace kivo::platform {
namespace {

// Unwraps the successful result. The check is non-fatal because gtest's fatal ones need a void
// function; on any other result std::get then throws and ends the test.
std::vector<std::uint8_t> block_of(const std::vector<std::string>& paths) {
  auto r = make_hdrop(paths);
  EXPECT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(r));
  return std::get<std::vector<std::uint8_t>>(r);
}

// The header and the list as little-endian UTF-16 units.
std::vector<std::uint8_t> expected_block(std::u16string list) {
  // The first four bytes give the offset of the list, 20, and byte 16 marks it as wide characters.
  std::vector<std::uint8_t> b = {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  for (char16_t u : list) {
    b.push_back(static_cast<std::uint8_t>(u & 0xFF));
    b.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return b;
}

TEST(DropFiles, BlockLayout) {
  using namespace std::string_literals;
  // Sizes are 20 header bytes plus two for each unit. The first case has 8 + 1 + 10 + 1 + 1 = 21
  // units, so 62 bytes. The s suffix keeps the zeros inside the literals.
  struct Case {
    std::vector<std::string> paths;
    std::u16string list;
    std::size_t size;
  } cases[] = {
      {{"C:\\a.drx", "D:\\b c.drx"}, u"C:\\a.drx\0D:\\b c.drx\0\0"s, 62},
      {{}, u"\0"s, 22},
      {{"/x"}, u"/x\0\0"s, 28},
      // Outside the BMP: a surrogate pair, two units.
      {{"/\U0001F600.drx"}, u"/\xD83D\xDE00.drx\0\0"s, 20 + 2 * 9},
      {{"/é/ü"}, u"/é/ü\0\0"s, 20 + 2 * 6},
      // Kept as given: no existence check, no separator change, no dedup.
      {{"rel/a", "rel/a", "C:/mixed\\sep"}, u"rel/a\0rel/a\0C:/mixed\\sep\0\0"s, 20 + 2 * 26},
      // Paths the list cannot carry are left out.
      {{"/a\0b"s, "/c"}, u"/c\0\0"s, 28},
      {{"", "/c"}, u"/c\0\0"s, 28},
  };
  for (const auto& c : cases) {
    const auto block = block_of(c.paths);
    EXPECT_EQ(block.size(), c.size) << c.paths.size();
    EXPECT_EQ(block, expected_block(c.list)) << c.paths.size();
  }
}

TEST(DropFiles, ReadsBackWhatWasWritten) {
  const std::vector<std::string> paths = {"/tmp/a b.drx", "/\U0001F600/ü", "rel"};
  EXPECT_EQ(read_drop_files(block_of(paths)), paths);
  EXPECT_EQ(read_drop_files(block_of({})), std::vector<std::string>{});

  auto truncated = block_of(paths);
  // Two bytes are one unit, so exactly the zero that closes the list is lost.
  truncated.pop_back();
  truncated.pop_back();
  EXPECT_EQ(read_drop_files(truncated), std::nullopt);  // no closing zero
  auto narrow = block_of(paths);
  narrow[16] = 0;
  EXPECT_EQ(read_drop_files(narrow), std::nullopt);
  auto outside = block_of(paths);
  // Moves the list offset to 255, beyond the end of this 68-byte block.
  outside[0] = 0xFF;
  EXPECT_EQ(read_drop_files(outside), std::nullopt);
  // One byte short of a full header.
  EXPECT_EQ(read_drop_files(std::vector<std::uint8_t>(19, 0)), std::nullopt);
}

TEST(TextCodec, Utf8FaultsNameTheirPlace) {
  // The length in a message covers the bytes that still formed a valid start: E2 82 before an "x"
  // counts as 2. A sequence cut off by the end of the input is reported as incomplete instead.
  struct Case {
    std::string bytes;
    const char* message;  // nullptr: valid
  } cases[] = {
      {"plain {\"json\"}", nullptr},
      {"\xC3\xA9\xF0\x9F\x98\x80", nullptr},
      {std::string("a\0b", 3), nullptr},
      {"ab\xFF", "invalid utf-8 sequence of 1 bytes from index 2"},
      {"\xC0\xAF", "invalid utf-8 sequence of 1 bytes from index 0"},      // overlong
      {"x\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 1"},  // surrogate
      {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // > U+10FFFF
      {"\xE2\x82x", "invalid utf-8 sequence of 2 bytes from index 0"},
      {"ok\xF0\x9F\x98", "incomplete utf-8 byte sequence from index 2"},
  };
  for (const auto& c : cases) {
    const std::span<const std::uint8_t> b(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                          c.bytes.size());
    const auto fault = check_utf8(b);
    if (!c.message) {
      // The message is only evaluated when the check fails, and then a fault is present.
      EXPECT_FALSE(fault) << fault->message();
    } else {
      ASSERT_TRUE(fault) << c.message;
      EXPECT_EQ(fault->message(), c.message);
    }
  }
  // Conversions replace what they cannot carry.
  EXPECT_EQ(utf8_to_utf16("a\xFF" "b"), u"a\uFFFDb");
  // Each surrogate without its partner becomes its own U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(utf16_to_utf8(u"a\xD800z\xDC00"), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kivo::platform
