// The cleaning of a member's stored name: what it leaves can never climb out of a folder, hold
// a control byte or a backslash, and cleaning it again changes nothing.
#include "archive/member_name.h"

#include <algorithm>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stored = korvane::fuzz::Text(korvane::fuzz::Bytes(data, size));
  const std::string name = korvane::archive::CleanMemberName(stored);
  if (name.empty()) return 0;
  if (name.front() == '/' || name.back() == '/' || name.find("//") != std::string::npos) {
    __builtin_trap();
  }
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '\\') __builtin_trap();
  }
  const std::string_view text = name;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t slash = std::min(text.find('/', start), text.size());
    const std::string_view part = text.substr(start, slash - start);
    if (part == "." || part == ".." || part.size() > 255) __builtin_trap();
    start = slash + 1;
  }
  if (korvane::archive::CleanMemberName(name) != name) __builtin_trap();
  return 0;
}
