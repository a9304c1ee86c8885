#include "package/byte_cursor.h"

#include <cstring>

#include "package/package_text.h"

namespace korvane::package {

namespace {

// Longer texts than this are not level titles or names; a length beyond it is damage.
constexpr std::int64_t kMaxTextUnits = 65536;

}  // namespace

std::string AtOffset(std::uint64_t offset) { return "offset " + std::to_string(offset); }

ByteCursor::ByteCursor(ByteSource& source, std::uint64_t begin, std::uint64_t end,
                       std::size_t block)
    : source_(source),
      begin_(begin),
      outer_end_(end),
      end_(end),
      position_(begin),
      block_(block == 0 ? 1 : block) {
  if (begin > end || end > source.size()) {
    throw PackageError("range " + std::to_string(begin) + ".." + std::to_string(end) +
                       " lies outside the file");
  }
}

ByteCursor::Limit::Limit(ByteCursor& cursor, std::uint64_t limit)
    : cursor_(cursor), saved_end_(cursor.end_) {
  if (limit < cursor.position_ || limit > cursor.end_) {
    throw PackageError("value at " + AtOffset(cursor.position_) + " runs past its end");
  }
  cursor.end_ = limit;
}

void ByteCursor::Seek(std::uint64_t position) {
  if (position < begin_ || position > end_) {
    throw PackageError("position " + std::to_string(position) + " lies outside " +
                       std::to_string(begin_) + ".." + std::to_string(end_));
  }
  position_ = position;
}

void ByteCursor::Skip(std::uint64_t count) {
  Need(count);
  position_ += count;
}

void ByteCursor::Need(std::uint64_t count) const {
  if (count > end_ - position_) {
    std::string text = "unexpected end of data at " + AtOffset(position_) + " (" +
                       std::to_string(count) + " bytes wanted, " +
                       std::to_string(end_ - position_) + " left)";
    // Past the file's own end rather than a value's: the file stops short.
    if (end_ == source_.size()) throw PackageCutShort(text);
    throw PackageError(text);
  }
}

void ThrowWithPrefix(const std::string& prefix, const PackageError& error) {
  if (dynamic_cast<const PackageCutShort*>(&error) != nullptr) {
    throw PackageCutShort(prefix + error.what());
  }
  throw PackageError(prefix + error.what());
}

const std::uint8_t* ByteCursor::Fetch(std::size_t count) {
  Need(count);
  const std::uint64_t length =
      std::min<std::uint64_t>(std::max<std::uint64_t>(block_, count), outer_end_ - position_);
  buffer_.resize(static_cast<std::size_t>(length));
  buffer_start_ = position_;
  if (!source_.ReadAt(position_, buffer_)) {
    buffer_.clear();
    throw PackageError("cannot read " + std::to_string(length) + " bytes at " +
                       AtOffset(position_));
  }
  position_ += count;
  return buffer_.data();
}

std::uint16_t ByteCursor::U16() {
  const std::uint8_t* b = Take(2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t ByteCursor::U32() {
  const std::uint8_t* b = Take(4);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::int32_t ByteCursor::I32() { return static_cast<std::int32_t>(U32()); }

std::uint64_t ByteCursor::U64() {
  const std::uint64_t low = U32();
  return low | (static_cast<std::uint64_t>(U32()) << 32);
}

float ByteCursor::F32() {
  const std::uint32_t bits = U32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::int32_t ByteCursor::LongCompactIndex(std::uint8_t first) {
  const std::uint64_t start = position_ - 1;
  std::uint64_t magnitude = first & 0x3F;
  int shift = 6;
  for (int i = 1; i <= 4; ++i) {
    const std::uint8_t b = U8();
    if (i == 4) {
      magnitude |= static_cast<std::uint64_t>(b) << 27;  // the fifth byte counts whole
      break;
    }
    magnitude |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    shift += 7;
    if ((b & 0x80) == 0) break;
  }
  if (magnitude > 0x7FFFFFFF) {
    throw PackageError("compact index at " + AtOffset(start) + " is out of range");
  }
  const auto value = static_cast<std::int32_t>(magnitude);
  return (first & 0x80) ? -value : value;
}

std::string ByteCursor::FString() {
  std::string text;
  AppendFString(text);
  return text;
}

void ByteCursor::AppendFString(std::string& text) {
  const std::uint64_t start = position_;
  const std::int64_t length = CompactIndex();
  if (length > kMaxTextUnits || -length > kMaxTextUnits) {
    throw PackageError("text at " + AtOffset(start) + " claims " +
                       std::to_string(length < 0 ? -length : length) + " characters");
  }
  if (length >= 0) {
    std::size_t count = static_cast<std::size_t>(length);
    const std::uint8_t* bytes = Take(count);  // within the 64 K cap, so one buffer holds it
    while (count > 0 && bytes[count - 1] == 0) --count;
    AppendTextFrom8Bit(text, {bytes, count});
    return;
  }
  const auto count = static_cast<std::size_t>(-length);
  Need(count * 2);
  std::vector<std::uint16_t> units(count);
  for (std::uint16_t& unit : units) unit = U16();
  while (!units.empty() && units.back() == 0) units.pop_back();
  text += TextFromUtf16(units);
}

void ByteCursor::Bytes(std::span<std::uint8_t> out) {
  Need(out.size());
  if (out.size() <= block_) {
    if (!out.empty()) std::memcpy(out.data(), Take(out.size()), out.size());
    return;
  }
  // Large runs (picture data) go straight to their destination.
  if (!source_.ReadAt(position_, out)) {
    throw PackageError("cannot read " + std::to_string(out.size()) + " bytes at " +
                       AtOffset(position_));
  }
  position_ += out.size();
}

}  // namespace korvane::package
