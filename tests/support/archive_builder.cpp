/*
 * Builds archive bytes for tests. WriteArchive and WriteArchiveFile both drive libarchive through
 * SetFormat and pass every status to Check, so a failure throws std::runtime_error with
 * libarchive's message. WriteArchive builds the whole result in memory, while WriteArchiveFile
 * streams files from disk. WriteUmod and WriteUz2 lay out their formats by hand with the
 * little-endian and compact-index helpers and zlib.
 */
#include "support/archive_builder.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <zlib.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace korvane::fixtures {

namespace {

void Check(struct archive* a, int status) {
  // ARCHIVE_OK and ARCHIVE_WARN pass; only the lower failure codes throw.
  if (status < ARCHIVE_WARN) throw std::runtime_error(archive_error_string(a));
}

void AppendU32(Bytes& bytes, std::uint32_t value) {
  // Little-endian: 0x01020304 is appended as 04 03 02 01.
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

// The first byte holds six bits, with 0x40 flagging more bytes; each later byte holds seven bits,
// with 0x80 flagging more. Example: 100 gives 0x64 (36 | 0x40), then 0x01.
void AppendCompactIndex(Bytes& bytes, std::uint32_t value) {
  std::uint8_t first = value & 0x3F;
  value >>= 6;
  if (value != 0) first |= 0x40;
  bytes.push_back(first);
  while (value != 0) {
    std::uint8_t next = value & 0x7F;
    value >>= 7;
    if (value != 0) next |= 0x80;
    bytes.push_back(next);
  }
}

void SetFormat(struct archive* a, ArchiveFormat format) {
  switch (format) {
    case ArchiveFormat::kZip:
      Check(a, archive_write_set_format_zip(a));
      break;
    case ArchiveFormat::kZipStored:
      Check(a, archive_write_set_format_zip(a));
      Check(a, archive_write_set_options(a, "zip:compression=store"));
      break;
    case ArchiveFormat::kSevenZip:
      Check(a, archive_write_set_format_7zip(a));
      break;
    case ArchiveFormat::kTarXz:
      // Restricted pax is a tar format; the xz or gzip filter then compresses the whole stream.
      Check(a, archive_write_set_format_pax_restricted(a));
      Check(a, archive_write_add_filter_xz(a));
      break;
    case ArchiveFormat::kTarGz:
      Check(a, archive_write_set_format_pax_restricted(a));
      Check(a, archive_write_add_filter_gzip(a));
      break;
  }
}

}  // namespace

Bytes WriteArchive(ArchiveFormat format, const std::vector<ArchiveItem>& items) {
  const std::unique_ptr<struct archive, int (*)(struct archive*)> writer(archive_write_new(),
                                                                         archive_write_free);
  struct archive* a = writer.get();
  SetFormat(a, format);
  // The memory writer cannot grow its buffer, so it is sized up front: 64 KiB, plus twice each
  // item's size and 1 KiB per item. An archive larger than this makes a write fail, and Check then
  // throws.
  std::size_t capacity = 1 << 16;
  for (const ArchiveItem& item : items) capacity += item.bytes.size() * 2 + 1024;
  Bytes out(capacity);
  std::size_t used = 0;
  // With 1, the last block is not padded out to a full block, so `used` reports the archive's true
  // length.
  Check(a, archive_write_set_bytes_in_last_block(a, 1));
  Check(a, archive_write_open_memory(a, out.data(), out.size(), &used));
  for (const ArchiveItem& item : items) {
    const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                         archive_entry_free);
    archive_entry_set_pathname(entry.get(), item.name.c_str());
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_mtime(entry.get(), 1700000000, 0);
    switch (item.kind) {
      case ArchiveItem::Kind::kFile:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.bytes.size()));
        break;
      case ArchiveItem::Kind::kFolder:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        break;
      case ArchiveItem::Kind::kSymlink:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), item.target.c_str());
        break;
      case ArchiveItem::Kind::kHardlink:
        // A hardlink entry gets no size and no data; it names the earlier entry given in target.
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_hardlink(entry.get(), item.target.c_str());
        break;
      case ArchiveItem::Kind::kDevice:
        archive_entry_set_filetype(entry.get(), AE_IFCHR);
        archive_entry_set_rdev(entry.get(), makedev(1, 3));
        break;
    }
    Check(a, archive_write_header(a, entry.get()));
    if (item.kind == ArchiveItem::Kind::kFile && !item.bytes.empty()) {
      // archive_write_data returns a negative count on failure, and passing ARCHIVE_FATAL makes
      // Check throw with libarchive's message.
      if (archive_write_data(a, item.bytes.data(), item.bytes.size()) < 0) Check(a, ARCHIVE_FATAL);
    }
  }
  // Closing writes the archive's trailing data, so `used` is final only after this call.
  Check(a, archive_write_close(a));
  out.resize(used);
  return out;
}

void WriteArchiveFile(const std::string& path, ArchiveFormat format,
                      const std::vector<std::string>& paths) {
  const std::unique_ptr<struct archive, int (*)(struct archive*)> writer(archive_write_new(),
                                                                         archive_write_free);
  struct archive* a = writer.get();
  SetFormat(a, format);
  Check(a, archive_write_open_filename(a, path.c_str()));
  std::vector<char> block(1 << 20);
  for (const std::string& file : paths) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so tellg gives the size the header needs before reading
    // starts.
    const auto size = static_cast<la_int64_t>(in.tellg());
    in.seekg(0);
    const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                         archive_entry_free);
    // With no '/' in the path, rfind gives npos and npos + 1 wraps to 0, so the whole string is
    // used.
    archive_entry_set_pathname(entry.get(), file.substr(file.rfind('/') + 1).c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), size);
    Check(a, archive_write_header(a, entry.get()));
    // A short last read fails the stream but leaves gcount at the bytes read, so those bytes are
    // still written.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
      if (archive_write_data(a, block.data(), static_cast<std::size_t>(in.gcount())) < 0) {
        Check(a, ARCHIVE_FATAL);
      }
    }
  }
  Check(a, archive_write_close(a));
}

// Each directory entry holds the name length (counting its zero byte), the name and its zero, then
// the offset from the file start, the size and the flags as 32-bit values.
Bytes WriteUmod(const std::vector<UmodItem>& items) {
  Bytes file;
  Bytes directory;
  AppendCompactIndex(directory, static_cast<std::uint32_t>(items.size()));
  for (const UmodItem& item : items) {
    AppendCompactIndex(directory, static_cast<std::uint32_t>(item.name.size() + 1));
    directory.insert(directory.end(), item.name.begin(), item.name.end());
    directory.push_back(0);
    AppendU32(directory, static_cast<std::uint32_t>(file.size()));
    AppendU32(directory, static_cast<std::uint32_t>(item.bytes.size()));
    AppendU32(directory, item.flags);
    file.insert(file.end(), item.bytes.begin(), item.bytes.end());
  }
  const auto directory_offset = static_cast<std::uint32_t>(file.size());
  file.insert(file.end(), directory.begin(), directory.end());
  AppendU32(file, 0x9FE3C5A3);
  AppendU32(file, directory_offset);
  // This is the file size once the trailer is done: this field, the 1 and the CRC still follow, 12
  // bytes. Example: one 10-byte item named a gives a 16-byte directory at offset 10; the file is
  // 34 bytes here and ends at 46.
  AppendU32(file, static_cast<std::uint32_t>(file.size() + 12));
  AppendU32(file, 1);
  // The CRC-32 covers every byte before it, trailer fields included.
  AppendU32(file,
            static_cast<std::uint32_t>(crc32(0, file.data(), static_cast<uInt>(file.size()))));
  return file;
}

Bytes WriteUz2(const Bytes& bytes) {
  Bytes file;
  // Each chunk is its packed size, its unpacked size, then the packed data. Example: 40000 bytes
  // give chunks of 32768 and 7232; empty input gives an empty file.
  for (std::size_t at = 0; at < bytes.size(); at += 32768) {
    const std::size_t count = std::min<std::size_t>(32768, bytes.size() - at);
    uLongf packed_size = compressBound(static_cast<uLong>(count));
    Bytes packed(packed_size);
    compress(packed.data(), &packed_size, bytes.data() + at, static_cast<uLong>(count));
    AppendU32(file, static_cast<std::uint32_t>(packed_size));
    AppendU32(file, static_cast<std::uint32_t>(count));
    file.insert(file.end(), packed.begin(),
                packed.begin() + static_cast<std::ptrdiff_t>(packed_size));
  }
  return file;
}

}  // namespace korvane::fixtures
