#include "viewer/startup_picture.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include "cache/info_file.h"
#include "cache/map_cache.h"
#include "platform/case_insensitive_files.h"
#include "viewer/code_page.h"
#include "viewer/form1.h"
#include "viewer/image_bridge.h"

namespace korvane {

RandomSource ClockRandom() {
  auto engine = std::make_shared<std::mt19937>(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  return [engine] { return std::generate_canonical<double, 32>(*engine); };
}

int StartupEntry(int count, double r) {
  if (count <= 0) return 0;
  const double a = std::clamp(static_cast<double>(count) * r + 1, 1.0, static_cast<double>(count));
  const int entry = static_cast<int>(a);
  return entry < count ? entry : 0;
}

int LogoPlace(double r) { return std::clamp(static_cast<int>(std::clamp(6 * r, 0.0, 6.0)), 1, 5); }

QPoint LogoCorner(int place) {
  static constexpr QPoint kCorners[] = {{0, -12}, {253, -12}, {0, 138}, {253, 138}, {128, 63}};
  return kCorners[std::clamp(place, 1, 5) - 1];
}

std::string StartupInfoPath(const std::string& screenshot_path) {
  return screenshot_path.substr(
             0, screenshot_path.size() - std::min<std::size_t>(6, screenshot_path.size())) +
         ".inf";
}

void ShowStartupPicture(Form1& form, const RandomSource& random) {
  const int count = static_cast<int>(form.File2_.size());
  if (count == 0 || !random) return;
  const std::string cache = form.CachePath();
  const std::string name =
      QFile::encodeName(form.File2_[StartupEntry(count, random())]).toStdString();
  std::optional<CachedPicture> loaded = LoadCachedPicture(form.converter_, cache, name);
  if (!loaded) return;
  QImage pic_docelowy = ToQImage(loaded->picture);
  const std::string info_path = StartupInfoPath(loaded->path);

  StampLogo(pic_docelowy, form.logo, LogoCorner(LogoPlace(random())));
  form.Picture1->SetPicture(pic_docelowy);
  if (!pic_docelowy.isNull() && FileExistsIgnoringCase(info_path)) {
    if (const std::optional<InfoLines> lines = ReadInfoFile(info_path)) {
      for (std::size_t k = 0; k < lines->size(); ++k) {
        form.state_.InfoLines[k] = FromCodePage((*lines)[k]);
      }
      form.ShowInfoLabels();
    }
  }
  form.Picture3->SetPicture(pic_docelowy);
}

}  // namespace korvane
