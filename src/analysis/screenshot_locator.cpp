#include "analysis/screenshot_locator.h"

#include <algorithm>
#include <initializer_list>

#include "analysis/forward_finder.h"
#include "analysis/map_scan.h"
#include "analysis/scan_status.h"
#include "analysis/size_mark_index.h"

namespace korvane {

namespace {

// End marks: width and height of the picture, as 32-bit little-endian numbers.
const std::vector<std::uint8_t> kEndMark1x1 = {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
const std::vector<std::uint8_t> kEndMarkWide = {0x00, 0x02, 0x00, 0x00, 0x00, 0x01};
const std::vector<std::uint8_t> kEndMarkSquare = {0x00, 0x01, 0x00, 0x00, 0x00, 0x01};

// How far past a hit the end mark searches begin: short of the nearest accepted end, so that
// most of the picture data, where end marks may appear by chance, is never searched.
constexpr std::int64_t kDxtEndSearch = 40000;
constexpr std::int64_t kDxt3EndSearch = 174000;
constexpr std::int64_t kRawEndSearch = 170000;

// The byte before 40 80 08 is the high byte of the level's 32-bit skip offset: a texture in
// the first 48 MB of a package has 0, 1 or 2 there, anything else is a chance hit.
constexpr int kMaxByteBeforeDxtMark = 2;

// Distances from a DXT mark (40 80 08) to the end mark that closes its picture. The mark takes
// 3 bytes and the top level 65536, so the picture's own size follows at 65539.
constexpr std::int64_t kDxtTopLevelEnd = 65539;
// Two bytes further, still taken as the top level's end.
constexpr std::int64_t kDxtTopLevelEndLate = 65541;
// The 1 x 1 pattern inside the 256 x 256 size (00 01 00 00 00 01 00 00) begins a byte later.
constexpr std::int64_t kDxtSquareSizeAs1x1 = 65540;
// The 1 x 1 size closing a whole 512 x 256 DXT1 mipmap chain.
constexpr std::int64_t kDxt1ChainEnd = 87544;
// The 1 x 1 size closing a whole 256 x 256 DXT mipmap chain.
constexpr std::int64_t kDxtSquareChainEnd = 87509;
// From the 00 of 00 40 80 10 to the 1 x 1 size closing a whole 512 x 256 DXT3 mipmap chain.
constexpr std::int64_t kDxt3ChainEnd = 174946;
// From 40 80 40 (or 40 80 20): the 3-byte mark and the raw pixels (4 bytes each) reach the
// picture's own size.
constexpr std::int64_t kRawWideTopLevelEnd = 3 + 512 * 256 * 4;
constexpr std::int64_t kRawSquareTopLevelEnd = 3 + 256 * 256 * 4;
// Past the wide size (8 bytes), its bit counts (2) and the next skip offset's low 3 bytes, the
// next level's 00 40 80 10 closes a raw 512 x 256 top level just as well.
constexpr std::int64_t kRawWideNextLevelMark = kRawWideTopLevelEnd + 13;

// The picture data begins right after its mark: 40 80 xx, or 00 40 80 10 for DXT3.
constexpr std::int64_t kShortMarkLength = 3;
constexpr std::int64_t kDxt3MarkLength = 4;

bool IsOneOf(std::int64_t value, std::initializer_list<std::int64_t> accepted) {
  return std::find(accepted.begin(), accepted.end(), value) != accepted.end();
}

// The passes share the search position and the end mark position. The end mark is carried from
// one pass to the next, so a pass may judge a hit against the end mark an earlier one found.
class ScreenshotLocator {
 public:
  ScreenshotLocator(ByteView bytes, std::int32_t search_start, ProgressObserver& observer)
      : bytes_(bytes),
        search_start_(search_start),
        observer_(observer),
        // With no search start no pass looks at anything: spare the sweep.
        marks_(search_start > 0 ? bytes : ByteView()),
        end_1x1_(bytes, kEndMark1x1),
        end_wide_(bytes, kEndMarkWide),
        end_square_(bytes, kEndMarkSquare) {}

  ScreenshotsFound Run();

 private:
  void RunDxt1Pass();
  void RunDxtSquarePass();
  void RunDxtPass(ScreenshotKind kind, std::initializer_list<std::int64_t> distances);
  void RunDxt3Pass();
  void RunRawWidePass();
  void RunRawSquarePass();
  void Record(std::int64_t position, ScreenshotKind kind);
  void ShowProgress();

  ByteView bytes_;
  std::int32_t search_start_;
  ProgressObserver& observer_;
  SizeMarkIndex marks_;
  ForwardFinder end_1x1_;
  ForwardFinder end_wide_;
  ForwardFinder end_square_;
  std::int32_t position_ = 0;  // where the next mark search starts (past this position)
  std::int32_t end_mark_ = 0;  // the end mark the current hit is judged against
  ScreenshotsFound found_;
};

ScreenshotsFound ScreenshotLocator::Run() {
  struct Pass {
    const char* phase;
    void (ScreenshotLocator::*run)();
  };
  static constexpr Pass kPasses[] = {
      {"Search DXT1 - 512x256", &ScreenshotLocator::RunDxt1Pass},
      {"Search DXT3 - 512x256", &ScreenshotLocator::RunDxt3Pass},
      {"Search UPT1 - 512x256", &ScreenshotLocator::RunRawWidePass},
      {"Search UPT2 - 256x256", &ScreenshotLocator::RunRawSquarePass},
      {"Search DXT2 - 256x256", &ScreenshotLocator::RunDxtSquarePass},
  };
  position_ = search_start_;
  end_mark_ = 0;
  bool first = true;
  for (const Pass& pass : kPasses) {
    if (first || found_.offsets.empty()) {
      if (!first) {
        end_mark_ = position_;
        position_ = search_start_;
      }
      ShowScanPhase(observer_, pass.phase);
      (this->*pass.run)();
    }
    observer_.ProgressEnded();
    first = false;
  }
  return std::move(found_);
}

void ScreenshotLocator::RunDxt1Pass() {
  RunDxtPass(ScreenshotKind::kDxt1Wide, {kDxt1ChainEnd, kDxtTopLevelEndLate, kDxtTopLevelEnd});
}

void ScreenshotLocator::RunDxtSquarePass() {
  RunDxtPass(ScreenshotKind::kDxtSquare,
             {kDxtSquareSizeAs1x1, kDxtTopLevelEndLate, kDxtTopLevelEnd, kDxtSquareChainEnd});
}

// Passes 1 and 5: 40 80 08 after a byte 0, 1 or 2, closed by an end mark at an accepted distance.
void ScreenshotLocator::RunDxtPass(ScreenshotKind kind,
                                   std::initializer_list<std::int64_t> distances) {
  while (position_ > 0) {
    const std::int32_t hit = marks_.Find(SizeMark::k64K, std::int64_t{position_} + 1);
    position_ = hit;
    if (hit == 0) return;
    const int before = ByteAt(bytes_, std::int64_t{hit} - 1);
    if (before < 0 || before > kMaxByteBeforeDxtMark) continue;
    if (hit > end_mark_) end_mark_ = end_1x1_.Find(hit + kDxtEndSearch);
    if (!IsOneOf(std::int64_t{end_mark_} - hit, distances)) {
      end_mark_ = end_wide_.Find(hit + kDxtEndSearch);
    }
    if (IsOneOf(std::int64_t{end_mark_} - hit, distances)) {
      Record(std::int64_t{hit} + kShortMarkLength, kind);
      position_ = end_mark_;
    } else {
      position_ = hit + 1;
      end_mark_ = position_;
    }
    ShowProgress();
  }
}

// Pass 2: 00 40 80 10, closed by the 1 x 1 end mark of the whole DXT3 mip chain.
void ScreenshotLocator::RunDxt3Pass() {
  while (position_ > 0) {
    const std::int32_t hit = marks_.Find(SizeMark::k128K, std::int64_t{position_} + 1);
    position_ = hit;
    if (hit == 0) return;
    if (hit > end_mark_) end_mark_ = end_1x1_.Find(hit + kDxt3EndSearch);
    if (end_mark_ == 0) return;
    if (std::int64_t{end_mark_} - hit == kDxt3ChainEnd) {
      Record(std::int64_t{hit} + kDxt3MarkLength, ScreenshotKind::kDxt3Wide);
      position_ = end_mark_;
    } else {
      position_ = hit + 1;
    }
    ShowProgress();
  }
}

// Pass 3: 40 80 40, closed by the next level's size mark or by the 512 x 256 end mark.
void ScreenshotLocator::RunRawWidePass() {
  while (position_ > 0) {
    const std::int32_t hit = marks_.Find(SizeMark::k512K, std::int64_t{position_} + 1);
    if (hit == 0) {
      position_ = 0;
      return;
    }
    position_ = hit - 1;
    const auto fits = [this, hit] {
      return IsOneOf(std::int64_t{end_mark_} - hit, {kRawWideNextLevelMark, kRawWideTopLevelEnd});
    };
    if (position_ > end_mark_) end_mark_ = marks_.Find(SizeMark::k128K, position_ + kRawEndSearch);
    if (!fits()) end_mark_ = end_wide_.Find(position_ + kRawEndSearch);
    if (end_mark_ == 0) return;
    if (fits()) {
      Record(std::int64_t{hit} + kShortMarkLength, ScreenshotKind::kRawWide);
      position_ = end_mark_;
    } else {
      position_ = hit + 1;
    }
    ShowProgress();
  }
}

// Pass 4: 40 80 20, closed by the 256 x 256 end mark.
void ScreenshotLocator::RunRawSquarePass() {
  while (position_ > 0) {
    const std::int32_t hit = marks_.Find(SizeMark::k256K, std::int64_t{position_} + 1);
    if (hit == 0) {
      position_ = 0;
      return;
    }
    position_ = hit - 1;
    if (position_ > end_mark_) end_mark_ = end_square_.Find(position_ + kRawEndSearch);
    if (end_mark_ == 0) return;
    if (std::int64_t{end_mark_} - hit == kRawSquareTopLevelEnd) {
      Record(std::int64_t{hit} + kShortMarkLength, ScreenshotKind::kRawSquare);
      position_ = end_mark_;
    } else {
      position_ = hit + kShortMarkLength;
    }
    ShowProgress();
  }
}

void ScreenshotLocator::Record(std::int64_t position, ScreenshotKind kind) {
  found_.offsets.push_back(static_cast<std::int32_t>(position));
  found_.kind = kind;
}

void ScreenshotLocator::ShowProgress() {
  const auto total = static_cast<std::int64_t>(bytes_.size()) - search_start_;
  observer_.ShowProgress(std::int64_t{end_mark_} - search_start_, total);
}

}  // namespace

ScreenshotsFound LocateScreenshots(ByteView bytes, std::int32_t search_start,
                                   ProgressObserver& observer) {
  return ScreenshotLocator(bytes, search_start, observer).Run();
}

}  // namespace korvane
