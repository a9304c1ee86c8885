// `deps` of 400 maps against a game tree of 2,000 packages, beside its floor: reading the 400
// maps' tables alone plus listing the tree once. The worst case for the resolver: each map
// takes objects from 8 packages of the tree and together they need every one of them, so
// every package's tables are read once in a run (BM_PackageFactsOnly alone). The run is measured in
// the process (the library calls the command makes) and as the program, whose peak memory is a
// counter. The load average at the start of each benchmark is a counter too: the machine is shared.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "collection/game_paths.h"
#include "collection/map_needs.h"
#include "collection/package_facts.h"
#include "collection/provider_index.h"
#include "collection/resolver.h"
#include "collection/stock_packages.h"
#include "package/byte_cursor.h"
#include "package/byte_source.h"
#include "package/package_tables.h"
#include "support/table_package_builder.h"

// Handed to posix_spawn in BM_DepsProgram, so korvane-cli runs with the benchmark's own
// environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using korvane::fixtures::TablePackageBuilder;

constexpr int kMaps = 400;
// Numbers 0 and 1 are Core.u and Engine.u, written apart as code packages; provider packages are
// numbered 2 to 1999.
constexpr int kPackages = 2000;  // Core.u and Engine.u among them
constexpr int kExportsPerPackage = 60;
constexpr int kExportsPerMap = 3000;  // a map's own actors, brushes and models
constexpr int kPackagesPerMap = 8;
constexpr int kObjectsPerPackage = 6;

struct Kind {
  const char* folder;
  const char* extension;
  const char* class_name;
};
constexpr Kind kKinds[] = {{"Textures", "utx", "Texture"},
                           {"StaticMeshes", "usx", "StaticMesh"},
                           {"Sounds", "uax", "Sound"},
                           {"Animations", "ukx", "MeshAnimation"}};

// The kind follows the package number modulo 4: 0 textures, 1 static meshes, 2 sounds, 3
// animations. So package 5 is a mesh package and package 4, the one before it, is a texture
// package.
const Kind& KindOf(int package) { return kKinds[package % 4]; }
std::string PackageName(int package) { return "Pack" + std::to_string(package); }
std::string ObjectName(int object) { return "Obj" + std::to_string(object); }

// Creates the parent folders first, so one call can place a file anywhere in the tree.
void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Objects Obj0..Obj59 in groups G0..G2; a mesh package also takes four textures from the
// texture package before it, as meshes take their skins.
std::vector<std::uint8_t> ProviderPackage(int package) {
  TablePackageBuilder builder;
  const Kind& kind = KindOf(package);
  // A mesh package imports Obj0, Obj3, Obj6 and Obj9 from group G0 of the texture package before
  // it. The provider loop below puts Obj i in group G(i % 3), and 0, 3, 6 and 9 all give G0, so
  // these imports name objects that exist.
  if (package % 4 == 1) {
    const std::int32_t outer = builder.Import("Core", "Package", 0, PackageName(package - 1));
    const std::int32_t group = builder.Import("Core", "Package", outer, "G0");
    builder.EngineClass("Texture");
    for (int i = 0; i < 4; ++i) builder.Import("Engine", "Texture", group, ObjectName(i * 3));
  }
  const std::int32_t class_ref = builder.EngineClass(kind.class_name);
  std::int32_t groups[3];
  for (int g = 0; g < 3; ++g) groups[g] = builder.Group("G" + std::to_string(g));
  // Object i goes to group i % 3 with 64 bytes, each equal to i. For example, Obj7 lands in G1.
  for (int i = 0; i < kExportsPerPackage; ++i) {
    builder.ExportData(class_ref, groups[i % 3], ObjectName(i), 0x000F0004,
                       std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(i)));
  }
  return builder.Build();
}

std::vector<std::uint8_t> CodePackage(const std::vector<std::string>& classes) {
  TablePackageBuilder builder;
  // Each class name becomes an export with no class and no outer.
  for (const std::string& name : classes) builder.Export(0, 0, name, 0x00070004, 0, 0);
  return builder.Build();
}

// Objects from kPackagesPerMap packages of the tree, and many exports of its own.
std::vector<std::uint8_t> MapPackage(int map) {
  TablePackageBuilder builder;
  for (int p = 0; p < kPackagesPerMap; ++p) {
    // The modulo over kPackages - 2, plus 2, keeps every pick in 2..1999, never Core or Engine.
    // Map 0 picks 2, 253, 504, 755, 1006, 1257, 1508 and 1759; map 1 picks 7, 258 and so on.
    const int package = 2 + (map * 5 + p * 251) % (kPackages - 2);
    const Kind& kind = KindOf(package);
    builder.EngineClass(kind.class_name);
    const std::int32_t outer = builder.Import("Core", "Package", 0, PackageName(package));
    for (int o = 0; o < kObjectsPerPackage; ++o) {
      // Map 0 takes objects 0, 7, 14, 21, 28 and 35. The group is object % 3, the same rule the
      // provider uses, so each import names the group its object really lives in.
      const int object = (map + o * 7) % kExportsPerPackage;
      const std::int32_t group =
          builder.Import("Core", "Package", outer, "G" + std::to_string(object % 3));
      builder.Import("Engine", kind.class_name, group, ObjectName(object));
    }
  }
  const std::int32_t actor = builder.EngineClass("StaticMeshActor");
  const std::int32_t level = builder.Group("myLevel");
  // These 3000 own exports make reading the map's tables a real share of the work, beside its
  // imports.
  for (int i = 0; i < kExportsPerMap; ++i) {
    builder.Export(actor, level, "StaticMeshActor" + std::to_string(i), 0x00070004, 0, 0);
  }
  // The song Track(map % 20) matches one of the 20 Music/Track*.ogg files written by the fixture,
  // so the map's music can be resolved as well.
  builder.LevelInfo(builder.Properties().Str("Song", "Track" + std::to_string(map % 20)).Finish());
  return builder.Build();
}

struct Fixture {
  QTemporaryDir dir;
  std::string game;
  std::vector<std::string> maps;
};

const Fixture& TheFixture() {
  // The fixture is built once, on the first call from any benchmark and before that benchmark's
  // timed loop. Its temporary folder lives as long as the static does.
  static Fixture fixture = [] {
    Fixture made;
    const std::string root = made.dir.path().toStdString();
    made.game = root + "/game/";
    // Core.u and Engine.u declare the classes that the provider and map packages import by name.
    Write(made.game + "System/Core.u", CodePackage({"Object", "Package", "Class"}));
    Write(made.game + "System/Engine.u",
          CodePackage(
              {"Texture", "StaticMesh", "Sound", "MeshAnimation", "StaticMeshActor", "LevelInfo"}));
    for (int package = 2; package < kPackages; ++package) {
      const Kind& kind = KindOf(package);
      Write(made.game + kind.folder + "/" + PackageName(package) + "." + kind.extension,
            ProviderPackage(package));
    }
    for (int song = 0; song < 20; ++song) {
      // Each music file holds a single byte; the tree only needs it to be present.
      Write(made.game + "Music/Track" + std::to_string(song) + ".ogg", {0});
    }
    for (int map = 0; map < kMaps; ++map) {
      // The maps live under root/maps, outside the game tree, so listing or indexing the game
      // never reaches them.
      made.maps.push_back(root + "/maps/DM-Bench" + std::to_string(map) + ".ut2");
      Write(made.maps.back(), MapPackage(map));
    }
    return made;
  }();
  return fixture;
}

double LoadAverage() {
  double load = 0;
  // Only the first field of /proc/loadavg is read, the one-minute average. If the file can't be
  // opened or parsed, the counter reads 0.
  if (FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = 0;
    std::fclose(file);
  }
  return load;
}

std::size_t ListTree(const std::string& folder) {
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Only regular files count; the folders that the recursive walk also yields are left out.
    files += entry.is_regular_file() ? 1 : 0;
  }
  return files;
}

void BM_MapTablesAndListing(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  state.counters["load"] = LoadAverage();
  for (auto _ : state) {
    // The file count is added to the export count only so the listing's result is used.
    std::size_t exports = ListTree(fixture.game);
    for (const std::string& map : fixture.maps) {
      const auto source = korvane::package::FileByteSource::Open(map);
      exports += korvane::package::PackageTables::Read(**source).exports().size();
    }
    benchmark::DoNotOptimize(exports);
  }
}
BENCHMARK(BM_MapTablesAndListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Deps(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  state.counters["load"] = LoadAverage();
  std::size_t complete = 0;
  std::size_t packages = 0;
  // Each iteration builds a fresh index and resolver, so nothing learned in one run carries into
  // the next.
  for (auto _ : state) {
    korvane::collection::ProviderIndex index;
    index.AddGame(korvane::collection::ReadGameLayout(fixture.game));
    korvane::collection::Resolver resolver(index, korvane::collection::StockListApplies(index));
    // The totals are reset here, so the counters report a single run over all 400 maps, not a sum
    // across iterations.
    complete = 0;
    packages = 0;
    for (const std::string& map : fixture.maps) {
      const auto source = korvane::package::FileByteSource::Open(map);
      const korvane::package::PackageTables tables =
          korvane::package::PackageTables::Read(**source);
      const korvane::collection::ResolvedMap resolved =
          resolver.Resolve(korvane::collection::ReadMapNeeds(**source, tables));
      complete += resolved.Complete() ? 1 : 0;
      packages += resolved.packages.size();
    }
  }
  // Every map is complete, and follows a mesh package's textures where it has one.
  state.counters["complete"] = static_cast<double>(complete);
  // This is the sum of resolved packages over all the maps. A mesh package's texture package, when
  // followed, adds to it.
  state.counters["packages"] = static_cast<double>(packages);
}
BENCHMARK(BM_Deps)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its parts alone: indexing the game tree by names, and reading every package's tables once.
void BM_IndexOnly(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  for (auto _ : state) {
    korvane::collection::ProviderIndex index;
    index.AddGame(korvane::collection::ReadGameLayout(fixture.game));
    // The lookup's result is kept so the indexing it depends on can't be dropped.
    benchmark::DoNotOptimize(index.FindPackage("Engine"));
  }
}
BENCHMARK(BM_IndexOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackageFactsOnly(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  std::vector<std::string> paths;
  // The paths are gathered before the timed loop, so the tree walk isn't measured. The one-byte
  // .ogg files are skipped, leaving only packages.
  for (const auto& entry : fs::recursive_directory_iterator(fixture.game)) {
    if (entry.is_regular_file() && entry.path().extension() != ".ogg") {
      paths.push_back(entry.path().string());
    }
  }
  for (auto _ : state) {
    std::size_t keys = 0;
    for (const std::string& path : paths) {
      keys += korvane::collection::ReadPackageFactsOfFile(path).export_keys.size();
    }
    benchmark::DoNotOptimize(keys);
  }
}
BENCHMARK(BM_PackageFactsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program itself, output to /dev/null; peak_MB is its largest resident size.
void BM_DepsProgram(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  state.counters["load"] = LoadAverage();
  // korvane-cli is looked for in the same folder as the running benchmark binary, found through
  // /proc/self/exe.
  std::vector<std::string> args = {
      fs::read_symlink("/proc/self/exe").parent_path().string() + "/korvane-cli", "deps", "--game",
      fixture.game};
  args.insert(args.end(), fixture.maps.begin(), fixture.maps.end());
  std::vector<char*> argv;
  // posix_spawn takes char* arguments. The pointers stay valid because args outlives the loop and
  // is never changed again.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  // posix_spawn needs argv to end with a null pointer.
  argv.push_back(nullptr);
  long peak_kb = 0;
  int status = -1;
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to /dev/null, so writing the report costs nothing at the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start korvane-cli");
      break;
    }
    posix_spawn_file_actions_destroy(&actions);
    int wait_status = 0;
    // wait4 fills this with the child's resource usage; on Linux its ru_maxrss is in kilobytes,
    // hence the division by 1024 for peak_MB.
    rusage usage{};
    ::wait4(pid, &wait_status, 0, &usage);
    // A child that didn't exit normally, such as one killed by a signal, is recorded as -1.
    status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    // The peak is the largest across all iterations, while exit holds only the status of the last
    // run.
    peak_kb = std::max(peak_kb, usage.ru_maxrss);
  }
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
  state.counters["exit"] = status;
}
BENCHMARK(BM_DepsProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
