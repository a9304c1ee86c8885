#include "viewer/command_line.h"

#include <algorithm>
#include <array>

namespace korvane {
namespace {

constexpr std::array<std::string_view, 13> kQtOptionsWithValue = {
    "platform",     "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowtitle", "qwindowicon",        "style",         "stylesheet", "session",
    "display",      "geometry",           "title"};
constexpr std::array<std::string_view, 6> kQtFlags = {"reverse",     "nograb", "dograb",
                                                      "widgetcount", "sync",   "qmljsdebugger"};

constexpr std::string_view kHelp =
    "Usage: korvane [FOLDER | MAP]\n"
    "\n"
    "Browse folders of Unreal Tournament 2003/2004 map packages (*.ut2): the list shows\n"
    "their game version, size and date; a map opened shows its title, author, game type,\n"
    "music and screenshots.\n"
    "\n"
    "Starts in FOLDER, or in the folder of MAP with that map opened (without one: in /).\n"
    "An archive given as MAP (zip, 7z, rar, tar, UMOD, UZ2...) opens the first map in it.\n"
    "While a window runs, a later start hands FOLDER or MAP to it and brings it to the front.\n"
    "In the list, Return enters a folder (on the first row: goes up) or opens a map;\n"
    "Backspace or Alt+Up goes up. The list's tooltip names the folder listed.\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "  --           end of the options: what follows is a path, even when it starts with \"-\"\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are taken as well.\n";

bool Contains(std::string_view name, const auto& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// An answer that could not be written (a closed or full output) is a failure.
int Printed(std::FILE* out) { return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : 1; }

}  // namespace

QtOption QtOptionOf(std::string_view word) {
  if (!word.starts_with('-')) return QtOption::kNone;
  word.remove_prefix(word.starts_with("--") ? 2 : 1);
  const size_t equals = word.find('=');
  const std::string_view name = word.substr(0, equals);
  if (Contains(name, kQtFlags)) return QtOption::kFlag;
  if (!Contains(name, kQtOptionsWithValue)) return QtOption::kNone;
  return equals == std::string_view::npos ? QtOption::kTakesValue : QtOption::kFlag;
}

std::optional<int> AnswerOptions(int argc, const char* const* argv, std::string_view version,
                                 std::FILE* out, std::FILE* err) {
  for (int k = 1; k < argc; ++k) {
    const std::string_view word = argv[k];
    if (word == "--") break;
    if (!word.starts_with('-') || word.size() == 1) continue;
    if (word == "--help" || word == "-h") {
      std::fwrite(kHelp.data(), 1, kHelp.size(), out);
      return Printed(out);
    }
    if (word == "--version") {
      std::fprintf(out, "korvane %.*s\n", static_cast<int>(version.size()), version.data());
      return Printed(out);
    }
    const QtOption qt = QtOptionOf(word);
    if (qt == QtOption::kTakesValue) ++k;
    if (qt != QtOption::kNone) continue;
    std::fprintf(err, "korvane: unknown option '%.*s'; try 'korvane --help'\n",
                 static_cast<int>(word.size()), word.data());
    return 2;
  }
  return std::nullopt;
}

}  // namespace korvane
