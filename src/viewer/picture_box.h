#pragma once

#include <QImage>
#include <QWidget>

namespace korvane {

// A picture area with a picture and a drawn image, shown from the top-left corner over a dark
// ground, scaled by the box's width against the default 512. Setting the picture also resets the
// drawn image to it; drawing (the cross-fade) only changes the drawn image, so the picture stays as
// it was loaded.
class PictureBox : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDefaultWidth = 512;

  explicit PictureBox(QWidget* parent = nullptr);

  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  // What the box shows.
  const QImage& Drawn() const { return drawn_; }
  // The drawn image, for drawing into; call repaint() or update() afterwards to show it.
  QImage& Canvas() { return drawn_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  QImage drawn_;
};

}  // namespace korvane
