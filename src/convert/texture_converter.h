#pragma once

#include <functional>
#include <string>

#include "convert/dxt1_encoder.h"
#include "convert/image.h"

namespace korvane {

// The result texts of ConvertTexture when it fails.
inline constexpr char kErrorOpenTexture[] = "Error Open texture";
inline constexpr char kErrorSaveTexture[] = "Error Save texture";

// What ConvertToDds / ConvertToBmp did: whether the conversion succeeded, and the full path of
// the source file as found in the folder (letter case ignored), which callers remove next.
struct Conversion {
  bool ok = false;
  std::string source;
};

enum class TextureFormat {
  kDxt1,    // a DXT1 DDS file with its full mipmap chain
  kR8G8B8,  // a 24-bit bitmap (BMP)
};

// Converts picture files between DXT1 DDS and 24-bit BMP. It reads DXT1 and DXT3 DDS files and
// bitmaps. Until Start() has succeeded every conversion fails as if its source could not be
// opened, so a converter that did not start still answers the way callers expect.
class TextureConverter {
 public:
  // A check that the codec and the bitmap writer work on this system.
  using SelfTest = std::function<bool()>;

  // `fit`: how the DXT1 files it writes are fitted.
  explicit TextureConverter(Dxt1Fit fit = kDefaultDxt1Fit) : fit_(fit) {}

  // Encodes and decodes a small picture and checks that bitmaps can be written. Tests pass a
  // check of their own to see what a failed start does.
  bool Start(const SelfTest& self_test = CodecRoundTrip);
  bool started() const { return started_; }

  // Loads `source` (a DDS by its magic, a bitmap otherwise) and saves it at `destination` in
  // `format`, replacing the file and any name that differs from it only in case. Answers
  // `destination`, or kErrorOpenTexture / kErrorSaveTexture. A bitmap saved is also handed
  // back through `saved_bitmap` when given, equal to what reading the file would give, so a caller
  // that only wants the picture need not read the file again.
  std::string ConvertTexture(const std::string& source, const std::string& destination,
                             TextureFormat format, Image* saved_bitmap = nullptr) const;

  // Convert cache_folder + name into the same name with its last three characters replaced by
  // "DDS" (resp. "BMP"). Succeeds unless the result text begins with "Error".
  // `bitmap`, when given, is the picture the source file holds because the caller has just
  // saved it there: it is encoded as it is instead of reading the file back.
  Conversion ConvertToDds(const std::string& cache_folder, const std::string& name,
                          const Image* bitmap = nullptr) const;
  Conversion ConvertToBmp(const std::string& cache_folder, const std::string& name,
                          Image* saved_bitmap = nullptr) const;

  // The default start-up check: a small picture survives a DXT1 round trip with small error,
  // and the bitmap writer is present.
  static bool CodecRoundTrip();

 private:
  Conversion Convert(const std::string& cache_folder, const std::string& name, TextureFormat format,
                     const Image* source_picture, Image* saved_bitmap) const;
  std::string Save(const Image& picture, const std::string& destination, TextureFormat format,
                   Image* saved_bitmap) const;

  Dxt1Fit fit_;
  bool started_ = false;
};

}  // namespace korvane
