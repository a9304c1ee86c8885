#include "archive/member_name.h"

#include <vector>

namespace korvane::archive {

namespace {

constexpr std::size_t kMaxPartBytes = 255;

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool IsDriveLetter(std::string_view text) {
  return text.size() >= 2 && text[1] == ':' &&
         ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

}  // namespace

std::string CleanMemberName(std::string_view stored) {
  std::string text;
  text.reserve(stored.size());
  for (const char c : stored) {
    if (c == '\\') {
      text += '/';
    } else {
      text += IsControl(static_cast<unsigned char>(c)) ? '_' : c;
    }
  }
  std::string_view rest = text;
  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // Whatever "." or ".." came before, a drive letter would lead the cleaned name.
    while (parts.empty() && IsDriveLetter(part)) part.remove_prefix(2);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    if (part.size() > kMaxPartBytes) return {};
    parts.push_back(part);
  }
  std::string name;
  for (const std::string_view part : parts) {
    if (!name.empty()) name += '/';
    name += part;
  }
  return name;
}

std::string_view MemberFileName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace korvane::archive
