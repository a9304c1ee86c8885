#pragma once

#include <QImage>
#include <QLibrary>
#include <QString>

#include "alphablend/alphablend.h"
#include "platform/program_files.h"

namespace korvane {

// The blended rectangle of a fade step: the whole picture area.
inline constexpr int kFadeWidth = 512;
inline constexpr int kFadeHeight = 256;

// The optional cross-fade library beside the program (or installed), loaded at run time.
class CrossfadeLibrary {
 public:
  // Loads the library that FindCrossfadeLibrary finds for `program_folder` (ending in "/");
  // false when it is missing, does not load or lacks AlphaBlending.
  bool Load(const QString& program_folder);
  bool Loaded() const { return blend_ != nullptr; }

  // One fade step: the 512 x 256 rectangle of `source` blended over that of `target` with
  // weight alpha/255 for the source. False when the library is not loaded or drew nothing.
  bool Blend(QImage& target, const QImage& source, int alpha) const;

 private:
  QLibrary library_;
  AlphaBlendingFunction blend_ = nullptr;
};

}  // namespace korvane
