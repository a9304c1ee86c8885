#include "analysis/size_mark_index.h"

#include <algorithm>
#include <cstring>

#include "analysis/byte_sample.h"

namespace korvane {

namespace {

constexpr std::uint8_t kMark64K[] = {0x40, 0x80, 0x08};
constexpr std::uint8_t kMark128K[] = {0x00, 0x40, 0x80, 0x10};
constexpr std::uint8_t kMark512K[] = {0x40, 0x80, 0x40};
constexpr std::uint8_t kMark256K[] = {0x40, 0x80, 0x20};

ByteView Pattern(SizeMark mark) {
  switch (mark) {
    case SizeMark::k64K:
      return kMark64K;
    case SizeMark::k128K:
      return kMark128K;
    case SizeMark::k512K:
      return kMark512K;
    case SizeMark::k256K:
      break;
  }
  return kMark256K;
}

// The sweep goes stretch by stretch; a stretch where the wanted byte turns up more often than
// once in 32 bytes on average is finished with memmem.
constexpr std::size_t kStretch = std::size_t{1} << 16;
constexpr std::size_t kDenseHits = kStretch / 32;

}  // namespace

SizeMarkIndex::SizeMarkIndex(ByteView bytes, std::size_t max_listed)
    : bytes_(bytes), max_listed_(max_listed) {
  Sweep();
}

// Every mark holds the pair 40 80. The sweep looks for the rarer of the two bytes with memchr
// (mid-grey raw pictures are full of 0x80). Where even that byte lies thick, memchr would stop
// at every other byte: the rest of that stretch is searched for the pair with memmem instead.
void SizeMarkIndex::Sweep() {
  const ByteSample sample(bytes_);
  const bool look_for_80 = sample.counts[0x80] <= sample.counts[0x40];
  const std::uint8_t wanted = look_for_80 ? 0x80 : 0x40;
  const std::size_t offset = look_for_80 ? 1 : 0;  // where the wanted byte sits in 40 80

  // `pair` is the 0-based index of a 40 of a possible pair; a pair needs a byte after it.
  const std::size_t pairs_end = bytes_.size() >= 2 ? bytes_.size() - 1 : 0;
  std::size_t pair = 0;
  while (pair < pairs_end) {
    const std::size_t stretch_end = std::min(pairs_end, pair + kStretch);
    pair = SweepStretch(pair, stretch_end, wanted, offset);
    if (listed_ >= max_listed_) {
      complete_before_ = static_cast<std::int64_t>(pair);
      return;
    }
  }
  complete_before_ = static_cast<std::int64_t>(bytes_.size()) + 1;
}

// Looks at the pairs from `pair` to `end`; returns where it stopped (early when the lists are
// full).
std::size_t SizeMarkIndex::SweepStretch(std::size_t pair, std::size_t end, std::uint8_t wanted,
                                        std::size_t offset) {
  const std::uint8_t* data = bytes_.data();
  for (std::size_t hits = 0; pair < end && listed_ < max_listed_; ++hits) {
    if (hits == kDenseHits) return SweepStretchForPairs(pair, end);
    const void* hit = std::memchr(data + pair + offset, wanted, end - pair);
    if (hit == nullptr) return end;
    const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data) - offset;
    Note(at);
    pair = at + 1;
  }
  return pair;
}

std::size_t SizeMarkIndex::SweepStretchForPairs(std::size_t pair, std::size_t end) {
  static constexpr std::uint8_t kPair[] = {0x40, 0x80};
  const std::uint8_t* data = bytes_.data();
  while (pair < end && listed_ < max_listed_) {
    const void* hit = ::memmem(data + pair, end - pair + 1, kPair, sizeof kPair);
    if (hit == nullptr) return end;
    const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    Note(at);
    pair = at + 1;
  }
  return pair;
}

// Lists the mark at the pair starting at 0-based `pair`, if it is one.
void SizeMarkIndex::Note(std::size_t pair) {
  const std::size_t size = bytes_.size();
  if (pair + 2 >= size || bytes_[pair] != 0x40 || bytes_[pair + 1] != 0x80) return;
  const auto position = static_cast<std::int32_t>(pair + 1);  // 1-based, of the 40
  switch (bytes_[pair + 2]) {
    case 0x08:
      positions_[static_cast<int>(SizeMark::k64K)].push_back(position);
      break;
    case 0x40:
      positions_[static_cast<int>(SizeMark::k512K)].push_back(position);
      break;
    case 0x20:
      positions_[static_cast<int>(SizeMark::k256K)].push_back(position);
      break;
    case 0x10:
      if (pair < 1 || bytes_[pair - 1] != 0x00) return;
      positions_[static_cast<int>(SizeMark::k128K)].push_back(position - 1);
      break;
    default:
      return;
  }
  ++listed_;
}

std::int32_t SizeMarkIndex::Find(SizeMark mark, std::int64_t from) const {
  if (from < 1) from = 1;
  if (from < complete_before_) {
    const auto& list = positions_[static_cast<int>(mark)];
    const auto it = std::lower_bound(list.begin(), list.end(), from);
    if (it != list.end() && *it < complete_before_) return *it;
  }
  return FindForward(bytes_, Pattern(mark), std::max(from, complete_before_));
}

}  // namespace korvane
