#pragma once

#include <QImage>
#include <QWidget>

namespace korvane {

// A picture area that keeps its picture as an image of its own (the cross-fade draws into it)
// and shows it from the top-left corner over a dark ground.
class PictureBox : public QWidget {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  // The image itself, for drawing into; call update() afterwards to show it.
  QImage& Canvas() { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace korvane
