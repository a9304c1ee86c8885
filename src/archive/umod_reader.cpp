#include "archive/umod_reader.h"

#include <array>

#include "package/byte_cursor.h"
#include "platform/little_endian.h"

namespace korvane::archive {

namespace {

std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ReadLittleEndian(bytes, at, 4);
}

bool ReadTrailer(package::ByteSource& source, std::array<std::uint8_t, kUmodTrailerBytes>& out) {
  return source.size() >= kUmodTrailerBytes &&
         source.ReadAt(source.size() - kUmodTrailerBytes, out) && U32At(out, 0) == kUmodMagic;
}

}  // namespace

bool HasUmodMark(package::ByteSource& source) {
  std::array<std::uint8_t, kUmodTrailerBytes> trailer{};
  return ReadTrailer(source, trailer);
}

UmodDirectory ReadUmodDirectory(package::ByteSource& source) {
  UmodDirectory directory;
  std::array<std::uint8_t, kUmodTrailerBytes> trailer{};
  if (!ReadTrailer(source, trailer)) {
    directory.error = "no UMOD trailer at the end of the file";
    return directory;
  }
  const std::uint64_t directory_offset = U32At(trailer, 4);
  const std::uint64_t stated_size = U32At(trailer, 8);
  const std::uint64_t trailer_offset = source.size() - kUmodTrailerBytes;
  if (stated_size != source.size()) {
    directory.error = "the UMOD states " + std::to_string(stated_size) + " bytes, the file has " +
                      std::to_string(source.size());
    return directory;
  }
  if (directory_offset > trailer_offset) {
    directory.error =
        "the UMOD directory offset " + std::to_string(directory_offset) + " lies outside the file";
    return directory;
  }
  try {
    package::ByteCursor cursor(source, directory_offset, trailer_offset);
    const std::int32_t count = cursor.CompactIndex();
    if (count < 0) throw package::PackageError("a negative file count");
    for (std::int32_t k = 0; k < count; ++k) {
      const std::int32_t length = cursor.CompactIndex();
      if (length < 1 || static_cast<std::uint64_t>(length) > cursor.remaining()) {
        throw package::PackageError("a file name of length " + std::to_string(length));
      }
      UmodFile file;
      file.stored_name.resize(static_cast<std::size_t>(length));
      cursor.Bytes(std::span(reinterpret_cast<std::uint8_t*>(file.stored_name.data()),
                             file.stored_name.size()));
      file.stored_name.pop_back();  // the NUL the length counts
      file.offset = cursor.U32();
      file.size = cursor.U32();
      file.flags = cursor.U32();
      if (file.offset > directory_offset || file.size > directory_offset - file.offset) {
        throw package::PackageError("file " + std::to_string(k) + " lies outside the contents");
      }
      directory.files.push_back(std::move(file));
    }
  } catch (const package::PackageError& error) {
    directory.files.clear();
    directory.error = std::string("damaged UMOD directory: ") + error.what();
  }
  return directory;
}

}  // namespace korvane::archive
