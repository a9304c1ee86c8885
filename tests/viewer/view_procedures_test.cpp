#include <gtest/gtest.h>

#include "viewer/twips.h"
#include "viewer_fixture.h"

namespace korvane::testing {
namespace {

class ViewProceduresTest : public ViewerFixture {
 protected:
  void SetUp() override {
    Start(Options({}));
    blank_ = QImage(512, 256, QImage::Format_RGB32);
    blank_.fill(Qt::darkCyan);
    form_->controls().Picture3->SetPicture(blank_);
  }
  QImage blank_;
};

TEST_F(ViewProceduresTest, ResetMapViewEmptiesEverything) {
  QImage shot(512, 256, QImage::Format_RGB32);
  shot.fill(Qt::red);
  form_->slideshow().Load(std::vector<ListImage>(3, {"DDS", shot, "x.dds"}));
  form_->slideshow().Start();
  form_->slideshow().Step();
  ASSERT_EQ(form_->slideshow().Current(), 2);
  form_->controls().Picture1->SetPicture(shot);
  for (QLabel* label : form_->controls().Label4) label->setText("x");
  form_->controls().Label6->setText("2 of 3");
  form_->controls().LabelNoPicture->show();

  form_->ResetMapView();
  EXPECT_TRUE(form_->slideshow().Pictures().empty());
  EXPECT_EQ(form_->slideshow().Count(), 0);
  EXPECT_EQ(form_->slideshow().Current(), 0);
  EXPECT_FALSE(form_->slideshow().IsActive());
  EXPECT_FALSE(form_->slideshow().IsRunning());
  EXPECT_EQ(form_->controls().Picture1->Picture(), blank_);
  EXPECT_TRUE(form_->slideshow().FadedIn().isNull());
  for (QLabel* label : form_->controls().Label4) EXPECT_TRUE(label->text().isEmpty());
  EXPECT_TRUE(form_->controls().Label6->text().isEmpty());
  EXPECT_TRUE(form_->controls().LabelNoPicture->isHidden());
}

TEST_F(ViewProceduresTest, ShowNoPictureAndInfoLabels) {
  form_->ShowNoPicture();
  EXPECT_EQ(form_->controls().LabelNoPicture->text(), "No Picture");
  EXPECT_FALSE(form_->controls().LabelNoPicture->isHidden());
  EXPECT_EQ(form_->controls().Label6->text(), "No Picture");
  EXPECT_EQ(form_->controls().Picture1->Picture(), blank_);

  form_->state().InfoLines = {"DM-Foo", "Me", "Deathmatch", "Track"};
  form_->ShowInfoLabels();
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(form_->controls().Label4[k]->text(), form_->state().InfoLines[k]);
  EXPECT_TRUE(form_->controls().Label4[0]->font().bold());
}

TEST_F(ViewProceduresTest, ShowsTheProgressOfLongSteps) {
  ExportObserver& observer = *form_;
  observer.ShowProgress(1, 1);
  observer.ScanStarted();
  EXPECT_TRUE(form_->controls().Line1->isHidden());
  observer.SetStatus("Please Wait ...", "Search Map Info");
  EXPECT_EQ(form_->controls().LabelNoPicture->text(), "Please Wait ...\nSearch Map Info");
  EXPECT_TRUE(form_->controls().LabelNoPicture->isVisible());
  EXPECT_TRUE(form_->controls().Picture1->isHidden());

  // The full line is 7000 twips long.
  const struct {
    std::int64_t done;
    std::int64_t total;
    int width;
  } lines[] = {
      {1000, 1000, 467}, {1500, 7000, 100}, {7665, 7000, 511}, {0, 1000, 0}, {-10, 1000, 0}};
  for (const auto& line : lines) {
    SCOPED_TRACE(line.done);
    observer.ShowProgress(line.done, line.total);
    EXPECT_TRUE(form_->controls().Line1->isVisible());
    EXPECT_EQ(form_->controls().Line1->width(), line.width);
  }
  observer.ProgressEnded();
  EXPECT_TRUE(form_->controls().Line1->isHidden());

  form_->controls().Picture1->show();
  observer.WideningStarted();
  EXPECT_TRUE(form_->controls().Picture1->isHidden());
}

}  // namespace
}  // namespace korvane::testing
