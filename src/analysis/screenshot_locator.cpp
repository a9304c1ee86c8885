#include "analysis/screenshot_locator.h"

#include <algorithm>
#include <initializer_list>

#include "analysis/forward_finder.h"
#include "analysis/map_scan.h"
#include "analysis/scan_progress.h"
#include "analysis/scan_status.h"
#include "analysis/size_mark_index.h"

namespace korvane {

namespace {

// End marks: width and height of the picture, as 32-bit little-endian numbers.
const std::vector<std::uint8_t> kEndMark1x1 = {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
const std::vector<std::uint8_t> kEndMarkWide = {0x00, 0x02, 0x00, 0x00, 0x00, 0x01};
const std::vector<std::uint8_t> kEndMarkSquare = {0x00, 0x01, 0x00, 0x00, 0x00, 0x01};

// How far past a hit the end mark searches begin.
constexpr std::int64_t kDxtEndSearch = 40000;
constexpr std::int64_t kDxt3EndSearch = 174000;
constexpr std::int64_t kRawEndSearch = 170000;

bool IsOneOf(std::int64_t value, std::initializer_list<std::int64_t> accepted) {
  return std::find(accepted.begin(), accepted.end(), value) != accepted.end();
}

// The passes share the current position C and the end mark position M: M is carried from one
// pass to the next, so a pass may judge a hit against the end mark an earlier one found.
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
  void RunDxtPass(int kind, std::initializer_list<std::int64_t> distances);
  void RunDxt3Pass();
  void RunRawWidePass();
  void RunRawSquarePass();
  void Record(std::int64_t position, int kind);
  void ShowProgress();

  ByteView bytes_;
  std::int32_t search_start_;
  ProgressObserver& observer_;
  SizeMarkIndex marks_;
  ForwardFinder end_1x1_;
  ForwardFinder end_wide_;
  ForwardFinder end_square_;
  std::int32_t c_ = 0;
  std::int32_t m_ = 0;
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
  c_ = search_start_;
  m_ = 0;
  bool first = true;
  for (const Pass& pass : kPasses) {
    if (first || found_.offsets.empty()) {
      if (!first) {
        m_ = c_;
        c_ = search_start_;
      }
      ShowScanPhase(observer_, pass.phase);
      (this->*pass.run)();
    }
    observer_.ProgressEnded();
    first = false;
  }
  return std::move(found_);
}

void ScreenshotLocator::RunDxt1Pass() { RunDxtPass(kDxt1Wide, {87544, 65541, 65539}); }

void ScreenshotLocator::RunDxtSquarePass() { RunDxtPass(kDxtSquare, {65540, 65541, 65539, 87509}); }

// Passes 1 and 5: 40 80 08 after a byte 0, 1 or 2, closed by an end mark at an accepted distance.
void ScreenshotLocator::RunDxtPass(int kind, std::initializer_list<std::int64_t> distances) {
  while (c_ > 0) {
    const std::int32_t hit = marks_.Find(SizeMark::k64K, std::int64_t{c_} + 1);
    c_ = hit;
    if (hit == 0) return;
    const int before = ByteAt(bytes_, std::int64_t{hit} - 1);
    if (before < 0 || before > 2) continue;
    if (hit > m_) m_ = end_1x1_.Find(hit + kDxtEndSearch);
    if (!IsOneOf(std::int64_t{m_} - hit, distances)) m_ = end_wide_.Find(hit + kDxtEndSearch);
    if (IsOneOf(std::int64_t{m_} - hit, distances)) {
      Record(std::int64_t{hit} + 3, kind);
      c_ = m_;
    } else {
      c_ = hit + 1;
      m_ = c_;
    }
    ShowProgress();
  }
}

// Pass 2: 00 40 80 10, closed by the 1 x 1 end mark of the whole DXT3 mip chain.
void ScreenshotLocator::RunDxt3Pass() {
  while (c_ > 0) {
    const std::int32_t hit = marks_.Find(SizeMark::k128K, std::int64_t{c_} + 1);
    c_ = hit;
    if (hit == 0) return;
    if (hit > m_) m_ = end_1x1_.Find(hit + kDxt3EndSearch);
    if (m_ == 0) return;
    if (std::int64_t{m_} - hit == 174946) {
      Record(std::int64_t{hit} + 4, kDxt3Wide);
      c_ = m_;
    } else {
      c_ = hit + 1;
    }
    ShowProgress();
  }
}

// Pass 3: 40 80 40, closed by the next level's size mark or by the 512 x 256 end mark.
void ScreenshotLocator::RunRawWidePass() {
  while (c_ > 0) {
    const std::int32_t hit = marks_.Find(SizeMark::k512K, std::int64_t{c_} + 1);
    if (hit == 0) {
      c_ = 0;
      return;
    }
    c_ = hit - 1;
    const auto fits = [this] { return IsOneOf(std::int64_t{m_} - c_, {524305, 524292}); };
    if (c_ > m_) m_ = marks_.Find(SizeMark::k128K, c_ + kRawEndSearch);
    if (!fits()) m_ = end_wide_.Find(c_ + kRawEndSearch);
    if (m_ == 0) return;
    if (fits()) {
      Record(std::int64_t{c_} + 4, kRawWide);
      c_ = m_;
    } else {
      c_ += 2;
    }
    ShowProgress();
  }
}

// Pass 4: 40 80 20, closed by the 256 x 256 end mark.
void ScreenshotLocator::RunRawSquarePass() {
  while (c_ > 0) {
    const std::int32_t hit = marks_.Find(SizeMark::k256K, std::int64_t{c_} + 1);
    if (hit == 0) {
      c_ = 0;
      return;
    }
    c_ = hit - 1;
    if (c_ > m_) m_ = end_square_.Find(c_ + kRawEndSearch);
    if (m_ == 0) return;
    if (std::int64_t{m_} - c_ == 262148) {
      Record(std::int64_t{c_} + 4, kRawSquare);
      c_ = m_;
    } else {
      c_ += 4;
    }
    ShowProgress();
  }
}

void ScreenshotLocator::Record(std::int64_t position, int kind) {
  found_.offsets.push_back(static_cast<std::int32_t>(position));
  found_.kind = kind;
}

void ScreenshotLocator::ShowProgress() {
  const auto total = static_cast<std::int32_t>(bytes_.size()) - search_start_;
  ShowScanProgress(observer_, total, m_ - search_start_);
}

}  // namespace

ScreenshotsFound LocateScreenshots(ByteView bytes, std::int32_t search_start,
                                   ProgressObserver& observer) {
  return ScreenshotLocator(bytes, search_start, observer).Run();
}

}  // namespace korvane
