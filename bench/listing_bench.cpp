// Listing a folder of 5000 packages and 500 subfolders, beside the bare system calls the
// listing cannot avoid for the same entries: stat of each entry, and open, a five-byte
// read and close of each package.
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
constexpr const char* kFolder = "/tmp/korvane-listing-bench/";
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
void MakeBenchFolder() {
  const std::string marker = std::string(kFolder) + ".complete";
  if (std::filesystem::exists(marker)) return;
  std::filesystem::create_directories(kFolder);
  std::string bytes(256, '\0');
  bytes[4] = 127;
  for (int k = 0; k < kPackages; ++k) {
    std::ofstream(kFolder + PackageName(k), std::ios::binary) << bytes;
  }
  for (int k = 0; k < kFolders; ++k) std::filesystem::create_directory(kFolder + FolderName(k));
  std::ofstream(marker) << "ok";
}

void BM_ListFoldersAndMaps(benchmark::State& state) {
  MakeBenchFolder();
  // The window's list and table live on from one listing to the next.
  korvane::RowCollector list;
  korvane::FolderLister lister(list);
  for (auto _ : state) {
    lister.ClearListing();
    lister.ListFolders(kFolder, korvane::kFolderListingMask);
    lister.ListMaps(kFolder, korvane::kMapListingMask, "*");
    if (list.RowCount() != kPackages + kFolders) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(list.rows.data());
  }
}
BENCHMARK(BM_ListFoldersAndMaps)->Unit(benchmark::kMillisecond);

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
