/*
 * Checks how the places panel looks in a started viewer: the chosen drive tile's boxed border must
 * sit wholly visible with and without the scroll bar, and drive captions must fit their label,
 * eliding the middle of long paths while the tooltip keeps the whole path. FitToLines, which does
 * the fitting, is also checked on its own.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "viewer/text_fit.h"
#include "viewer_fixture.h"

namespace korvane::testing {
namespace {

using PlacesLookTest = ViewerFixture;

// The chosen tile's border shows on all four sides: inside the viewport, clear of the scroll
// bar and of the tile below it.
TEST_F(PlacesLookTest, TheChosenTilesBorderLiesWhollyInThePanel) {
  // Two drives fit without scrolling while eight need the scroll bar, so the border checks run in
  // both layouts.
  for (const int drives : {2, 8}) {
    SCOPED_TRACE(drives);
    std::vector<QString> folders;
    for (int k = 0; k < drives; ++k) {
      folders.push_back(MakeFolder(QStringLiteral("d%1-%2").arg(drives).arg(k)));
    }
    Start(Options(folders));
    form_->show();
    PlacesView& places = *form_->controls().Picture4P;
    EXPECT_EQ(places.VScroll1->isVisible(), drives == 8);
    for (const int chosen : {kFirstDriveTile, kFirstDriveTile + 1}) {
      SCOPED_TRACE(chosen);
      ClickTile(chosen);
      const QFrame* tile = places.Picture2[chosen];
      ASSERT_EQ(tile->frameShape(), QFrame::Box);
      // The border is the tile's own rectangle mapped into panel coordinates, so the containment
      // checks compare like with like.
      const QRect border(tile->mapTo(&places, QPoint(0, 0)), tile->size());
      EXPECT_TRUE(places.rect().contains(border));
      if (places.VScroll1->isVisible()) {
        EXPECT_LT(border.right(), places.VScroll1->x());
      }
      const QFrame* below = places.Picture2[chosen + 1];
      if (below->isVisible()) {
        EXPECT_LT(border.bottom(), below->mapTo(&places, QPoint(0, 0)).y());
      }
    }
  }
}

TEST_F(PlacesLookTest, ALongCaptionKeepsItsEndAndTheWholePathIsTheTooltip) {
  const QString deep = MakeFolder(
      QStringLiteral("a-rather-long-mount-point-name/with-another-level/and-the-end-that-counts"));
  Start(Options({deep}));
  const QLabel* caption = form_->controls().Picture4P->Label2[kFirstDriveTile];
  const QString shown = caption->text();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(QString(shown).remove('\n').endsWith(QStringLiteral("counts/")))
      << shown.toStdString();
  // The label's line capacity is its height over the font's line spacing; the fitted text may not
  // use more lines than that.
  const int lines = caption->height() / caption->fontMetrics().lineSpacing();
  EXPECT_LE(shown.count('\n') + 1, lines);
  EXPECT_EQ(ToolTipReads(form_->controls().Picture4P->Picture2[kFirstDriveTile]->toolTip()), deep);
}

TEST(FitToLines, ShortTextsWrapWholeLongOnesLoseTheirMiddle) {
  const QFont font(QStringLiteral("Arial"), 9);
  // The width just fits "Moje dokum", so "Moje dokumenty" has to break at its space and a long
  // path cannot fit in two lines without eliding.
  const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("Moje dokum"));
  const struct {
    QString text;
    QString fitted;
  } cases[] = {
      {"Pulpit", "Pulpit"},
      {"Moje dokumenty", "Moje\ndokumenty"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(FitToLines(c.text, font, width, 2), c.fitted);
  }
  const QString path = QStringLiteral("/media/someone/A-Very-Long-Volume-Label/");
  const QString fitted = FitToLines(path, font, width, 2);
  EXPECT_LE(fitted.count('\n'), 1);
  EXPECT_TRUE(fitted.contains(QChar(0x2026)));
  EXPECT_TRUE(QString(fitted).remove('\n').endsWith(QStringLiteral("Label/")));
  EXPECT_TRUE(fitted.startsWith(QStringLiteral("/me")));
}

}  // namespace
}  // namespace korvane::testing
