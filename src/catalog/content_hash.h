#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvane::catalog {

// XXH64 with seed 0 (the published xxHash 64-bit algorithm): four lanes of eight bytes at a
// time, so hashing keeps pace with reading a file from the page cache.
std::uint64_t ContentHash(std::span<const std::uint8_t> bytes);
inline std::uint64_t ContentHash(std::string_view text) {
  return ContentHash({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The same hash over bytes that come in pieces (a file read a block at a time): Update with each
// piece in order, then Final.
class ContentHasher {
 public:
  void Update(std::span<const std::uint8_t> bytes);
  std::uint64_t Final() const;

 private:
  std::uint64_t lanes_[4];
  bool started_ = false;
  std::uint8_t tail_[32] = {};  // bytes not yet a whole stripe
  std::size_t tail_size_ = 0;
  std::uint64_t total_ = 0;
};

// The hash of everything the descriptor reads from where it stands, a block at a time into a
// buffer per thread: a file of any size costs the same memory. Nothing on a read error.
std::optional<std::uint64_t> HashOfDescriptor(int fd);

// Sixteen lower-case hex digits.
std::string HashText(std::uint64_t hash);

}  // namespace korvane::catalog
