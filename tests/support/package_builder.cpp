/*
 * Lays out map packages byte by byte for tests. PackageBuilder appends to one byte vector, and
 * each placing call returns the 1-based position of its first byte. MapInfo builds on Anchor and
 * Text. Screenshot builds on CompactIndex, the local encoders and either Level per mip level or
 * ExplicitEnd. BuildSamplePackage strings these together and keeps the reported positions.
 */
#include "support/package_builder.h"

#include <bit>
#include <fstream>
#include <stdexcept>

#include "support/pictures.h"

namespace korvane::fixtures {

namespace {

constexpr std::uint8_t kPackageMagic[] = {0xC1, 0x83, 0x2A, 0x9E};
// Bytes between the parts of the info block; none is zero, 0xFF or a test byte.
constexpr std::uint8_t kAfterTitle[] = {0x11, 0x22, 0x33};
constexpr std::uint8_t kAfterAuthor[] = {0x0A, 0x1B, 0x2C, 0x5E};
constexpr std::uint8_t kMusicSecondByte = 0x9A;
constexpr std::uint8_t kAfterMusic[] = {0x05, 0x0B, 0x21, 0x46, 0x07};

std::vector<std::uint8_t> EncodeLevel(ScreenshotKind kind, const QImage& level) {
  switch (kind) {
    case ScreenshotKind::kDxt1Wide:
      return EncodeDxt(level, DxtFormat::kDxt1);
    case ScreenshotKind::kDxt3Wide:
    case ScreenshotKind::kDxtSquare:
      return EncodeDxt(level, DxtFormat::kDxt3);
    default:
      return RawBgrx(level);
  }
}

// The wide and square marks are the header's kEndMarkWide and kEndMarkSquare plus two zero bytes,
// and the 1 x 1 mark is kEndMark1x1 plus one. kSizeMark128K breaks out of the switch to return the
// four size-mark bytes.
std::vector<std::uint8_t> EndMarkBytes(EndMark mark) {
  switch (mark) {
    case EndMark::kWide:
      return {0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
    case EndMark::kSquare:
      return {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
    case EndMark::k1x1:
      return {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    case EndMark::kSizeMark128K:
      break;
  }
  return {0x00, 0x40, 0x80, 0x10};
}

QImage ScreenshotPicture(const ScreenshotLayout& layout) {
  const QSize size = ScreenshotSize(layout.kind);
  // With no picture given, a generated one numbered by layout.number is drawn at the kind's size;
  // otherwise the given one is stretched to that size if needed.
  if (layout.picture.isNull()) return MakePicture(size.width(), size.height(), layout.number);
  if (layout.picture.size() == size) return layout.picture;
  return layout.picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

std::vector<std::uint8_t> CompactIndex(std::int32_t value) {
  // Negating in unsigned arithmetic keeps the most negative int32 defined.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  std::vector<std::uint8_t> bytes;
  // Bit 0x80 of the first byte is the sign, 0x40 flags more bytes, and the low six bits start the
  // magnitude; later bytes carry seven bits each, with 0x80 flagging more. Example: 65536 gives
  // 0x40, then 0x80 for 1024, then 0x08.
  std::uint8_t first = value < 0 ? 0x80 : 0x00;
  first |= magnitude < 0x40 ? magnitude : ((magnitude & 0x3F) | 0x40);
  bytes.push_back(first);
  if ((first & 0x40) == 0) return bytes;
  magnitude >>= 6;
  while (true) {
    const bool more = magnitude >= 0x80;
    bytes.push_back(static_cast<std::uint8_t>((magnitude & 0x7F) | (more ? 0x80 : 0x00)));
    if (!more) return bytes;
    magnitude >>= 7;
  }
}

QSize ScreenshotSize(ScreenshotKind kind) {
  return kind == ScreenshotKind::kDxtSquare || kind == ScreenshotKind::kRawSquare ? QSize(256, 256)
                                                                                  : QSize(512, 256);
}

std::uint8_t ScreenshotTextureFormat(ScreenshotKind kind) {
  switch (kind) {
    case ScreenshotKind::kDxt1Wide:
      return 3;
    case ScreenshotKind::kDxt3Wide:
    case ScreenshotKind::kDxtSquare:
      return 7;
    default:
      return 5;
  }
}

PackageBuilder::PackageBuilder(std::uint8_t version_byte) {
  Bytes(kPackageMagic);
  Bytes({version_byte, 0x00, 0x1D, 0x00});
}

std::int32_t PackageBuilder::NextPosition() const {
  // The +1 makes positions 1-based: an empty builder's next position is 1.
  return static_cast<std::int32_t>(bytes_.size()) + 1;
}

void PackageBuilder::Filler(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // The phase is kept in the builder, so a second call continues the alphabet where the first
    // one stopped.
    bytes_.push_back(static_cast<std::uint8_t>('a' + filler_phase_));
    filler_phase_ = (filler_phase_ + 1) % 26;
  }
}

void PackageBuilder::RandomFiller(std::size_t count, std::uint32_t seed) {
  // xorshift32 stays at zero forever from a zero state, so seed 0 is replaced by a nonzero
  // constant. Each output byte is the state's top eight bits.
  std::uint32_t state = seed == 0 ? 0x9E3779B9u : seed;
  const std::size_t start = bytes_.size();
  bytes_.resize(start + count);
  for (std::size_t i = 0; i < count; ++i) {
    state ^= state << 13;  // xorshift32
    state ^= state >> 17;
    state ^= state << 5;
    bytes_[start + i] = static_cast<std::uint8_t>(state >> 24);
  }
}

std::int32_t PackageBuilder::Bytes(std::span<const std::uint8_t> bytes) {
  const std::int32_t position = NextPosition();
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return position;
}

std::int32_t PackageBuilder::Bytes(std::initializer_list<std::uint8_t> bytes) {
  return Bytes(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

std::int32_t PackageBuilder::Text(const std::string& text) {
  const std::int32_t position = NextPosition();
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return position;
}

std::int32_t PackageBuilder::Repeat(std::uint8_t value, std::size_t count) {
  const std::int32_t position = NextPosition();
  bytes_.insert(bytes_.end(), count, value);
  return position;
}

std::int32_t PackageBuilder::Anchor(std::uint8_t test_byte) {
  // The eight 0xFF bytes and 14 filler bytes put the test byte at anchor + 22 and, after the 0x11,
  // the title at anchor + 24.
  const std::int32_t anchor = Repeat(0xFF, 8);
  Filler(14);
  Bytes({test_byte, 0x11});
  return anchor;
}

MapInfoPlaced PackageBuilder::MapInfo(const MapInfoBlock& block) {
  MapInfoPlaced placed;
  placed.anchor = Anchor(block.anchor_test_byte);
  placed.title_start = Text(block.title);
  placed.title_zero = Bytes({0x00});
  Bytes(kAfterTitle);
  Text(block.author);
  Bytes({0x00});
  Bytes(kAfterAuthor);
  if (!block.music.empty()) {
    // The length byte counts the music name's zero byte, so "Track" gives 6.
    Bytes(
        {block.music_marker, kMusicSecondByte, static_cast<std::uint8_t>(block.music.size() + 1)});
    Text(block.music);
    Bytes({0x00});
    Bytes(kAfterMusic);
  }
  if (!block.game_class.empty()) {
    placed.class_name = Text(block.game_class);
    Bytes({0x00});
  }
  return placed;
}

void PackageBuilder::Int32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  Bytes({static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
         static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)});
}

void PackageBuilder::Level(const std::vector<std::uint8_t>& data, int width, int height,
                           std::optional<std::uint8_t> byte_before) {
  const std::vector<std::uint8_t> size = CompactIndex(static_cast<std::int32_t>(data.size()));
  // The skip offset is the 0-based offset just past this level's data, counting the 4 offset
  // bytes, the size bytes and the data. Example: 1000 bytes so far, a 3-byte size and 65536 bytes
  // of data give 66543.
  const std::size_t after_data = bytes_.size() + 4 + size.size() + data.size();
  Int32(static_cast<std::int32_t>(after_data));
  // Overwrites the offset's high byte, which is the byte just before the size mark.
  if (byte_before) bytes_.back() = *byte_before;
  Bytes(size);
  Bytes(data);
  Int32(width);
  Int32(height);
  // bit_width - 1 is log2 for a power of two: 512 gives 9 and 256 gives 8.
  Bytes({static_cast<std::uint8_t>(std::bit_width(static_cast<unsigned>(width)) - 1),
         static_cast<std::uint8_t>(std::bit_width(static_cast<unsigned>(height)) - 1)});
}

ScreenshotPlaced PackageBuilder::Screenshot(const ScreenshotLayout& layout) {
  const QImage picture = ScreenshotPicture(layout);
  // With an explicit end mark, only the top level is written.
  const std::vector<QImage> levels =
      layout.mip_chain && !layout.end_mark ? MipChain(picture) : std::vector<QImage>{picture};
  ScreenshotPlaced placed;
  placed.top_level = EncodeLevel(layout.kind, levels.front());
  // The DXT3 wide mark 00 40 80 10 starts one byte earlier, on the skip offset's high byte.
  const std::int32_t opens_with_zero = layout.kind == ScreenshotKind::kDxt3Wide ? 1 : 0;

  Bytes(CompactIndex(static_cast<std::int32_t>(levels.size())));
  // The skip offset's 4 bytes come after the count. Example: with next position 200 the mark is
  // 204, or 203 for DXT3 wide; with a 3-byte size, data_start is 207 either way.
  placed.mark = NextPosition() + 4 - opens_with_zero;
  placed.data_start = placed.mark + opens_with_zero +
                      static_cast<std::int32_t>(
                          CompactIndex(static_cast<std::int32_t>(placed.top_level.size())).size());
  if (layout.end_mark) {
    ExplicitEnd(layout, placed.mark, placed.top_level);
    return placed;
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::vector<std::uint8_t> data =
        i == 0 ? placed.top_level : EncodeLevel(layout.kind, levels[i]);
    Level(data, levels[i].width(), levels[i].height(), i == 0 ? layout.byte_before : std::nullopt);
  }
  return placed;
}

void PackageBuilder::ExplicitEnd(const ScreenshotLayout& layout, std::int32_t mark,
                                 const std::vector<std::uint8_t>& top_level) {
  // mark - 1 is the size mark's 0-based offset, so target is the end mark's 0-based offset, which
  // the skip offset then holds.
  const std::size_t target = static_cast<std::size_t>(mark - 1) + layout.end_mark->distance;
  Int32(static_cast<std::int32_t>(target));  // a skip offset pointing at the end mark
  if (layout.byte_before) bytes_.back() = *layout.byte_before;
  Bytes(CompactIndex(static_cast<std::int32_t>(top_level.size())));
  // The offset and size bytes are already written, and the end mark cannot go before them.
  if (target < bytes_.size()) {
    throw std::invalid_argument("end mark distance shorter than the size mark");
  }
  const std::size_t room = target - bytes_.size();
  // As much top-level data as fits before the end mark is written, and letters fill the rest of
  // the gap.
  const std::size_t data = std::min(room, top_level.size());
  bytes_.insert(bytes_.end(), top_level.begin(), top_level.begin() + static_cast<long>(data));
  Filler(room - data);
  Bytes(EndMarkBytes(layout.end_mark->mark));
}

std::string PackageBuilder::WriteFile(const std::string& folder, const std::string& name) const {
  const std::string path =
      folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes_.data()),
            static_cast<std::streamsize>(bytes_.size()));
  // Checked after the write, so both a failed open and a failed write throw.
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::vector<std::int32_t> BuiltPackage::Offsets() const {
  std::vector<std::int32_t> offsets;
  // The data_start of each screenshot, in the order placed.
  for (const ScreenshotPlaced& shot : screenshots) offsets.push_back(shot.data_start);
  return offsets;
}

BuiltPackage BuildSamplePackage(const SamplePackage& sample) {
  PackageBuilder builder(sample.version_byte);
  BuiltPackage built;
  builder.Filler(sample.filler);
  built.info = builder.MapInfo(sample.info);
  // Filler follows the info block and each screenshot, so the package always ends in filler.
  builder.Filler(sample.filler);
  for (int i = 0; i < sample.screenshot_count; ++i) {
    built.screenshots.push_back(
        builder.Screenshot(ScreenshotLayout(sample.kind, sample.first_number + i)));
    builder.Filler(sample.filler);
  }
  built.bytes = builder.bytes();
  return built;
}

}  // namespace korvane::fixtures
