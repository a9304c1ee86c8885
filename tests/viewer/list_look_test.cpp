#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QListView>
#include <QTreeView>
#include <algorithm>
#include <string>
#include <vector>

#include "viewer/text_fit.h"
#include "viewer_fixture.h"

namespace korvane::testing {
namespace {

// A folder of names of very different lengths, listed in the window after the parent row,
// whose short name comes first.
class ListLookTest : public ViewerFixture {
 protected:
  void SetUp() override { StartListing(); }

  // A new window that lists the folder.
  void StartListing() {
    const QString drive = MakeFolder("drive");
    MakeFolder("drive/maps/Sub Folder With A Long Name");
    for (const char* name : {"AS-A.ut2", "BR-CopperField.ut2", "CTF-GlassHarbour.ut2",
                             "DM-KorvaneSunrise.ut2", "DOM-TwinPeaks.ut2", "ONS-Dustbowl.ut2"}) {
      MakePackage(QStringLiteral("drive/maps/") + name);
    }
    Start(Options({drive}));
    form_->show();
    ClickTile(3);
    const std::vector<std::string> names = RowNames();
    const auto maps = std::find(names.begin(), names.end(), "maps");
    ASSERT_NE(maps, names.end());
    DoubleClickRow(static_cast<int>(maps - names.begin()) + 1);
    ASSERT_EQ(form_->controls().ListView1->RowIcon(1), kIconParent);
  }
};

// Every name of the small icon and list views fits its item, the icon beside it.
void ExpectEveryNameWhole(const QListView& list) {
  const QFontMetrics metrics = list.fontMetrics();
  for (int row = 0; row < list.model()->rowCount(); ++row) {
    const QModelIndex index = list.model()->index(row, 0);
    const QString name = index.data().toString();
    SCOPED_TRACE(name.toStdString());
    EXPECT_GE(list.visualRect(index).width(),
              list.iconSize().width() + metrics.horizontalAdvance(name));
  }
}

// The grid follows every change of view, whichever view came before.
TEST_F(ListLookTest, SmallIconAndListViewsShowEveryNameWhole) {
  using V = MapListView::View;
  const std::vector<std::vector<V>> sequences = {
      {V::kSmallIcon},
      {V::kList},
      {V::kLargeIcon, V::kSmallIcon},
      {V::kLargeIcon, V::kList},
      {V::kLargeIcon, V::kReport, V::kSmallIcon},
      {V::kSmallIcon, V::kLargeIcon, V::kList, V::kLargeIcon, V::kSmallIcon},
      {V::kList, V::kSmallIcon, V::kReport, V::kLargeIcon, V::kList},
  };
  for (const std::vector<V>& sequence : sequences) {
    std::string trace;
    for (const V view : sequence) trace += std::to_string(view) + ' ';
    SCOPED_TRACE("views " + trace);
    StartListing();
    for (const V view : sequence) {
      form_->controls().ListView1->SetView(view);
      // Drawn as the user sees each view, which lays its items out.
      QTest::qWait(1);
    }
    ExpectEveryNameWhole(*form_->controls().ListView1->IconView());
    // A longer name listed while the view is shown widens every item.
    ListingRow row;
    row.Name = "ONS-AVeryLongNameOfAnOnslaughtMap-v2.ut2";
    form_->controls().ListView1->InsertRow(2, row);
    QTest::qWait(1);
    ExpectEveryNameWhole(*form_->controls().ListView1->IconView());
  }
}

// Pixels of `area` in the list's highlight colour, whether the list has the focus or not.
int HighlightedPixels(const QListView& list, const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
      const QColor colour = image.pixelColor(x, y);
      if (colour == list.palette().color(QPalette::Active, QPalette::Highlight) ||
          colour == list.palette().color(QPalette::Inactive, QPalette::Highlight)) {
        ++count;
      }
    }
  }
  return count;
}

// The selected item of the large icon view stands out in the highlight colour, whether its
// name fits on one line, wraps, or is too long for the item and is shown whole.
TEST_F(ListLookTest, LargeIconViewHighlightsTheSelectedItem) {
  ListingRow row;
  row.Name = "ONS-AVeryLongNameOfAnOnslaughtMap-v2.ut2";
  form_->controls().ListView1->InsertRow(2, row);
  form_->controls().ListView1->SetView(MapListView::kLargeIcon);
  QListView* list = form_->controls().ListView1->IconView();
  for (const char* name : {"AS-A.ut2", "DM-KorvaneSunrise.ut2", row.Name.c_str()}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> names = RowNames();
    const auto found = std::find(names.begin(), names.end(), name);
    ASSERT_NE(found, names.end());
    const int position = static_cast<int>(found - names.begin()) + 1;
    form_->controls().ListView1->SelectRow(position);
    QTest::qWait(1);
    const QImage image = list->viewport()->grab().toImage();
    const QRect item = list->visualRect(list->model()->index(position - 1, 0));
    EXPECT_GT(HighlightedPixels(*list, image, item), item.width());
    // Only the selected one.
    const QRect neighbour = list->visualRect(list->model()->index(position % names.size(), 0));
    EXPECT_EQ(HighlightedPixels(*list, image, neighbour), 0);
  }
}

TEST_F(ListLookTest, TheDateFitsItsReportColumn) {
  QTreeView* report = form_->controls().ListView1->ReportView();
  const int padding = 2 * (report->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  EXPECT_LE(report->fontMetrics().horizontalAdvance(QStringLiteral("26-12-13 13:58:12")) + padding,
            report->columnWidth(3));
  // A cell that still does not fit keeps its whole text as the tooltip.
  const QModelIndex name = report->model()->index(1, 0);
  EXPECT_EQ(ToolTipReads(name.data(Qt::ToolTipRole).toString()), name.data().toString());
}

TEST_F(ListLookTest, LargeIconNamesWrapBetweenWordsAndInsideLongOnes) {
  const QFont font = form_->controls().ListView1->IconView()->font();
  const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("DM-Korvane"));
  const struct {
    QString name;
    bool wraps;
    bool first_break_at_space;
  } cases[] = {
      {"AS-A.ut2", false, false},
      {"Sub Folder With A Name", true, true},
      {"DM-KorvaneSunrise.ut2", true, false},
      {"ONSAVeryLongNameWithoutAnyBreak", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QStringList lines = WrapName(c.name, font, width);
    EXPECT_EQ(lines.join(QString()), c.name);  // nothing lost
    for (const QString& line : lines) {
      EXPECT_LE(QFontMetrics(font).horizontalAdvance(line.trimmed()), width) << line.toStdString();
    }
    EXPECT_EQ(lines.size() > 1, c.wraps) << lines.join('|').toStdString();
    EXPECT_EQ(lines.front().endsWith(' '), c.first_break_at_space);
  }
}

TEST_F(ListLookTest, SlideshowAndSplashTimersArePrecise) {
  EXPECT_EQ(form_->slideshow().Timer().timerType(), Qt::PreciseTimer);
  EXPECT_EQ(form_->slideshow().Timer().interval(), 2000);
  EXPECT_EQ(form_->controls().Timer1->timerType(), Qt::PreciseTimer);
}

}  // namespace
}  // namespace korvane::testing
