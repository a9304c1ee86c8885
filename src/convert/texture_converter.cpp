#include "convert/texture_converter.h"

#include <optional>

#include "convert/bitmap_file.h"
#include "convert/converted_name.h"
#include "convert/dds_format.h"
#include "convert/dxt_codec.h"
#include "convert/picture_compare.h"
#include "platform/case_insensitive_files.h"

namespace korvane {

namespace {

// The picture of a DDS or bitmap file; nothing when the file is missing or damaged.
std::optional<Image> LoadPicture(const std::string& path) {
  const auto bytes = ReadFileIgnoringCase(path);
  if (!bytes) return std::nullopt;
  if (!HasDdsMagic(*bytes)) return DecodeBitmap(*bytes);
  const auto dds = ParseDds(*bytes);
  if (!dds) return std::nullopt;
  return DecodeDxt(*dds);
}

}  // namespace

bool TextureConverter::CodecRoundTrip() {
  Image picture(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) picture.SetPixel(x, y, OpaqueRgb(32 * x, 255 - 32 * x, 128));
  }
  const std::optional<Image> bitmap = DecodeBitmap(EncodeBitmap(picture));
  if (!bitmap || *bitmap != picture) return false;
  const std::vector<std::uint8_t> file = EncodeDxt1Dds(picture);
  const auto dds = ParseDds(file);
  if (!dds || dds->width != 8 || dds->height != 8) return false;
  // A ramp along one line of colours fits a 4-colour block within a few steps.
  return ComparePictures(DecodeDxt(*dds), picture).largest <= 8;
}

bool TextureConverter::Start(const SelfTest& self_test) {
  started_ = self_test && self_test();
  return started_;
}

std::string TextureConverter::ConvertTexture(const std::string& source,
                                             const std::string& destination, TextureFormat format,
                                             Image* saved_bitmap) const {
  if (!started_) return kErrorOpenTexture;
  const std::optional<Image> picture = LoadPicture(source);
  if (!picture) return kErrorOpenTexture;
  return Save(*picture, destination, format, saved_bitmap);
}

std::string TextureConverter::Save(const Image& picture, const std::string& destination,
                                   TextureFormat format, Image* saved_bitmap) const {
  if (format == TextureFormat::kDxt1) {
    const Status saved = ReplaceFileIgnoringCase(destination, EncodeDxt1Dds(picture, fit_));
    return saved ? destination : kErrorSaveTexture;
  }
  if (!WriteBitmapFile(destination, picture)) return kErrorSaveTexture;
  if (saved_bitmap != nullptr) *saved_bitmap = picture;
  return destination;
}

Conversion TextureConverter::Convert(const std::string& cache_folder, const std::string& name,
                                     TextureFormat format, const Image* source_picture,
                                     Image* saved_bitmap) const {
  const std::string extension = format == TextureFormat::kDxt1 ? "DDS" : "BMP";
  Conversion conversion;
  conversion.source = ResolveIgnoringCase(cache_folder + name);
  const std::string destination = cache_folder + ReplaceLastThree(name, extension);
  std::string result;
  if (source_picture == nullptr) {
    result = ConvertTexture(conversion.source, destination, format, saved_bitmap);
  } else {
    // The picture stands for the file's contents, so it opens when the file does.
    const bool opens = started_ && IsRegularFile(conversion.source) && !source_picture->IsNull();
    result = opens ? Save(*source_picture, destination, format, saved_bitmap) : kErrorOpenTexture;
  }
  conversion.ok = result.rfind("Error", 0) != 0;
  return conversion;
}

Conversion TextureConverter::ConvertToDds(const std::string& cache_folder, const std::string& name,
                                          const Image* bitmap) const {
  return Convert(cache_folder, name, TextureFormat::kDxt1, bitmap, nullptr);
}

Conversion TextureConverter::ConvertToBmp(const std::string& cache_folder, const std::string& name,
                                          Image* saved_bitmap) const {
  return Convert(cache_folder, name, TextureFormat::kR8G8B8, nullptr, saved_bitmap);
}

}  // namespace korvane
