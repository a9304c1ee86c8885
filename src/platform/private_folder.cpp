/*
 * Decides whether a folder is private to this user, using lstat, ownership and mode bits, and
 * explains any refusal. It picks the runtime folder from the session's folder or a per-user folder
 * in the temp folder, creating that folder with mode 0700 when it is missing.
 */
#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace korvane {
namespace {

std::string WithSlash(std::string folder) {
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

std::string Octal(mode_t mode) {
  char text[8];
  // Only the permission and special bits are printed; for example a folder mode of 040755 is
  // printed as "0755".
  std::snprintf(text, sizeof(text), "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

Status CheckPrivate(const std::string& folder) {
  const auto refuse = [&folder](const std::string& why) {
    // The reason follows the folder's path in the message, for example "/tmp/x is a link".
    return FailureBecause({}, {}, folder + " " + why);
  };
  struct stat st {};
  // lstat: a link is refused, whatever it points to.
  if (::lstat(folder.c_str(), &st) != 0) return FailureFromErrno({}, folder);
  if (S_ISLNK(st.st_mode)) return refuse("is a link");
  if (!S_ISDIR(st.st_mode)) return refuse("is not a folder");
  if (st.st_uid != ::geteuid()) {
    return refuse("belongs to another user (user id " + std::to_string(st.st_uid) + ")");
  }
  // Any bit for group or others is refused; for example mode 0750 leaves 050 and fails, while 0700
  // passes.
  if ((st.st_mode & 077) != 0) {
    return refuse("is open to other users (mode " + Octal(st.st_mode) + ", not 0700)");
  }
  return {};
}

Result<std::string> PrivateRuntimeFolder(const std::string& runtime_folder,
                                         const std::string& temp_folder) {
  // A relative runtime path is never used, even when it is private.
  if (!runtime_folder.empty() && runtime_folder.starts_with('/') && CheckPrivate(runtime_folder)) {
    return WithSlash(runtime_folder);
  }
  // For example, temp folder "/tmp" and user id 1000 give "/tmp/korvane-1000".
  const std::string own = WithSlash(temp_folder) + "korvane-" + std::to_string(::geteuid());
  // Made with no access for others from the start; an existing one is only checked.
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
    return FailureFromErrno("cannot make", own);
  }
  // An existing folder that is not private is left as it is, and its reason is returned.
  if (Status checked = CheckPrivate(own); !checked) return checked.error();
  return own + "/";
}

}  // namespace korvane
