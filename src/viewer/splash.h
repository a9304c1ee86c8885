#pragma once

#include <QFrame>
#include <QImage>
#include <QLabel>

namespace korvane {

// Sets or clears the window's always-on-top state and shows it where it is without taking the
// focus.
void StayTop(QWidget* window, bool on_top);

// The start-up and About window: title, author, version and the logo on a black panel. It
// closes on a click of the panel, the logo or a caption, or on any key; the small picture, the
// design text and the top strip do not react.
class frmSplash : public QFrame {
  Q_OBJECT

 public:
  explicit frmSplash(QWidget* parent = nullptr);

  QWidget* top_strip;
  QFrame* Frame1;
  QLabel* imgLogo;
  QLabel* lblProductName;
  QLabel* lblCompanyProduct;
  QLabel* lblVersion;
  QLabel* small_picture;
  QLabel* design_label;

  // Fills the captions and the logo from `logo` (the main window's logo sprite), shows the
  // window centred on the screen and puts it on top.
  void Load(const QImage& logo);
  // Takes the window out of the top band and hides it.
  void Unload();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace korvane
