/*
 * Checks the splash window in its two roles: the start-up splash, which is frameless, stays on top
 * without taking focus and is closed by Timer1, and the About splash opened by Command3, which
 * stays until a click on one of its listed items or any key closes it.
 */
#include <gtest/gtest.h>

#include "viewer_fixture.h"

namespace korvane::testing {
namespace {

class SplashTest : public ViewerFixture {
 protected:
  void SetUp() override { Start(Options({})); }

  // Closes the start-up splash and opens the About one.
  frmSplash& About() {
    // Unloading the start-up splash and stopping Timer1 first keeps the timer from closing the
    // About splash opened next.
    form_->controls().splash->Unload();
    form_->controls().Timer1->stop();
    QTest::mouseClick(form_->controls().Command3, Qt::LeftButton);
    return *form_->controls().splash;
  }
};

TEST_F(SplashTest, StartupSplashIsOnTopWithoutFocusAndClosesOnItsTimer) {
  frmSplash& splash = *form_->controls().splash;
  ASSERT_TRUE(splash.isVisible());
  EXPECT_EQ(splash.size(), QSize(393, 242));
  const Qt::WindowFlags flags = splash.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(splash.windowType(), Qt::Tool);
  EXPECT_TRUE(splash.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(splash.lblProductName->text(), "Korvane");
  EXPECT_EQ(splash.lblCompanyProduct->text(), "Tamberlin");
  EXPECT_EQ(splash.lblVersion->text(), "Version 0.1");
  EXPECT_EQ(splash.imgLogo->pixmap().toImage().convertToFormat(QImage::Format_RGB888),
            form_->controls().logo.sprite);

  ASSERT_TRUE(form_->controls().Timer1->isActive());
  EXPECT_EQ(form_->controls().Timer1->interval(), 1500);
  // The timer's 1500 ms fits well inside the 2000 ms allowed for the splash to disappear.
  QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 2000);
  EXPECT_FALSE(form_->controls().Timer1->isActive());
  EXPECT_FALSE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(SplashTest, AboutSplashStaysUntilClickedAndAboutAgainDoesNothing) {
  frmSplash& splash = About();
  ASSERT_TRUE(splash.isVisible());
  EXPECT_FALSE(form_->controls().Timer1->isActive());
  const QPoint shown_at = splash.pos();
  // A second About click neither closes nor moves the splash already shown.
  QTest::mouseClick(form_->controls().Command3, Qt::LeftButton);
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(splash.pos(), shown_at);
  // Waiting longer than the 1500 ms timer shows the About splash has no closing timer.
  QTest::qWait(1700);
  EXPECT_TRUE(splash.isVisible());
}

TEST_F(SplashTest, ClicksCloseOnTheListedItemsOnly) {
  const frmSplash& s = *form_->controls().splash;
  struct Case {
    const char* item;
    QWidget* widget;
    bool closes;
  };
  const Case cases[] = {
      {"panel", s.Frame1, true},
      {"logo", s.imgLogo, true},
      {"title", s.lblProductName, true},
      {"author", s.lblCompanyProduct, true},
      {"version", s.lblVersion, true},
      {"small picture", s.small_picture, false},
      {"design text", s.design_label, false},
      {"top strip", s.top_strip, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // Each case reopens About, since a closing click leaves nothing to click next.
    frmSplash& splash = About();
    QTest::mouseClick(c.widget, Qt::LeftButton, {}, c.widget->rect().center());
    EXPECT_EQ(splash.isVisible(), !c.closes);
  }
}

TEST_F(SplashTest, AnyKeyCloses) {
  // Keys are sent straight to the splash; a letter, Escape and Space all close it alike.
  for (const Qt::Key key : {Qt::Key_A, Qt::Key_Escape, Qt::Key_Space}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    frmSplash& splash = About();
    QTest::keyClick(&splash, key);
    EXPECT_FALSE(splash.isVisible());
  }
}

}  // namespace
}  // namespace korvane::testing
