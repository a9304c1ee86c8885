#include <gtest/gtest.h>

#include <QTest>

#include "collection/map_fixtures.h"
#include "map_view_fixture.h"
#include "support/archive_builder.h"

namespace korvane::testing {
namespace {

using fixtures::ArchiveFormat;

// A map that takes a static mesh from tablechairs, one that needs nothing, and the package
// that provides the mesh.
std::vector<std::uint8_t> MapNeedingMeshes() {
  return MapPackage({{"tablechairs", "", "Chair", "StaticMesh"}}, "");
}
std::vector<std::uint8_t> MapNeedingNothing() { return MapPackage({}, ""); }
std::vector<std::uint8_t> Meshes() { return ProviderPackage({{"", "", "Chair", "StaticMesh"}}); }

class NeedsColumnTest : public MapViewFixture {
 protected:
  QString Needs(const QString& row) const {
    return form_->controls().ListView1->SubItem(RowOf(row), MapListView::kNeedsColumn);
  }
  QString NeedsToolTip(const QString& row) const {
    const QStandardItemModel* model =
        static_cast<const QStandardItemModel*>(form_->controls().ListView1->ReportView()->model());
    return model->item(RowOf(row) - 1, MapListView::kNeedsColumn)->toolTip();
  }
  // The check runs on a thread of its own: waits until the row's cell says something.
  QString NeedsOnceKnown(const QString& row) const {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Needs(row).isEmpty(); }, 20000)) << row.toStdString();
    return Needs(row);
  }
};

TEST_F(NeedsColumnTest, EachMapSaysWhetherItWillLoadAndWhatItLacks) {
  WriteFile("maps/DM-2PP.ut2", MapNeedingMeshes());
  WriteFile("maps/DM-Plain.ut2", MapNeedingNothing());
  Start(Options({maps_}));
  ClickTile(kFirstDriveTile);
  EXPECT_EQ(NeedsOnceKnown("DM-2PP.ut2"), "needs 1");
  EXPECT_EQ(NeedsOnceKnown("DM-Plain.ut2"), "complete");
  EXPECT_TRUE(NeedsToolTip("DM-2PP.ut2").contains("needs 1 package"));
  EXPECT_TRUE(NeedsToolTip("DM-2PP.ut2")
                  .contains("tablechairs: missing (usually StaticMeshes/tablechairs.usx)"));

  // The package put beside it: listed again, the map is complete.
  WriteFile("maps/tablechairs.usx", Meshes());
  ClickTile(kFirstDriveTile);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Needs("DM-2PP.ut2") == "complete"; }, 20000));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(NeedsColumnTest, AnArchivesMapFindsItsPackagesInTheArchive) {
  WriteFile("maps/pack.zip", fixtures::WriteArchive(ArchiveFormat::kZip,
                                                    {{"Maps/DM-2PP.ut2", MapNeedingMeshes()},
                                                     {"StaticMeshes/tablechairs.usx", Meshes()}}));
  StartupOptions options = Options({maps_});
  options.start_path = (maps_ + "pack.zip").toStdString();
  Start(options);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->ReadingArchive(); }, 20000));
  EXPECT_EQ(NeedsOnceKnown("DM-2PP.ut2"), "complete");
}

}  // namespace
}  // namespace korvane::testing
