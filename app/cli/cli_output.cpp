#include "cli/cli_output.h"

#include <cerrno>

namespace korvane::cli {

void Output::Write(std::string_view text) {
  errno = 0;
  Note(std::fwrite(text.data(), 1, text.size(), file_) == text.size());
}

void Output::Flush() {
  errno = 0;
  Note(std::fflush(file_) == 0);
}

void Output::Note(bool ok) {
  if (!ok && error_ == 0) error_ = errno != 0 ? errno : EIO;
}

}  // namespace korvane::cli
