// The end mark finder and the size mark index answer from what they remember; whatever the
// order of the questions, the answers must be those of a plain forward search.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "analysis/byte_search.h"
#include "analysis/forward_finder.h"
#include "analysis/size_mark_index.h"
#include "support/trace_text.h"

namespace korvane {
namespace {

// Bytes drawn from `alphabet`, so that the patterns occur often and in clusters.
std::vector<std::uint8_t> RandomBytes(std::mt19937& random, std::size_t size,
                                      const std::vector<std::uint8_t>& alphabet) {
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) byte = alphabet[pick(random)];
  return bytes;
}

// Questions as the passes ask them: runs that move forward, then a start from the top again,
// and now and then a start anywhere (also before 1 and past the end).
std::vector<std::int64_t> Questions(std::mt19937& random, std::int64_t size) {
  std::uniform_int_distribution<std::int64_t> anywhere(-3, size + 10);
  std::uniform_int_distribution<std::int64_t> step(0, 40);
  std::vector<std::int64_t> questions;
  for (int run = 0; run < 6; ++run) {
    std::int64_t from = run % 2 == 0 ? 1 : anywhere(random);
    for (int i = 0; i < 60 && from <= size + 10; ++i) {
      questions.push_back(from);
      from += step(random);
    }
    questions.push_back(anywhere(random));
  }
  return questions;
}

TEST(SearchMemoryTest, ForwardFinderAnswersLikeAPlainSearch) {
  std::mt19937 random(7);
  const std::vector<std::vector<std::uint8_t>> patterns = {
      {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}, {0x00, 0x02, 0x00, 0x00, 0x00, 0x01}, {0x01}};
  std::vector<std::uint8_t> every_byte(256);
  for (std::size_t i = 0; i < every_byte.size(); ++i) every_byte[i] = static_cast<std::uint8_t>(i);
  for (int round = 0; round < 200; ++round) {
    const auto& pattern = patterns[static_cast<std::size_t>(round) % patterns.size()];
    // Odd rounds: the pattern's bytes are rare, so the finder searches for its rarest byte.
    const bool rare = round % 2 == 1;
    auto bytes = RandomBytes(random, 50 + static_cast<std::size_t>(round) * 37,
                             rare ? every_byte : std::vector<std::uint8_t>{0, 1, 2});
    for (int copy = 0; rare && copy < 6; ++copy) {
      const std::size_t at = random() % (bytes.size() - pattern.size());
      std::copy(pattern.begin(), pattern.end(), bytes.begin() + static_cast<long>(at));
    }
    ForwardFinder finder(bytes, pattern);
    SCOPED_TRACE("round " + std::to_string(round) + ", pattern " + testing::HexBytes(pattern));
    for (const std::int64_t from : Questions(random, static_cast<std::int64_t>(bytes.size()))) {
      ASSERT_EQ(finder.Find(from), FindForward(bytes, pattern, from)) << "from " << from;
    }
  }
}

TEST(SearchMemoryTest, SizeMarkIndexAnswersLikeAPlainSearch) {
  struct MarkPattern {
    SizeMark mark;
    std::vector<std::uint8_t> bytes;
  };
  const MarkPattern marks[] = {
      {SizeMark::k64K, {0x40, 0x80, 0x08}},
      {SizeMark::k128K, {0x00, 0x40, 0x80, 0x10}},
      {SizeMark::k512K, {0x40, 0x80, 0x40}},
      {SizeMark::k256K, {0x40, 0x80, 0x20}},
  };
  // One alphabet is rich in 0x40, one in 0x80, so the sweep looks for either byte.
  const std::vector<std::vector<std::uint8_t>> alphabets = {
      {0x00, 0x40, 0x80, 0x08, 0x10, 0x20, 0x40, 0x40, 0x40},
      {0x00, 0x40, 0x80, 0x08, 0x10, 0x20, 0x80, 0x80, 0x80},
  };
  std::mt19937 random(11);
  for (int round = 0; round < 120; ++round) {
    const auto& alphabet = alphabets[static_cast<std::size_t>(round) % alphabets.size()];
    const auto bytes = RandomBytes(random, 20 + static_cast<std::size_t>(round) * 17, alphabet);
    // Some rounds stop listing early, so that the direct search beyond the lists answers too.
    const std::size_t max_listed = round % 3 == 0 ? static_cast<std::size_t>(round % 7) : 1000000;
    const SizeMarkIndex index(bytes, max_listed);
    for (const MarkPattern& mark : marks) {
      SCOPED_TRACE("round " + std::to_string(round) + ", mark " + testing::HexBytes(mark.bytes));
      for (const std::int64_t from : Questions(random, static_cast<std::int64_t>(bytes.size()))) {
        ASSERT_EQ(index.Find(mark.mark, from), FindForward(bytes, mark.bytes, from))
            << "from " << from;
      }
    }
  }
}

// Every occurrence, in order, as chained searches find them.
template <class FindFrom>
std::vector<std::int32_t> Chain(FindFrom find) {
  std::vector<std::int32_t> found;
  for (std::int32_t hit = find(1); hit != 0; hit = find(std::int64_t{hit} + 1)) {
    found.push_back(hit);
  }
  return found;
}

// Stretches thick with the byte a search looks for, where the sample does not see them.
TEST(SearchMemoryTest, ThickStretchesAnswerLikeAPlainSearch) {
  std::mt19937 random(5);
  std::vector<std::uint8_t> every_byte(256);
  for (std::size_t i = 0; i < every_byte.size(); ++i) every_byte[i] = static_cast<std::uint8_t>(i);
  auto bytes = RandomBytes(random, 640 * 1024, every_byte);
  const std::size_t step = bytes.size() / 64;  // the sample reads 64 bytes at each step
  const std::vector<std::uint8_t> end_mark = {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
  for (const std::size_t k : {5, 9, 30}) {
    const std::size_t start = k * step + 1000;
    std::fill(bytes.begin() + static_cast<long>(start),
              bytes.begin() + static_cast<long>(start + 8000),
              k == 5   ? 0x01
              : k == 9 ? 0x80
                       : 0x40);
    for (std::size_t at : {start + 2000, start + 7990, start + 8500}) {
      std::copy(end_mark.begin(), end_mark.end(), bytes.begin() + static_cast<long>(at));
      for (const std::uint8_t third : {0x08, 0x10, 0x20, 0x40}) {
        at += 300;
        bytes[at] = 0x00;
        bytes[at + 1] = 0x40;
        bytes[at + 2] = 0x80;
        bytes[at + 3] = third;
      }
    }
  }
  ForwardFinder finder(bytes, end_mark);
  EXPECT_EQ(Chain([&](std::int64_t from) { return finder.Find(from); }),
            Chain([&](std::int64_t from) { return FindForward(bytes, end_mark, from); }));
  const SizeMarkIndex index(bytes);
  const std::pair<SizeMark, std::vector<std::uint8_t>> marks[] = {
      {SizeMark::k64K, {0x40, 0x80, 0x08}},
      {SizeMark::k128K, {0x00, 0x40, 0x80, 0x10}},
      {SizeMark::k512K, {0x40, 0x80, 0x40}},
      {SizeMark::k256K, {0x40, 0x80, 0x20}},
  };
  for (const auto& [mark, pattern] : marks) {
    SCOPED_TRACE(testing::HexBytes(pattern));
    const auto listed = Chain([&](std::int64_t from) { return index.Find(mark, from); });
    EXPECT_EQ(listed, Chain([&](std::int64_t from) { return FindForward(bytes, pattern, from); }));
    EXPECT_GE(listed.size(), 9u);
  }
}

TEST(SearchMemoryTest, PlainSearchBounds) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 1, 2, 3};
  const std::vector<std::uint8_t> pattern = {2, 3};
  EXPECT_EQ(FindForward(bytes, pattern, -5), 2);
  EXPECT_EQ(FindForward(bytes, pattern, 3), 5);
  EXPECT_EQ(FindForward(bytes, pattern, 6), 0);  // only one byte left
  EXPECT_EQ(FindForward(bytes, pattern, 100), 0);
  EXPECT_EQ(FindBetween(bytes, pattern, 1, 5), 2);
  EXPECT_EQ(FindBetween(bytes, pattern, 3, 5), 0);  // the hit at 5 is not before 5
  EXPECT_EQ(FindForward({}, pattern, 1), 0);
  EXPECT_EQ(ByteAt(bytes, 0), -1);
  EXPECT_EQ(ByteAt(bytes, 6), 3);
  EXPECT_EQ(ByteAt(bytes, 7), -1);
}

}  // namespace
}  // namespace korvane
