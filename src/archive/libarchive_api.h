#pragma once

#include <archive.h>
#include <archive_entry.h>

#include "platform/failure.h"

namespace korvane::archive {

// The libarchive functions this program calls.
#define KORVANE_LIBARCHIVE_FUNCTIONS(X)  \
  X(archive_read_new)                    \
  X(archive_read_free)                   \
  X(archive_read_support_format_zip)     \
  X(archive_read_support_format_7zip)    \
  X(archive_read_support_format_rar)     \
  X(archive_read_support_format_rar5)    \
  X(archive_read_support_format_tar)     \
  X(archive_read_support_format_cab)     \
  X(archive_read_support_format_iso9660) \
  X(archive_read_support_filter_gzip)    \
  X(archive_read_support_filter_bzip2)   \
  X(archive_read_support_filter_xz)      \
  X(archive_read_support_filter_lzma)    \
  X(archive_read_open_fd)                \
  X(archive_read_open_memory)            \
  X(archive_read_open2)                  \
  X(archive_read_set_seek_callback)      \
  X(archive_read_next_header)            \
  X(archive_read_data_block)             \
  X(archive_error_string)                \
  X(archive_entry_pathname)              \
  X(archive_entry_pathname_utf8)         \
  X(archive_entry_filetype)              \
  X(archive_entry_hardlink)              \
  X(archive_entry_is_encrypted)          \
  X(archive_entry_size_is_set)           \
  X(archive_entry_size)                  \
  X(archive_entry_mtime_is_set)          \
  X(archive_entry_mtime)

// The system's shared libarchive, bound when the first archive is read rather than at every
// start: it and the libraries it loads cost a start of the command line milliseconds, most of
// them for formats never read here. Called as api.archive_read_new() and so on.
struct LibArchive {
#define KORVANE_LIBARCHIVE_POINTER(name) decltype(&::name) name = nullptr;
  KORVANE_LIBARCHIVE_FUNCTIONS(KORVANE_LIBARCHIVE_POINTER)
#undef KORVANE_LIBARCHIVE_POINTER
};

// The bound functions, loaded once for the whole process; a Failure when the library or one
// of its functions cannot be found.
const Result<const LibArchive*>& LoadLibArchive();

}  // namespace korvane::archive
