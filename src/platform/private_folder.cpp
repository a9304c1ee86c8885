#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korvane {
namespace {

std::string WithSlash(std::string folder) {
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof(text), "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

std::string WhyNotPrivate(const std::string& folder) {
  struct stat st {};
  // lstat: a link is refused, whatever it points to.
  if (::lstat(folder.c_str(), &st) != 0) return folder + ": " + std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return folder + " is a link";
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (st.st_uid != ::geteuid()) {
    return folder + " belongs to another user (user id " + std::to_string(st.st_uid) + ")";
  }
  if ((st.st_mode & 077) != 0) {
    return folder + " is open to other users (mode " + Octal(st.st_mode) + ", not 0700)";
  }
  return {};
}

RuntimeFolder PrivateRuntimeFolder(const std::string& runtime_folder,
                                   const std::string& temp_folder) {
  if (!runtime_folder.empty() && runtime_folder.starts_with('/') &&
      WhyNotPrivate(runtime_folder).empty()) {
    return {WithSlash(runtime_folder), {}};
  }
  const std::string own = WithSlash(temp_folder) + "korvane-" + std::to_string(::geteuid());
  // Made with no access for others from the start; an existing one is only checked.
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
    return {{}, "cannot make " + own + ": " + std::strerror(errno)};
  }
  std::string why = WhyNotPrivate(own);
  if (!why.empty()) return {{}, why};
  return {own + "/", {}};
}

}  // namespace korvane
