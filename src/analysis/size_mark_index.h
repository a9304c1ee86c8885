#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/byte_search.h"

namespace korvane {

// The size marks that open the screenshot data (and, for 128 K, close a raw 512 x 256 one).
enum class SizeMark : int {
  k64K = 0,   // 40 80 08
  k128K = 1,  // 00 40 80 10
  k512K = 2,  // 40 80 40
  k256K = 3,  // 40 80 20
};

// Every size mark of the buffer, found in one sweep. Each screenshot pass walks the whole
// buffer again for its own mark; answering from these lists makes that one sweep in all.
class SizeMarkIndex {
 public:
  // The lists stop growing at `max_listed` marks in all (16 MB by default, whatever the input).
  explicit SizeMarkIndex(ByteView bytes, std::size_t max_listed = std::size_t{1} << 22);

  // First position at or after `from` where `mark` begins, or 0.
  std::int32_t Find(SizeMark mark, std::int64_t from) const;

 private:
  void Sweep();
  std::size_t SweepStretch(std::size_t pair, std::size_t end, std::uint8_t wanted,
                           std::size_t offset);
  std::size_t SweepStretchForPairs(std::size_t pair, std::size_t end);
  void Note(std::size_t pair);

  ByteView bytes_;
  std::array<std::vector<std::int32_t>, 4> positions_;
  std::size_t max_listed_;
  std::size_t listed_ = 0;
  // The lists hold every mark that begins before this position. Inputs made of nothing but
  // marks stop the sweep early; beyond it the marks are searched for directly.
  std::int64_t complete_before_ = 0;
};

}  // namespace korvane
