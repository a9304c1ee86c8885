#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "platform/failure.h"

namespace korvane {

// Positions are 32-bit: the scan can use no more of a package than they reach, with room for
// the few bytes a step may add to a position. A larger package is loaded only that far.
inline constexpr std::size_t kMaxPackageBytes = std::numeric_limits<std::int32_t>::max() - 16;

// The whole map package held as bytes. The scan counts positions from 1; bytes() is indexed
// from 0. Move-only; the memory is released with the buffer.
class PackageBuffer {
 public:
  PackageBuffer() = default;
  ~PackageBuffer();
  PackageBuffer(PackageBuffer&& other) noexcept;
  PackageBuffer& operator=(PackageBuffer&& other) noexcept;
  PackageBuffer(const PackageBuffer&) = delete;
  PackageBuffer& operator=(const PackageBuffer&) = delete;

  // Reads the file, up to `limit` bytes, with pread: a file that shrinks while it is read
  // gives the bytes that were there (no mapping of the file, so no SIGBUS). A missing or
  // unreadable file gives an empty buffer; only memory that cannot be had fails the load. The
  // bytes go into `reuse`'s memory when it is large enough: its pages are already there, so a
  // run over many packages does not pay for fresh pages with each one.
  static Result<PackageBuffer> Load(const std::string& path, std::size_t limit = kMaxPackageBytes);
  static Result<PackageBuffer> Load(const std::string& path, std::size_t limit,
                                    PackageBuffer reuse);
  // A copy of the given bytes (tests and benchmarks).
  static PackageBuffer FromBytes(std::span<const std::uint8_t> bytes);

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  bool Allocate(std::size_t capacity);
  void Release();
  void SetSize(std::size_t size);

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The bytes at 1-based positions start to start + count - 1, fewer when the buffer ends
// earlier, none when start lies outside it.
inline std::span<const std::uint8_t> PackageSlice(const PackageBuffer& buffer, std::int32_t start,
                                                  std::size_t count) {
  if (start < 1 || static_cast<std::size_t>(start) > buffer.size()) return {};
  const std::size_t index = static_cast<std::size_t>(start) - 1;
  return buffer.bytes().subspan(index, std::min(count, buffer.size() - index));
}

}  // namespace korvane
