#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "package/byte_source.h"

namespace korvane::package {

// A package that does not hold what it claims. The text says what and where.
class PackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A package whose file ends before what its header places there: a download cut short.
class PackageCutShort : public PackageError {
 public:
  using PackageError::PackageError;
};

// Throws `error` again, of the same kind, its text after `prefix`.
[[noreturn]] void ThrowWithPrefix(const std::string& prefix, const PackageError& error);

// Reads the package's primitive encodings from one range of a source, front to back. Every
// read is checked against the cursor's end and throws PackageError past it; positions are
// absolute file offsets in 64 bits. Bytes are fetched a block at a time, never past the range.
class ByteCursor {
 public:
  ByteCursor(ByteSource& source, std::uint64_t begin, std::uint64_t end, std::size_t block = 4096);

  std::uint64_t position() const { return position_; }
  std::uint64_t end() const { return end_; }
  std::uint64_t remaining() const { return end_ - position_; }
  // Moves anywhere inside the current range.
  void Seek(std::uint64_t position);
  void Skip(std::uint64_t count);

  std::uint8_t U8() { return *Take(1); }
  std::uint16_t U16();
  std::int32_t I32();
  std::uint32_t U32();
  std::uint64_t U64();
  float F32();
  // 1 to 5 bytes; magnitudes above 2^31-1 and a truncated index are errors.
  std::int32_t CompactIndex() {
    const std::uint8_t first = U8();
    if ((first & 0x40) == 0) return (first & 0x80) ? -(first & 0x3F) : (first & 0x3F);
    return LongCompactIndex(first);
  }
  // A length-prefixed text (8-bit when the length is positive, UTF-16 when negative), as
  // UTF-8 without its terminating NUL.
  std::string FString();
  // The same, appended to `text`.
  void AppendFString(std::string& text);
  void Bytes(std::span<std::uint8_t> out);

  // Narrows the range to [position, limit) while it lives; the old end comes back after.
  class Limit {
   public:
    Limit(ByteCursor& cursor, std::uint64_t limit);
    ~Limit() { cursor_.end_ = saved_end_; }
    Limit(const Limit&) = delete;
    Limit& operator=(const Limit&) = delete;

   private:
    ByteCursor& cursor_;
    std::uint64_t saved_end_;
  };

 private:
  void Need(std::uint64_t count) const;
  // The next `count` bytes, fetched when the buffer does not hold them.
  const std::uint8_t* Take(std::size_t count) {
    if (count <= end_ - position_ && position_ >= buffer_start_ &&
        position_ + count <= buffer_start_ + buffer_.size()) {
      const std::uint8_t* bytes = buffer_.data() + (position_ - buffer_start_);
      position_ += count;
      return bytes;
    }
    return Fetch(count);
  }
  const std::uint8_t* Fetch(std::size_t count);
  std::int32_t LongCompactIndex(std::uint8_t first);

  ByteSource& source_;
  std::uint64_t begin_;
  std::uint64_t outer_end_;  // how far blocks may reach, whatever limit is in force
  std::uint64_t end_;
  std::uint64_t position_;
  std::size_t block_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t buffer_start_ = 0;
};

// "offset 1234" for error texts.
std::string AtOffset(std::uint64_t offset);

}  // namespace korvane::package
