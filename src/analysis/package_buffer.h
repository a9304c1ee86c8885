#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace korvane {

// The whole map package held as bytes. Spec positions are 1-based; At(p) answers the byte at
// 1-based position p. Move-only; the memory is released with the buffer.
class PackageBuffer {
 public:
  PackageBuffer() = default;
  ~PackageBuffer();
  PackageBuffer(PackageBuffer&& other) noexcept;
  PackageBuffer& operator=(PackageBuffer&& other) noexcept;
  PackageBuffer(const PackageBuffer&) = delete;
  PackageBuffer& operator=(const PackageBuffer&) = delete;

  // Reads the whole file. A missing or unreadable file gives an empty buffer; a file that
  // shrinks while it is read gives the bytes that were there.
  static PackageBuffer Load(const std::string& path);
  // A copy of the given bytes (tests and benchmarks).
  static PackageBuffer FromBytes(std::span<const std::uint8_t> bytes);

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  void Allocate(std::size_t capacity);
  void Release();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace korvane
