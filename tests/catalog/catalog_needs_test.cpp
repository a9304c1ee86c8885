#include "catalog/catalog_needs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog_build.h"
#include "catalog/catalog_json.h"
#include "collection/map_fixtures.h"
#include "support/temp_folder.h"

namespace korvane::catalog {
namespace {

// Why the run wrote no catalogue, as the command line shows it; empty when it wrote one.
std::string FatalText(const CatalogReport& report) {
  return report.fatal ? report.fatal->Text() : "";
}

using testing::AsText;
using testing::MapPackage;
using testing::ProviderPackage;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A map that takes a static mesh from a package of its own, and the packages that provide it:
// whole, and without the mesh.
class CatalogNeedsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.IsValid());
    temp_.WriteFile("maps/DM-Needs.ut2",
                    AsText(MapPackage({{"MyMeshes", "Props", "Crate", "StaticMesh"}}, "")));
  }

  CatalogReport Build(std::vector<std::string> games = {}) {
    CatalogObserver quiet;
    return BuildCatalog({{temp_.path() + "maps"}, temp_.path() + "out", 1, false, games}, quiet);
  }

  // The map's "needs" as catalog.json holds it.
  JsonObject Needs() const {
    const std::optional<std::vector<JsonObject>> maps =
        ParseCatalogMaps(ReadAll(temp_.path() + "out/catalog.json"));
    EXPECT_TRUE(maps && maps->size() == 1);
    if (!maps || maps->empty() || maps->front().Find("needs") == nullptr) return {};
    return ParseJsonObject(*maps->front().Find("needs")).value_or(JsonObject{});
  }

  // The status of MyMeshes in the map's needs.
  std::string MeshStatus() const {
    const JsonObject needs = Needs();
    const std::string* packages = needs.Find("packages");
    if (packages == nullptr) return "no packages";
    for (const std::string_view element :
         JsonArrayElements(*packages).value_or(std::vector<std::string_view>{})) {
      const std::optional<JsonObject> package = ParseJsonObject(element);
      if (package && *package->Find("name") == "\"MyMeshes\"") {
        return JsonStringText(*package->Find("status")).value_or("?");
      }
    }
    return "not listed";
  }

  testing::TempFolder temp_;
};

TEST_F(CatalogNeedsTest, PackagesBesideTheMapsProvideAndAChangeIsSeenWithoutReadingTheMap) {
  CatalogReport report = Build();
  ASSERT_EQ(FatalText(report), "");
  EXPECT_EQ(MeshStatus(), "missing");
  EXPECT_EQ(*Needs().Find("complete"), "false");
  EXPECT_EQ(report.incomplete, 1U);

  // The mesh package arrives somewhere under the catalogued folder.
  temp_.WriteFile("maps/StaticMeshes/MyMeshes.usx",
                  AsText(ProviderPackage({{"", "Props", "Crate", "StaticMesh"}})));
  report = Build();
  EXPECT_EQ(report.read, 0U);
  EXPECT_EQ(report.checked, 1U);
  EXPECT_EQ(report.incomplete, 0U);
  EXPECT_EQ(MeshStatus(), "found");
  EXPECT_EQ(*Needs().Find("complete"), "true");

  // Nothing changed: the stored result stands.
  const std::string before = ReadAll(temp_.path() + "out/catalog.json");
  report = Build();
  EXPECT_EQ(report.checked, 0U);
  EXPECT_EQ(MeshStatus(), "found");

  // A build of the package without the mesh.
  temp_.WriteFile("maps/StaticMeshes/MyMeshes.usx",
                  AsText(ProviderPackage({{"", "Props", "Barrel", "StaticMesh"}})));
  std::filesystem::last_write_time(
      temp_.path() + "maps/StaticMeshes/MyMeshes.usx",
      std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
  report = Build();
  EXPECT_EQ(report.checked, 1U);
  EXPECT_EQ(MeshStatus(), "partial");
}

TEST_F(CatalogNeedsTest, AGameFolderProvides) {
  temp_.WriteFile("game/StaticMeshes/mymeshes.usx",
                  AsText(ProviderPackage({{"", "Props", "Crate", "StaticMesh"}})));
  ASSERT_EQ(FatalText(Build({temp_.path() + "game"})), "");
  EXPECT_EQ(MeshStatus(), "found");
  EXPECT_EQ(*Needs().Find("complete"), "true");
  const std::string packages = *Needs().Find("packages");
  EXPECT_NE(packages.find("\"where\":\"game\""), std::string::npos) << packages;
}

TEST_F(CatalogNeedsTest, AnEntryWithoutNeedsIsKeptAndCheckedOneWithDamagedNeedsIsReadAgain) {
  ASSERT_EQ(FatalText(Build()), "");
  const std::string json = ReadAll(temp_.path() + "out/catalog.json");
  const std::size_t needs_at = json.find(",\"needs\":");
  ASSERT_NE(needs_at, std::string::npos);
  const std::size_t entry_end = json.rfind("}\n]");

  const struct {
    const char* name;
    std::string needs;  // what stands in place of the member
    std::size_t read;
  } cases[] = {
      {"older catalogue", "", 0},
      {"status no catalogue writes",
       ",\"needs\":{\"complete\":true,\"packages\":[{\"name\":"
       "\"X\",\"status\":\"fine\"}],\"music\":{\"song\":\"\","
       "\"status\":\"none\"},\"depth_capped\":false,\"basis\":\"0\"}",
       1},
      {"not an object", ",\"needs\":[1]", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(temp_.path() + "out/catalog.json", std::ios::binary | std::ios::trunc)
        << json.substr(0, needs_at) << c.needs << json.substr(entry_end);
    const CatalogReport report = Build();
    EXPECT_EQ(report.read, c.read);
    EXPECT_EQ(report.checked, 1U);
    EXPECT_EQ(MeshStatus(), "missing");
  }
}

TEST(CatalogNeedsValueTest, ValidFormsOnly) {
  const std::string music = "\"music\":{\"song\":\"\",\"status\":\"none\"}";
  const std::string tail = ",\"depth_capped\":false,\"basis\":\"00\"}";
  const struct {
    std::string value;
    bool valid;
  } cases[] = {
      {"null", true},
      {"{\"complete\":true,\"packages\":[]," + music + tail, true},
      {"{\"complete\":false,\"packages\":[{\"name\":\"A\",\"status\":\"missing\"}]," + music + tail,
       true},
      {"{\"complete\":1,\"packages\":[]," + music + tail, false},
      {"{\"complete\":true,\"packages\":[{\"name\":1,\"status\":\"found\"}]," + music + tail,
       false},
      {"{\"complete\":true,\"packages\":[{\"name\":\"A\",\"status\":\"found\",\"path\":2}]," +
           music + tail,
       false},
      {"{\"complete\":true,\"packages\":[],\"music\":{\"song\":\"\",\"status\":\"loud\"}" + tail,
       false},
      {"{\"complete\":true,\"packages\":[]," + music + ",\"depth_capped\":false}", false},
      {"{\"complete\":true,\"packages\":[]," + music + tail + "x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidNeeds(c.value), c.valid) << c.value;
  }
}

}  // namespace
}  // namespace korvane::catalog
