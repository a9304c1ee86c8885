#include "cli/cli_commands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "platform/folder_enumeration.h"

#ifndef KORVANE_VERSION
#error "the build names the program's version"
#endif

namespace korvane::cli {

namespace {

using Ask = ParseResult::Ask;

constexpr OptionSpec kInfoOptions[] = {
    {"--json", "", "one JSON object per package, one a line"},
    {"--scan", "", "the byte-pattern scan's own answer, tables ignored"}};
constexpr OptionSpec kExportOptions[] = {
    {"--cache", "DIR", "the cache folder (default: the viewer's)"},
    {"--quality", "LEVEL",
     "how screenshots are fitted to DXT1 (default fast; best: slower, closest)", false,
     "fast best"},
    {"--scan", "", "export what the byte-pattern scan finds, tables ignored"}};
constexpr OptionSpec kListOptions[] = {
    {"--filter", "PREFIX", "only packages whose names start so, as the viewer's game filter"},
    {"--json", "", "one JSON object per row, one a line"}};
constexpr OptionSpec kSummaryOptions[] = {
    {"--json", "", "one JSON object per package, one a line"},
    {"--png", "DIR", "also write each screenshot as DIR/<name>_<i>.png; DIR must exist"}};
constexpr OptionSpec kCatalogOptions[] = {
    {"--out", "DIR", "the catalogue's folder (default: ./korvane-catalog)"},
    {"--jobs", "N", "packages read at once (default: one per usable processor)"},
    {"--force", "", "read every package again instead of reusing the last run's entries"},
    {"--game", "DIR", "a game's folder whose packages the maps may use; may be repeated", true}};

constexpr OptionSpec kDepsOptions[] = {
    {"--game", "DIR", "a game's folder (the one holding System/); may be repeated", true},
    {"--with", "DIR", "a folder of packages, subfolders too; may be repeated", true},
    {"--json", "", "one JSON object per map, one a line"}};

constexpr OptionSpec kInstallOptions[] = {
    {"--game", "DIR", "the game's folder to install into (default: the only game found)"},
    {"--dry-run", "", "show the plan and stop"},
    {"--force", "", "replace a different file, keeping it as a backup"}};

constexpr OptionSpec kUninstallOptions[] = {
    {"--game", "DIR", "only the installs into this game's folder"}};

struct Command {
  CommandSyntax syntax;
  int (*run)(const ParsedCommand&, const CommandContext&);
};

const Command kCommands[] = {
    {{"info", kInfoOptions, "PACKAGE", true,
      "a package's version, title, author, game, music and screenshots",
      "Reads each PACKAGE as the viewer does and prints its game version, title, author,\n"
      "game label, music, screenshot kind and the 1-based offsets of its screenshots. The\n"
      "package's own tables decide where they can be read (source tables, with each\n"
      "screenshot's format); else the byte-pattern scan does (source scan). --scan shows\n"
      "the scan's answer for any package.",
      "Maps/DM-Sample.ut2\n--json Maps/*.ut2\n--scan Maps/DM-Sample.ut2"},
     RunInfo},
    {{"export", kExportOptions, "PACKAGE", true,
      "write a package's screenshots and info file into the cache",
      "Writes the screenshots and the info file of each PACKAGE into the cache, the same\n"
      "files the viewer writes, and prints the files written. A folder given as PACKAGE\n"
      "stands for its *.ut2 packages (not hidden ones, not those of its subfolders), in\n"
      "byte order of their names. The viewer's cache is MapsDDS beside the program when\n"
      "that folder can be written, else $XDG_CACHE_HOME/korvane/MapsDDS (by default\n"
      "~/.cache/korvane/MapsDDS). Screenshots that must be encoded are fitted to DXT1 fast;\n"
      "--quality best fits them closer, slightly, at many times the cost.",
      "Maps/DM-Sample.ut2\n--cache /tmp/MapsDDS Maps\n--quality best Maps/DM-Sample.ut2"},
     RunExport},
    {{"list", kListOptions, "FOLDER", false, "the rows the viewer lists for a folder",
      "Prints the rows the viewer's list shows for FOLDER: its subfolders (not those whose\n"
      "names start with a dot), then its archives (zip, 7z, rar, tar, UMOD, .ut2.uz2; by\n"
      "name), then its map packages (names with a hyphen: DM-Rankin.ut2) with size, game\n"
      "version and date. FOLDER may be an archive, or a folder inside one written\n"
      "ARCHIVE//Maps/ (an archive inside it: ARCHIVE//inner.zip//). --json adds the raw\n"
      "values folder, archive, bytes and mtime (UTC).",
      "Maps\n--filter CTF --json Maps\nDownloads/DM-Sample.zip\n'Downloads/Pack.zip//Maps/'",
      OperandCompletion::kFolderOrArchive},
     RunList},
    {{"summary", kSummaryOptions, "PACKAGE", true,
      "the level, players, game type and screenshots a package's tables hold",
      "Reads the tables of each PACKAGE and prints its package version, title, author,\n"
      "description, players, game type, music, its screenshots' names, formats and sizes,\n"
      "and what in it is damaged; a damaged package fails the run but is still shown.\n"
      "An archive given as PACKAGE (zip, 7z, rar, tar, cab, iso, self-extracting .exe,\n"
      "UMOD, UZ2; told by its bytes) stands for every map (*.ut2) inside it, archives\n"
      "inside it too, read in memory: each is shown as ARCHIVE//member (in JSON, archive\n"
      "and member in place of file). A member passed over (a link, a cap) is named.",
      "Maps/DM-Sample.ut2\n--json --png /tmp/shots Maps/*.ut2\nDownloads/DM-Sample.zip",
      OperandCompletion::kPackageOrArchive},
     RunSummary},
    {{"catalog", kCatalogOptions, "FOLDER", true,
      "a browsable catalogue of a whole collection: PNGs, catalog.json and a web page",
      "Finds every map package (*-*.ut2, as the window lists them) under each FOLDER\n"
      "(subfolders too, links followed once), reads its tables and writes into DIR: each\n"
      "screenshot as shots/<id>_<i>.png, a 256x128 thumbnail of the first as\n"
      "thumbs/<id>.png, catalog.json (one entry per map: path, size, time, XXH64 hashes\n"
      "of its file and of the map's own bytes, the fields of summary --json,\n"
      "its pictures and errors), catalog.js (the page's compact copy) and index.html,\n"
      "a page to search, filter, sort and view them that works opened from the disk;\n"
      "copies of one map are one card.\n"
      "Each map's dependencies are checked as deps checks them, every package and .ogg\n"
      "under the FOLDERs providing them besides the games (--game, else the places\n"
      "panel's); the page shows which maps are complete and what the others lack.\n"
      "Archives under the FOLDERs (told by their bytes, whatever their names) give an entry\n"
      "for every map inside, <archive>//<member>, read in memory; the archive's own packages\n"
      "provide for its maps.\n"
      "A second run reads only new and changed packages and drops the removed ones; an\n"
      "archive that cannot be read keeps its maps and fails the run.\n"
      "A package that cannot be read is listed with its errors and fails the run.",
      "Maps\n--out /tmp/catalog --jobs 2 ~/.ut2004/Maps /usr/local/games/ut2004/Maps"},
     RunCatalog},
    {{"deps", kDepsOptions, "PACKAGE", true,
      "the packages and music a map needs, checked against games and collections",
      "Reads the import table of each PACKAGE and checks every package it needs, and its\n"
      "music, against the files at hand. A --game folder provides the packages along the\n"
      "Paths= lines of [Core.System] in its System/UT2004.ini (or UT2003.ini), or along a\n"
      "fresh install's paths when there is none, then the downloads its Cache/cache.ini\n"
      "names whose .uxx files are there, and its music from Music/<song>.ogg. Without\n"
      "--game, every game the window's places panel shows is searched (those of the Wine\n"
      "prefixes, Proton's too, ~/.ut2004, Steam's, OldUnreal's and the installs). A --with\n"
      "folder provides every package (and .ogg) under\n"
      "it. Names are matched without letter case. When no game is an install, the packages\n"
      "and songs a retail UT2004 install ships count as stock (its songs also when no game\n"
      "has its Music folder). A package found is checked against the\n"
      "objects taken from it: one that lacks some is partial; the packages it needs in turn\n"
      "are followed. Each map gets a line, complete or not, and a line for each package\n"
      "missing, partial or unreadable, for missing music, and for each name whose copies are\n"
      "not one build. A map that is not complete fails the run. An archive given as PACKAGE\n"
      "stands for every map inside it (ARCHIVE//member; archive and member in JSON), and its\n"
      "other packages and .ogg files provide for its own maps.",
      "Maps/DM-Sample.ut2\n--game ~/ut2004 --with ~/Downloads/maps Maps/DM-Sample.ut2\n"
      "--json --with . Maps/*.ut2",
      OperandCompletion::kPackageOrArchive},
     RunDeps},
    {{"install", kInstallOptions, "ARCHIVE|PACKAGE", true,
      "put the packages of archives into a game's folders, recorded for uninstall",
      "Puts each file of each ARCHIVE (read in memory, as summary reads it) or each PACKAGE\n"
      "where the game looks for it: .ut2 in Maps, .utx in Textures, .usx in StaticMeshes,\n"
      ".uax in Sounds, .ukx in Animations, .u, .int and .ucl in System, .ogg in Music,\n"
      "readmes (.txt, .htm, .html, readme*) in Help; a UMOD's files by its own folder\n"
      "names. Other members are skipped. An existing folder is matched without letter case.\n"
      "The plan is printed first; --dry-run stops there. A file already there with the same\n"
      "bytes is left; one with other bytes is a conflict and stays, and then nothing at all\n"
      "is installed, unless --force keeps it under a backup name (NAME.korvane-backup) and\n"
      "takes its place. A package the game ships, a member the archive reader passed over, a\n"
      "link in the way or a folder that leads out of the game is named and not installed.\n"
      "Each file is written whole or not at all. Each install is recorded in\n"
      "$XDG_DATA_HOME/korvane/installs/ (by default ~/.local/share/korvane/installs/) for\n"
      "uninstall, before its first file is written. Afterwards every map installed is\n"
      "checked as deps checks it. --game must be a game's folder (its System holds\n"
      "UT2004.ini, UT2003.ini, Engine.u or the game's program) or the player's ~/.ut2004.\n"
      "Without --game the only game found is taken (a player's ~/.ut2004 before the native\n"
      "install it builds on); with several or none, --game is asked for (exit 2). Exit 1\n"
      "when a file was not installed or a map is incomplete.",
      "DM-Sample.zip\n--game ~/.ut2004 --dry-run Downloads/*.zip\n--force Maps/DM-Sample.ut2",
      OperandCompletion::kPackageOrArchive},
     RunInstall},
    {{"uninstall", kUninstallOptions, "NAME", false,
      "take back an install: remove its files and restore what they replaced",
      "Removes the files the install NAME wrote (NAME is the record's name that install\n"
      "printed, or the archive's file name when only one install came from it), each only\n"
      "while it still holds the bytes installed, and puts back the files they replaced; a\n"
      "subfolder the install made goes when it is empty. A file changed since is named and\n"
      "left, with its backup. The record is removed once nothing of the install is left;\n"
      "otherwise it is kept and the run fails. An install or uninstall that was killed\n"
      "part-way is taken back from where it stopped.",
      "DM-Sample-1a2b3c4d\n--game ~/.ut2004 DM-Sample.zip", OperandCompletion::kInstallRecordNames},
     RunUninstall},
};

constexpr char kProgramOptions[] =
    "  -h, --help   show this help; after a command, that command's help\n"
    "  --version    show the program's version\n";

constexpr char kVersionLine[] = "korvane-cli " KORVANE_VERSION "\n";

constexpr char kExitStatus[] =
    "Exit status: 0 success; 1 some input failed (each named on stderr) or the output could\n"
    "not be written; 2 usage error.\n";

// The synopsis of one command, or of all of them.
std::string UsageLines(const Command* only) {
  std::string text;
  for (const Command& command : kCommands) {
    if (only != nullptr && only != &command) continue;
    text += (text.empty() ? "usage: " : "       ") + Synopsis(command.syntax) + "\n";
  }
  return text;
}

std::string ProgramHelp() {
  std::string commands;
  std::string examples;
  std::size_t width = 0;
  for (const Command& command : kCommands) width = std::max(width, command.syntax.name.size());
  for (const Command& command : kCommands) {
    const std::string name(command.syntax.name);
    commands += "  " + name + std::string(width + 2 - name.size(), ' ') +
                std::string(command.syntax.summary) + "\n";
    const std::string_view first =
        command.syntax.examples.substr(0, command.syntax.examples.find('\n'));
    examples += "  korvane-cli " + name + " " + std::string(first) + "\n";
  }
  return UsageLines(nullptr) +
         "       korvane-cli --help | --version\n\n"
         "Reads Unreal Tournament 2003/2004 map packages (*.ut2) as the Korvane viewer does.\n\n"
         "Commands:\n" +
         commands + "\nOptions:\n" + kProgramOptions + "\nExamples:\n" + examples + "\n" +
         kExitStatus + "Run 'korvane-cli COMMAND --help' for a command's options.\n";
}

// A usage error names what is wrong and where to look.
int UsageError(const Command* command, const std::string& error) {
  const std::string prefix = command != nullptr
                                 ? "korvane-cli: " + std::string(command->syntax.name) + ": "
                                 : std::string("korvane-cli: ");
  const std::string help = command != nullptr
                               ? "korvane-cli " + std::string(command->syntax.name) + " --help"
                               : std::string("korvane-cli --help");
  std::fprintf(stderr, "%s%s\n%sTry '%s' for more information.\n", prefix.c_str(), error.c_str(),
               UsageLines(command).c_str(), help.c_str());
  return kExitUsage;
}

const Command* FindCommand(std::string_view name) {
  const auto command =
      std::ranges::find(kCommands, name, [](const Command& c) { return c.syntax.name; });
  return command == std::end(kCommands) ? nullptr : &*command;
}

int Run(const std::vector<std::string>& args, const CommandContext& context) {
  if (args.empty()) return UsageError(nullptr, "missing command");
  const std::string& first = args.front();
  if (first == "-h" || first == "--help") {
    context.out.Write(ProgramHelp());
    return kExitOk;
  }
  if (first == "--version") {
    context.out.Write(kVersionLine);
    return kExitOk;
  }
  // Not in the help: the shell completion asks it for uninstall's names.
  if (first == kInstallNamesOption) return PrintInstallNames(context);
  const Command* command = FindCommand(first);
  if (command == nullptr) {
    return UsageError(
        nullptr, (first.starts_with('-') ? "unknown option '" : "unknown command '") + first + "'");
  }
  const ParseResult parsed =
      ParseCommand(command->syntax, std::vector<std::string>(args.begin() + 1, args.end()));
  switch (parsed.ask) {
    case Ask::kHelp:
      context.out.Write(CommandHelp(command->syntax));
      return kExitOk;
    case Ask::kVersion:
      context.out.Write(kVersionLine);
      return kExitOk;
    case Ask::kUsageError:
      return UsageError(command, parsed.error);
    case Ask::kRun:
      break;
  }
  return command->run(parsed.command, context);
}

}  // namespace

std::vector<CommandSyntax> CommandSyntaxes() {
  std::vector<CommandSyntax> syntaxes;
  for (const Command& command : kCommands) syntaxes.push_back(command.syntax);
  return syntaxes;
}

int CommandUsageError(std::string_view command, const std::string& error) {
  return UsageError(FindCommand(command), error);
}

int RunCommandLine(int argc, const char* const* argv) {
  Output out(stdout);
  const CommandContext context{argc > 0 ? argv[0] : "", out};
  const int status = Run(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), context);
  out.Flush();
  if (out.error() == 0) return status;
  std::fprintf(stderr, "korvane-cli: cannot write the output: %s\n",
               SystemErrorText(out.error()).c_str());
  return std::max(status, kExitFailed);
}

}  // namespace korvane::cli
