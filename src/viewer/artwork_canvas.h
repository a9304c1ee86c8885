#pragma once

#include <QImage>
#include <QPainter>
#include <functional>

namespace korvane {

// Pictures are drawn on a 32 x 32 grid and scaled to the size asked for.
inline QImage DrawOnGrid(int width, int height, const std::function<void(QPainter&)>& draw) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(width / 32.0, height / 32.0);
  draw(painter);
  return image;
}

// The emblem that stands for the game on its tiles and package rows, drawn in the square
// (x, y, size, size): a four-pointed star in a ring.
void DrawEmblem(QPainter& painter, QRectF square, const QColor& light, const QColor& dark);

// A closed folder filling most of the grid, the shape every folder icon starts from.
void DrawClosedFolder(QPainter& painter);
// An open folder: its back, then whatever lies in it, then its front with the top edge at `top`.
void DrawOpenFolderBack(QPainter& painter);
void DrawOpenFolderFront(QPainter& painter, double top);

}  // namespace korvane
