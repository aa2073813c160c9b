/*
 * Runs parse_range_header over header values without the header's name and compares the inclusive
 * first and last offsets it returns, or nullopt. The table works against ten bytes; two further
 * tests take the totals 0 and 2^64-1.
 */
#include "bilibili_loopback/byte_ranges.h"

#include <gtest/gtest.h>

namespace kivo::loopback {
namespace {

struct RangeCase {
  const char* value;
  std::optional<ByteRange> expected;  // nullopt: unsatisfiable
};

// Against a total of 10 bytes (offsets 0 to 9).
const RangeCase kRangeCases[] = {
    {"bytes=0-4", ByteRange{0, 4}},
    {"bytes=0-0", ByteRange{0, 0}},
    {"bytes=9-9", ByteRange{9, 9}},
    {"bytes=5-", ByteRange{5, 9}},
    {"bytes=9-", ByteRange{9, 9}},
    {"bytes=10-", std::nullopt},
    {"bytes=3-100", ByteRange{3, 9}},
    {"bytes=0-18446744073709551615", ByteRange{0, 9}},
    {"bytes=0-18446744073709551616", std::nullopt},
    {"bytes=18446744073709551615-", std::nullopt},
    {"bytes=4-3", std::nullopt},
    {"bytes=-3", ByteRange{7, 9}},
    {"bytes=-10", ByteRange{0, 9}},
    {"bytes=-25", ByteRange{0, 9}},
    {"bytes=-18446744073709551615", ByteRange{0, 9}},
    {"bytes=-0", std::nullopt},
    {"bytes=-", std::nullopt},
    {"bytes=--3", std::nullopt},
    {"bytes=+2-+4", ByteRange{2, 4}},
    {"bytes=-+3", ByteRange{7, 9}},
    {"bytes=+-3", std::nullopt},
    {"bytes=++2-4", std::nullopt},
    {"bytes=007-8", ByteRange{7, 8}},
    {"bytes=0000000000000000000005-", ByteRange{5, 9}},
    {"bytes=1-2-3", std::nullopt},
    {"bytes=0-1,3-4", std::nullopt},
    {"bytes=0-4,", std::nullopt},
    {"bytes=0 - 4", std::nullopt},
    {"bytes =0-4", std::nullopt},
    {"Bytes=0-4", std::nullopt},
    {"items=0-4", std::nullopt},
    {"bytes=", std::nullopt},
    {"bytes=5", std::nullopt},
    {"", std::nullopt},
};

// A last offset past the end is cut, so 3-100 gives 3 to 9, but a first offset of 10 gives
// nullopt. A suffix of 25 gives all ten bytes.
TEST(ByteRanges, ParsesEveryFormAgainstTen) {
  for (const auto& c : kRangeCases) {
    EXPECT_EQ(parse_range_header(c.value, 10), c.expected) << c.value;
  }
}

// With a total of 0 there is no last offset to cut to, and total - 1 would wrap around.
TEST(ByteRanges, NothingIsSatisfiableOfAnEmptyResource) {
  for (const char* value : {"bytes=0-", "bytes=0-0", "bytes=-1", "bytes=-5"}) {
    EXPECT_EQ(parse_range_header(value, 0), std::nullopt) << value;
  }
}

// The last valid offset is total - 1, so even here 18446744073709551615 is one too far and comes
// back as 18446744073709551614.
TEST(ByteRanges, CutsTheLastOffsetOfAHugeResource) {
  const std::uint64_t max = 18446744073709551615ull;
  EXPECT_EQ(parse_range_header("bytes=0-18446744073709551615", max), (ByteRange{0, max - 1}));
}

}  // namespace
}  // namespace kivo::loopback
