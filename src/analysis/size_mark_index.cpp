#include "analysis/size_mark_index.h"

#include <algorithm>
#include <cstring>
#include <utility>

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

// Counts of 0x40 and 0x80 in a few short stretches spread over the buffer.
std::pair<std::size_t, std::size_t> SampleCounts(ByteView bytes) {
  constexpr std::size_t kStretches = 64;
  constexpr std::size_t kStretch = 64;
  std::size_t count_40 = 0;
  std::size_t count_80 = 0;
  const std::size_t step = std::max<std::size_t>(bytes.size() / kStretches, kStretch);
  for (std::size_t start = 0; start < bytes.size(); start += step) {
    const std::size_t end = std::min(start + kStretch, bytes.size());
    for (std::size_t i = start; i < end; ++i) {
      count_40 += bytes[i] == 0x40;
      count_80 += bytes[i] == 0x80;
    }
  }
  return {count_40, count_80};
}

}  // namespace

SizeMarkIndex::SizeMarkIndex(ByteView bytes, std::size_t max_listed)
    : bytes_(bytes), max_listed_(max_listed) {
  Sweep();
}

// Every mark holds the pair 40 80. The sweep looks for the rarer of the two bytes with memchr
// (mid-grey raw pictures are full of 0x80), so dense runs of either do not slow it down.
void SizeMarkIndex::Sweep() {
  const std::uint8_t* data = bytes_.data();
  const std::size_t size = bytes_.size();
  const auto [count_40, count_80] = SampleCounts(bytes_);
  const bool look_for_80 = count_80 <= count_40;
  const std::uint8_t wanted = look_for_80 ? 0x80 : 0x40;
  const std::size_t offset = look_for_80 ? 1 : 0;  // index of the wanted byte in 40 80

  std::size_t from = offset;
  while (from < size) {
    const void* hit = std::memchr(data + from, wanted, size - from);
    if (hit == nullptr) break;
    const auto index = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    Note(index - offset + 1);
    if (listed_ >= max_listed_) {
      complete_before_ = static_cast<std::int64_t>(index - offset);
      return;
    }
    from = index + 1;
  }
  complete_before_ = static_cast<std::int64_t>(size) + 1;
}

// `index_of_80` is the 0-based index of the 0x80 of a possible 40 80 pair.
void SizeMarkIndex::Note(std::size_t index_of_80) {
  const std::size_t size = bytes_.size();
  if (index_of_80 + 1 >= size || bytes_[index_of_80 - 1] != 0x40 || bytes_[index_of_80] != 0x80) {
    return;
  }
  // The 0x40 sits at 0-based index_of_80 - 1, that is 1-based position index_of_80.
  const auto position = static_cast<std::int32_t>(index_of_80);
  switch (bytes_[index_of_80 + 1]) {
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
      if (index_of_80 < 2 || bytes_[index_of_80 - 2] != 0x00) return;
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
