#include "viewer/crossfade.h"

#include <QFile>

namespace korvane {

bool CrossfadeLibrary::Load(const QString& program_folder) {
  blend_ = nullptr;
  const std::string path = FindCrossfadeLibrary(QFile::encodeName(program_folder).toStdString());
  if (path.empty()) return false;
  library_.setFileName(QFile::decodeName(path.c_str()));
  if (!library_.load()) return false;
  blend_ = reinterpret_cast<AlphaBlendingFunction>(library_.resolve("AlphaBlending"));
  return blend_ != nullptr;
}

bool CrossfadeLibrary::Blend(QImage& target, const QImage& source, int alpha) const {
  if (blend_ == nullptr || target.isNull() || source.isNull()) return false;
  // Both sides hold four bytes a pixel in the same order; the source is only read.
  if (target.format() != QImage::Format_RGB32) target.convertTo(QImage::Format_RGB32);
  const QImage from_image = source.convertToFormat(QImage::Format_RGB32);
  const AlphaSurface to{target.bits(), target.width(), target.height(),
                        static_cast<int32_t>(target.bytesPerLine())};
  const AlphaSurface from{const_cast<uchar*>(from_image.constBits()), from_image.width(),
                          from_image.height(), static_cast<int32_t>(from_image.bytesPerLine())};
  return blend_(&to, 0, 0, kFadeWidth, kFadeHeight, &from, 0, 0, kFadeWidth, kFadeHeight, alpha) ==
         1;
}

}  // namespace korvane
