// Listing a folder of 5000 packages and 500 subfolders, beside the bare system calls the
// listing cannot avoid for the same entries: stat of each entry, and open, a five-byte
// read and close of each package; and the same folder with 200 archives more, which the
// listing tells by their names alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/folder_lister.h"
#include "browser/row_sink.h"

namespace {

constexpr int kPackages = 5000;
constexpr int kFolders = 500;
constexpr int kArchives = 200;
constexpr const char* kFolder = "/tmp/korvane-listing-bench/";
constexpr const char* kFolderWithArchives = "/tmp/korvane-listing-bench-archives/";
constexpr const char* kArchiveTypes[] = {".zip", ".7z", ".rar", ".tar.gz", ".umod"};
constexpr const char* kPrefixes[] = {"DM", "CTF", "BR", "AS", "DOM", "ONS"};

std::string PackageName(int k) {
  char name[64];
  std::snprintf(name, sizeof name, "%s-Map%05d.ut2", kPrefixes[k % 6], (k * 7919) % 100000);
  return name;
}

std::string FolderName(int k) {
  char name[32];
  std::snprintf(name, sizeof name, "Folder%04d", (k * 37) % 10000);
  return name;
}

// Made once; a marker file says the folder is complete.
void MakeBenchFolder(const std::string& folder = kFolder, int archives = 0) {
  const std::string marker = folder + ".complete";
  if (std::filesystem::exists(marker)) return;
  std::filesystem::create_directories(folder);
  std::string bytes(256, '\0');
  bytes[4] = 127;
  for (int k = 0; k < kPackages; ++k) {
    std::ofstream(folder + PackageName(k), std::ios::binary) << bytes;
  }
  for (int k = 0; k < kFolders; ++k) std::filesystem::create_directory(folder + FolderName(k));
  for (int k = 0; k < archives; ++k) {
    std::ofstream(folder + "Pack" + std::to_string(k) + kArchiveTypes[k % 5], std::ios::binary)
        << bytes;
  }
  std::ofstream(marker) << "ok";
}

// Arg 0: the folder of maps and subfolders alone; arg 1: the same with the archives.
void BM_ListFoldersAndMaps(benchmark::State& state) {
  const bool archives = state.range(0) == 1;
  const std::string folder = archives ? kFolderWithArchives : kFolder;
  MakeBenchFolder(folder, archives ? kArchives : 0);
  const int rows = kPackages + kFolders + (archives ? kArchives : 0);
  // The window's list and table live on from one listing to the next.
  korvane::RowCollector list;
  korvane::FolderLister lister(list);
  for (auto _ : state) {
    lister.ClearListing();
    lister.ListFolders(folder, korvane::kFolderListingMask);
    lister.ListMaps(folder, korvane::kMapListingMask, "*");
    if (list.RowCount() != rows) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(list.rows.data());
  }
}
BENCHMARK(BM_ListFoldersAndMaps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SystemCallsOnly(benchmark::State& state) {
  MakeBenchFolder();
  std::vector<std::string> folders;
  std::vector<std::string> packages;
  for (int k = 0; k < kFolders; ++k) folders.push_back(kFolder + FolderName(k));
  for (int k = 0; k < kPackages; ++k) packages.push_back(kFolder + PackageName(k));
  for (auto _ : state) {
    struct stat st {};
    for (const std::string& folder : folders) benchmark::DoNotOptimize(::stat(folder.c_str(), &st));
    for (const std::string& package : packages) {
      benchmark::DoNotOptimize(::stat(package.c_str(), &st));
      const int fd = ::open(package.c_str(), O_RDONLY | O_CLOEXEC);
      unsigned char header[5];
      benchmark::DoNotOptimize(::read(fd, header, sizeof header));
      ::close(fd);
    }
  }
}
BENCHMARK(BM_SystemCallsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
