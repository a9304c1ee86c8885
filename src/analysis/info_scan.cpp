#include "analysis/info_scan.h"

#include <algorithm>

#include "analysis/map_scan.h"
#include "analysis/scan_status.h"

namespace korvane {

namespace {

constexpr std::uint8_t kAnchor[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr int kAnchorTestOffset = 22;
constexpr int kTitleOffset = 24;
constexpr int kMaxAnchorHits = 29;
constexpr int kNearSkipHits = 14;  // rejected hits after which the search skips only 22 bytes
constexpr std::int64_t kFarSkip = 10000;
constexpr std::int64_t kMaxTitleLength = 63;
// The author's window position past the title's length: the title's zero and three bytes.
constexpr std::int64_t kAuthorOffset = 5;

bool IsAnchorTestByte(int byte) { return byte == ']' || byte == 'M' || byte == '='; }

// The anchor: the first hit whose test byte fits; after 29 hits without one, the first hit.
// 0 when the buffer holds no anchor mark (from where the search has got to).
std::int32_t FindAnchor(ByteView bytes, ProgressObserver& observer) {
  std::int64_t from = 1;
  std::int32_t first_hit = 0;
  for (int hits = 1;; ++hits) {
    ShowScanPhase(observer, kPhaseMapInfo);
    const std::int32_t hit = FindForward(bytes, ByteView(kAnchor), from);
    if (hit == 0) return 0;
    if (IsAnchorTestByte(ByteAt(bytes, std::int64_t{hit} + kAnchorTestOffset))) return hit;
    if (hits == 1) first_hit = hit;
    if (hits == kMaxAnchorHits) return first_hit;
    from = std::int64_t{hit} + (hits <= kNearSkipHits ? kAnchorTestOffset : kFarSkip);
  }
}

std::string TextAt(ByteView window, std::int64_t first, std::int64_t last) {
  const auto* text = reinterpret_cast<const char*>(window.data()) + (first - 1);
  return std::string(text, static_cast<std::size_t>(last - first + 1));
}

// The steps after the title: author, game class and music, each only when the one before
// succeeded. `window` begins at the title, which is `title_length` bytes long.
void ScanAfterTitle(ByteView window, std::int64_t title_length, ProgressObserver& observer,
                    MapInfo& info) {
  const std::int64_t author_start = title_length + kAuthorOffset;
  const std::int32_t author_end = FindByte(window, 0, author_start);
  if (author_end == 0) return;
  info.author = CleanText(TextAt(window, author_start, author_end - 1));

  GameClass game_class = FindGameClass(window, author_end);
  if (game_class.position <= 0) return;
  info.game = std::move(game_class.game);

  ShowScanPhase(observer, kPhaseMusic);
  info.music = FindMusic(window, game_class.position);
}

}  // namespace

MapInfo ScanMapInfo(ByteView bytes, ProgressObserver& observer) {
  MapInfo info;
  const std::int32_t anchor = FindAnchor(bytes, observer);
  if (anchor == 0) return info;

  const std::int64_t title_start = std::int64_t{anchor} + kTitleOffset;
  // A check byte past the end fails the check like a control byte would (ByteAt gives -1).
  if (ByteAt(bytes, title_start + 1) < 32 || ByteAt(bytes, title_start + 2) < 32) return info;

  info.search_start = FindByte(bytes, 0, title_start);
  const std::int64_t title_length = info.search_start - title_start;
  if (title_length < 1 || title_length > kMaxTitleLength) return info;

  const auto window_size = std::min<std::size_t>(
      kInfoWindowSize, bytes.size() - static_cast<std::size_t>(title_start - 1));
  const ByteView window = bytes.subspan(static_cast<std::size_t>(title_start - 1), window_size);
  info.title = CleanText(TextAt(window, 1, title_length));
  ScanAfterTitle(window, title_length, observer, info);
  return info;
}

}  // namespace korvane
