/*
 * Drives the map slideshow with the cross-fade library present. The fixture opens a two-picture
 * map and swaps the form's wait hook for a recorder, so each fade step is noted with its pause,
 * the slideshow state, the counter and what was drawn, and a test can act at a chosen step through
 * on_pause_. Tests check the step count, what is drawn along the way, and that a folder click or
 * another map ends a fade.
 */
#include <gtest/gtest.h>

#include "convert/picture_compare.h"
#include "map_view_fixture.h"
#include "viewer/image_bridge.h"

namespace korvane::testing {
namespace {

// Two pictures and the cross-fade library beside the program; the fade's pauses are noted.
class CrossfadeTest : public MapViewFixture {
 protected:
  void SetUp() override {
    MapViewFixture::SetUp();
    WriteMap("DM-Fade.ut2", 2);
    WriteMap("DM-Other.ut2", 3, 7);
    StartWithMaps(true);
    ASSERT_TRUE(form_->state().CrossfadeAvailable);
    blank_ = QImage(512, 256, QImage::Format_RGB32);
    blank_.fill(Qt::darkCyan);
    form_->controls().Picture3->SetPicture(blank_);
    Open("DM-Fade.ut2");
    ASSERT_TRUE(form_->slideshow().IsRunning());
    // Nothing actually waits: each pause is only recorded, so a whole fade runs inside one Tick().
    form_->SetWait([this](int milliseconds) {
      pauses_.push_back({milliseconds, form_->slideshow().IsRunning(), Counter(),
                         form_->controls().Picture1->Drawn()});
      // The argument is the count of pauses so far, so step numbers in the tests are 1-based.
      if (on_pause_) on_pause_(static_cast<int>(pauses_.size()));
    });
  }

  struct Pause {
    int milliseconds;
    bool timer_active;
    QString counter;
    QImage drawn;
  };
  std::vector<Pause> pauses_;
  std::function<void(int)> on_pause_;
  QImage blank_;
};

TEST_F(CrossfadeTest, FadesInThirteenStepsWithTheTimerStopped) {
  const QImage first = form_->slideshow().Pictures()[0].picture;
  const QImage second = form_->slideshow().Pictures()[1].picture;
  Tick();

  ASSERT_EQ(pauses_.size(), 13u);
  for (const Pause& pause : pauses_) {
    EXPECT_EQ(pause.milliseconds, 20);
    EXPECT_FALSE(pause.timer_active);
    EXPECT_EQ(pause.counter, "1 of 2");  // the counter moves once the fade is over
  }
  // The first step (alpha 0) leaves the old picture; then the new one comes in step by step.
  EXPECT_EQ(pauses_[0].drawn, first);
  // Halfway through, the drawn picture differs noticeably from both ends, which shows a real blend
  // rather than a jump.
  EXPECT_GT(ComparePictures(FromQImage(pauses_[6].drawn), FromQImage(first)).largest, 10);
  EXPECT_GT(ComparePictures(FromQImage(pauses_[6].drawn), FromQImage(second)).largest, 10);
  EXPECT_LE(
      ComparePictures(FromQImage(form_->controls().Picture1->Drawn()), FromQImage(second)).largest,
      3);
  // The fade draws; the picture itself stays the one loaded.
  EXPECT_EQ(form_->controls().Picture1->Picture(), first);
  EXPECT_EQ(form_->slideshow().FadedIn(), second);
  EXPECT_EQ(Counter(), "2 of 2");
  EXPECT_TRUE(form_->slideshow().IsRunning());
}

TEST_F(CrossfadeTest, FolderClickDuringTheFadeEndsItWithoutDrawingMore) {
  // On the fifth pause the folder click must end the fade, so no sixth step is recorded.
  on_pause_ = [this](int pause) {
    if (pause == 5) ClickRow(RowOf("Sub"));
  };
  Tick();
  EXPECT_EQ(pauses_.size(), 5u);
  // Leaving the map restores the blank picture set in SetUp and clears the counter.
  EXPECT_EQ(form_->controls().Picture1->Drawn(), blank_);
  EXPECT_TRUE(Counter().isEmpty());
  EXPECT_FALSE(form_->slideshow().IsRunning());
  EXPECT_FALSE(form_->slideshow().IsActive());
}

// Another map opened between two fade steps starts its own slideshow; the old fade must not
// go on drawing over it.
TEST_F(CrossfadeTest, MapOpenedDuringTheFadeEndsIt) {
  on_pause_ = [this](int pause) {
    if (pause == 3) Open("DM-Other.ut2");
  };
  Tick();
  EXPECT_EQ(pauses_.size(), 3u);
  EXPECT_EQ(form_->controls().Picture1->Drawn(), form_->slideshow().Pictures()[0].picture);
  EXPECT_EQ(Counter(), "1 of 3");
  EXPECT_TRUE(form_->slideshow().IsRunning());
}

TEST_F(CrossfadeTest, OnePictureStartedAnywayShowsItAgainAndStops) {
  WriteMap("DM-Single.ut2", 1, 4);
  ClickTile(kMapsTile);
  Open("DM-Single.ut2");
  ASSERT_FALSE(form_->slideshow().IsRunning());
  // With the message box answered No, the button still starts the slideshow for the single
  // picture.
  answer_ = QMessageBox::No;
  QTest::mouseClick(form_->controls().Command2, Qt::LeftButton);
  ASSERT_TRUE(form_->slideshow().IsRunning());
  Tick();
  EXPECT_EQ(Counter(), "1 of 1");
  EXPECT_FALSE(form_->slideshow().IsRunning());
}

TEST(CrossfadeLibraryTest, BlendsAnyPictureFormatAndRefusesWhenAbsent) {
  CrossfadeLibrary missing;
  EXPECT_FALSE(missing.Load(QDir::tempPath() + "/no-such-folder/"));
  QImage target(512, 256, QImage::Format_RGB888);
  target.fill(qRgb(200, 100, 0));
  QImage source(512, 256, QImage::Format_RGB888);
  source.fill(qRgb(0, 50, 255));
  // Without the library, Blend reports failure and leaves the target untouched.
  EXPECT_FALSE(missing.Blend(target, source, 128));
  EXPECT_EQ(target.pixel(0, 0), qRgb(200, 100, 0));

  CrossfadeLibrary library;
  ASSERT_TRUE(library.Load(QCoreApplication::applicationDirPath() + "/"));
  // Alpha 51 is a fifth of 255, so each channel moves a fifth of the way to the source: 200 → 160,
  // 100 → 90, 0 → 51.
  EXPECT_TRUE(library.Blend(target, source, 51));
  EXPECT_EQ(target.pixel(511, 255), qRgb(160, 90, 51));
  EXPECT_FALSE(library.Blend(target, QImage(), 51));
}

}  // namespace
}  // namespace korvane::testing
