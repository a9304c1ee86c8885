#pragma once

#include <string>

namespace korvane::cli {

// Where a map lies: a file, or a member of an archive.
struct MapOrigin {
  std::string path;    // the file given
  std::string member;  // inside it, when it is an archive; else empty

  // "path" or "ARCHIVE//member", for a terminal.
  std::string Shown() const;
  // "ARCHIVE//member" as it is, for a problem line.
  std::string Name() const;
  // "file":… or "archive":…,"member":…
  std::string Json() const;
  // Pictures are named after the package's own file.
  std::string PackageFile() const { return member.empty() ? path : member; }
};

}  // namespace korvane::cli
