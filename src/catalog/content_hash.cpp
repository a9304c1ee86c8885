#include "catalog/content_hash.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/descriptor_io.h"

namespace korvane::catalog {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// Little-endian loads, as the algorithm is defined; this build targets little-endian machines.
static_assert(std::endian::native == std::endian::little);

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t value;
  std::memcpy(&value, p, 8);
  return value;
}

std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}

std::uint64_t Round(std::uint64_t acc, std::uint64_t input) {
  return std::rotl(acc + input * kPrime2, 31) * kPrime1;
}

std::uint64_t Merge(std::uint64_t acc, std::uint64_t lane) {
  return (acc ^ Round(0, lane)) * kPrime1 + kPrime4;
}

}  // namespace

void ContentHasher::Update(std::span<const std::uint8_t> bytes) {
  if (!started_) {
    lanes_[0] = kPrime1 + kPrime2;
    lanes_[1] = kPrime2;
    lanes_[2] = 0;
    lanes_[3] = 0 - kPrime1;
    started_ = true;
  }
  // An empty span may hold no pointer at all, which memcpy must never be given.
  if (bytes.empty()) return;
  total_ += bytes.size();
  // The lanes in locals: stored through `this`, they would go to memory on every stripe, as
  // the bytes read may alias them.
  std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  const auto stripe = [&a, &b, &c, &d](const std::uint8_t* p) {
    a = Round(a, Load64(p));
    b = Round(b, Load64(p + 8));
    c = Round(c, Load64(p + 16));
    d = Round(d, Load64(p + 24));
  };
  const std::uint8_t* p = bytes.data();
  const std::uint8_t* const end = p + bytes.size();
  if (tail_size_ > 0) {
    const std::size_t take = std::min<std::size_t>(32 - tail_size_, bytes.size());
    std::memcpy(tail_ + tail_size_, p, take);
    tail_size_ += take;
    p += take;
    if (tail_size_ < 32) return;
    stripe(tail_);
    tail_size_ = 0;
  }
  for (; end - p >= 32; p += 32) stripe(p);
  lanes_[0] = a;
  lanes_[1] = b;
  lanes_[2] = c;
  lanes_[3] = d;
  std::memcpy(tail_, p, static_cast<std::size_t>(end - p));
  tail_size_ = static_cast<std::size_t>(end - p);
}

std::uint64_t ContentHasher::Final() const {
  std::uint64_t hash = kPrime5;
  if (total_ >= 32) {
    const std::uint64_t* v = lanes_;
    hash = std::rotl(v[0], 1) + std::rotl(v[1], 7) + std::rotl(v[2], 12) + std::rotl(v[3], 18);
    hash = Merge(Merge(Merge(Merge(hash, v[0]), v[1]), v[2]), v[3]);
  }
  hash += total_;
  const std::uint8_t* p = tail_;
  const std::uint8_t* const end = tail_ + tail_size_;
  for (; end - p >= 8; p += 8) hash = std::rotl(hash ^ Round(0, Load64(p)), 27) * kPrime1 + kPrime4;
  if (end - p >= 4) {
    hash = std::rotl(hash ^ (Load32(p) * kPrime1), 23) * kPrime2 + kPrime3;
    p += 4;
  }
  for (; p < end; ++p) hash = std::rotl(hash ^ (*p * kPrime5), 11) * kPrime1;
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

std::uint64_t ContentHash(std::span<const std::uint8_t> bytes) {
  ContentHasher hasher;
  hasher.Update(bytes);
  return hasher.Final();
}

std::optional<std::uint64_t> HashOfDescriptor(int fd) {
  thread_local std::vector<std::uint8_t> block(std::size_t{256} << 10);
  ContentHasher hasher;
  for (;;) {
    const ReadResult read = ReadUpTo(fd, block);
    if (!read.ok) return std::nullopt;
    hasher.Update(std::span(block).first(read.bytes));
    if (read.bytes < block.size()) return hasher.Final();
  }
}

std::string HashText(std::uint64_t hash) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kDigits[hash & 15];
  return text;
}

}  // namespace korvane::catalog
