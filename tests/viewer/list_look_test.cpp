#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QListView>
#include <QTreeView>

#include "viewer/text_fit.h"
#include "viewer_fixture.h"

namespace korvane::testing {
namespace {

// A folder of names of very different lengths, listed in the window.
class ListLookTest : public ViewerFixture {
 protected:
  void SetUp() override {
    const QString maps = MakeFolder("maps");
    MakeFolder("maps/Sub Folder With A Long Name");
    for (const char* name : {"AS-A.ut2", "BR-CopperField.ut2", "CTF-GlassHarbour.ut2",
                             "DM-KorvaneSunrise.ut2", "ONS-AVeryLongNameOfAnOnslaughtMap-v2.ut2"}) {
      MakePackage(QStringLiteral("maps/") + name);
    }
    Start(Options({maps}));
    form_->show();
    ClickTile(3);
  }
};

TEST_F(ListLookTest, SmallIconAndListViewsShowEveryNameWhole) {
  for (const int view : {MapListView::kSmallIcon, MapListView::kList}) {
    SCOPED_TRACE(view);
    form_->ListView1->SetView(view);
    QListView* list = form_->ListView1->IconView();
    QCoreApplication::processEvents();
    const QFontMetrics metrics = list->fontMetrics();
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      const QModelIndex index = list->model()->index(row, 0);
      const QString name = index.data().toString();
      SCOPED_TRACE(name.toStdString());
      EXPECT_GE(list->visualRect(index).width(),
                list->iconSize().width() + metrics.horizontalAdvance(name));
    }
  }
}

TEST_F(ListLookTest, TheDateFitsItsReportColumn) {
  QTreeView* report = form_->ListView1->ReportView();
  const int padding = 2 * (report->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  EXPECT_LE(report->fontMetrics().horizontalAdvance(QStringLiteral("26-12-13 13:58:12")) + padding,
            report->columnWidth(3));
  // A cell that still does not fit keeps its whole text as the tooltip.
  const QModelIndex name = report->model()->index(1, 0);
  EXPECT_EQ(ToolTipReads(name.data(Qt::ToolTipRole).toString()), name.data().toString());
}

TEST_F(ListLookTest, LargeIconNamesWrapBetweenWordsAndInsideLongOnes) {
  const QFont font = form_->ListView1->IconView()->font();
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
  EXPECT_EQ(form_->TimerSlideShow.timerType(), Qt::PreciseTimer);
  EXPECT_EQ(form_->TimerSlideShow.interval(), 2000);
  EXPECT_EQ(form_->Timer1.timerType(), Qt::PreciseTimer);
}

}  // namespace
}  // namespace korvane::testing
