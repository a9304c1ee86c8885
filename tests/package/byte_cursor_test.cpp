#include "package/byte_cursor.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace korvane::package {
namespace {

std::optional<std::int32_t> CompactIndexOf(const std::vector<std::uint8_t>& bytes,
                                           std::uint64_t* used = nullptr) {
  MemoryByteSource source(bytes);
  ByteCursor cursor(source, 0, bytes.size());
  try {
    const std::int32_t value = cursor.CompactIndex();
    if (used) *used = cursor.position();
    return value;
  } catch (const PackageError&) {
    return std::nullopt;
  }
}

TEST(ByteCursorTest, CompactIndexDecodesOneToFiveBytes) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::optional<std::int32_t> expected;
    std::uint64_t used;
  };
  const Case cases[] = {
      {"zero", {0x00}, 0, 1},
      {"minus one", {0x81}, -1, 1},
      {"minus zero", {0x80}, 0, 1},
      {"63", {0x3F}, 63, 1},
      {"64", {0x40, 0x01}, 64, 2},
      {"65536", {0x40, 0x80, 0x08}, 65536, 3},
      {"stops without a continuation bit", {0x41, 0x02, 0xFF}, 129, 2},
      {"four bytes", {0x7F, 0xFF, 0xFF, 0x7F}, (1 << 27) - 1, 4},
      {"fifth byte whole", {0x7F, 0xFF, 0xFF, 0xFF, 0x0F}, 0x7FFFFFFF, 5},
      {"negative five bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, -0x7FFFFFFF, 5},
      {"above 2^31-1", {0x40, 0x80, 0x80, 0x80, 0x10}, std::nullopt, 0},
      {"largest five-byte form", {0x7F, 0xFF, 0xFF, 0xFF, 0xFF}, std::nullopt, 0},
      {"truncated after first", {0x40}, std::nullopt, 0},
      {"truncated in the middle", {0x40, 0x80, 0x80}, std::nullopt, 0},
      {"empty", {}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint64_t used = 0;
    EXPECT_EQ(CompactIndexOf(c.bytes, &used), c.expected);
    if (c.expected) {
      EXPECT_EQ(used, c.used);
    }
  }
}

TEST(ByteCursorTest, FStringStripsTerminatorsAndRejectsLengthsThatDoNotFit) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"empty", {0x00}, ""},
      {"with its NUL", {0x03, 'a', 'b', 0x00}, "ab"},
      {"without a NUL", {0x02, 'a', 'b'}, "ab"},
      {"extra NULs", {0x04, 'a', 0x00, 0x00, 0x00}, "a"},
      {"utf-16", {0x83, 0xD6, 0x00, 'l', 0x00, 0x00, 0x00}, "\xC3\x96l"},
      {"utf-16 odd byte short", {0x82, 'a', 0x00, 'b'}, std::nullopt},
      {"longer than the data", {0x10, 'a', 'b'}, std::nullopt},
      {"huge", {0x7F, 0xFF, 0xFF, 0xFF, 0x07}, std::nullopt},
      {"huge utf-16", {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryByteSource source(c.bytes);
    ByteCursor cursor(source, 0, c.bytes.size());
    std::optional<std::string> text;
    try {
      text = cursor.FString();
    } catch (const PackageError&) {
    }
    EXPECT_EQ(text, c.expected);
  }
}

TEST(ByteCursorTest, LimitsHoldReadsInsideTheValueAndFetchOnlyTheRange) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  MemoryByteSource source(bytes);
  ByteCursor cursor(source, 2, 8, 4096);
  {
    ByteCursor::Limit limit(cursor, 4);
    EXPECT_EQ(cursor.U16(), 0x0403);
    EXPECT_THROW(cursor.U8(), PackageError);
  }
  EXPECT_EQ(cursor.U32(), 0x08070605u);
  EXPECT_THROW(cursor.U8(), PackageError);
  EXPECT_EQ(source.bytes_read(), 6u);  // the range, not the file
  EXPECT_THROW(ByteCursor(source, 4, 11), PackageError);
}

}  // namespace
}  // namespace korvane::package
