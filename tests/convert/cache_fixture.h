#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "convert/convert_context.h"
#include "convert/dds_format.h"
#include "platform/case_insensitive_files.h"
#include "support/folder_fixture.h"
#include "support/status_lines.h"

namespace korvane::testing {

// Everything an export shows, in order, as short texts: status texts as they are, the other
// hooks as "<repaint>", "<scan started>", ...
class RecordingObserver : public ExportObserver {
 public:
  void SetStatus(std::string_view first, std::string_view second) override {
    const std::string text = fixtures::StatusLines(first, second);
    events.push_back(text);
    statuses.push_back(text);
  }
  void ScanStarted() override { events.push_back("<scan started>"); }
  void WideningStarted() override { events.push_back("<widening>"); }
  void RepaintCanvas() override { events.push_back("<repaint>"); }
  void ClearInfoLabels() override { events.push_back("<clear labels>"); }
  void ShowMapInfo(const std::string& title, const std::string& author, const std::string& game,
                   const std::string& music) override {
    events.push_back("<labels " + title + "|" + author + "|" + game + "|" + music + ">");
  }
  void DisableWindow() override { events.push_back("<disable>"); }

  std::vector<std::string> events;
  std::vector<std::string> statuses;
};

// A cache folder of its own for each test, a started converter and a pause that only counts.
class CacheFolderTest : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    ASSERT_TRUE(converter_.Start());
  }

  QImage Picture(const std::string& name) const {
    return QImage(QString::fromStdString(folder_ + name)).convertToFormat(QImage::Format_RGB32);
  }

  TextureConverter converter_;
  RecordingObserver observer_;
  std::vector<int> waits_;
  ConvertContext context_{"", converter_, observer_, [this](int ms) { waits_.push_back(ms); }};

  ConvertContext& context() {
    context_.cache_folder = folder_;
    return context_;
  }
};

// The 8-bit colour a 5- or 6-bit DXT channel decodes to.
inline QRgb Rgb565(std::uint16_t c) {
  const int r = (c >> 11) & 31;
  const int g = (c >> 5) & 63;
  const int b = c & 31;
  return qRgb((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

// DXT blocks of one colour each, `colour(bx, by)` in 5:6:5, for a width x height top level,
// then zero bytes up to `length` (the rest of a mipmap chain).
template <typename ColourOf>
std::vector<std::uint8_t> SolidBlocks(DxtFormat format, int width, int height, ColourOf colour,
                                      std::size_t length = 0) {
  std::vector<std::uint8_t> data;
  for (int by = 0; by < (height + 3) / 4; ++by) {
    for (int bx = 0; bx < (width + 3) / 4; ++bx) {
      if (format == DxtFormat::kDxt3) data.insert(data.end(), 8, 0xFF);  // opaque alpha
      const std::uint16_t c = colour(bx, by);
      const auto lo = static_cast<std::uint8_t>(c & 0xFF);
      const auto hi = static_cast<std::uint8_t>(c >> 8);
      data.insert(data.end(), {lo, hi, lo, hi, 0, 0, 0, 0});  // every pixel takes colour 0
    }
  }
  if (data.size() < length) data.resize(length, 0);
  return data;
}

inline std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

inline std::vector<std::uint8_t> DdsFile(DxtFormat format, int width, int height,
                                         const std::vector<std::uint8_t>& data) {
  const DdsHeader header = MakeDdsHeader(format, width, height, FullMipCount(width, height));
  std::vector<std::uint8_t> file(header.size() + data.size());
  std::copy(data.begin(), data.end(), std::copy(header.begin(), header.end(), file.begin()));
  return file;
}

}  // namespace korvane::testing
