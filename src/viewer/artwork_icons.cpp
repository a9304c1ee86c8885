#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

#include "viewer/artwork.h"
#include "viewer/artwork_canvas.h"

namespace korvane {
namespace {

const QColor kFolderFill(246, 204, 92);
const QColor kFolderBack(222, 170, 52);
const QColor kFolderEdge(150, 104, 20);

void DrawOpenFolder(QPainter& p) {
  DrawOpenFolderBack(p);
  DrawOpenFolderFront(p, 14);
}

void DrawBadge(QPainter& p, const QColor& ground) {
  p.setPen(QPen(Qt::white, 1.2));
  p.setBrush(ground);
  p.drawEllipse(QRectF(17, 15, 14, 14));
}

void DrawExclamationFolder(QPainter& p) {
  DrawClosedFolder(p);
  DrawBadge(p, QColor(210, 30, 30));
  p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(24, 18), QPointF(24, 23));
  p.drawPoint(QPointF(24, 26.3));
}

void DrawAsteriskFolder(QPainter& p) {
  DrawClosedFolder(p);
  DrawBadge(p, QColor(30, 80, 210));
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
  const QPointF centre(24, 22);
  for (int k = 0; k < 3; ++k) {
    const double angle = std::numbers::pi / 2 + k * std::numbers::pi / 3;
    const QPointF arm(4.5 * std::cos(angle), 4.5 * std::sin(angle));
    p.drawLine(centre - arm, centre + arm);
  }
}

void DrawRecycleBin(QPainter& p) {
  p.setPen(QPen(QColor(70, 80, 90), 1));
  p.setBrush(QColor(170, 186, 200));
  p.drawPolygon(QPolygonF({{7, 9}, {25, 9}, {23, 30}, {9, 30}}));
  p.setBrush(QColor(120, 136, 150));
  p.drawRoundedRect(QRectF(5, 5, 22, 4), 1.5, 1.5);
  p.drawRect(QRectF(13, 2.5, 6, 2.5));
  p.setPen(QPen(QColor(80, 96, 110), 1.4));
  for (double x : {12.0, 16.0, 20.0}) p.drawLine(QPointF(x, 12), QPointF(x + (16 - x) * 0.1, 27));
  // A green turning arrow, the sign of things kept for a while.
  p.setPen(QPen(QColor(30, 150, 60), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(11, 14, 10, 10), 30 * 16, 280 * 16);
}

void DrawGameIcon(QPainter& p, const QColor& ground, const QColor& light, const QColor& dark) {
  p.setPen(QPen(ground.darker(160), 1));
  p.setBrush(ground);
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
  DrawEmblem(p, QRectF(4, 4, 24, 24), light, dark);
}

// A bound parcel with a zipper down its middle: files packed into one.
void DrawArchive(QPainter& p) {
  p.setPen(QPen(QColor(110, 70, 30), 1));
  p.setBrush(QColor(200, 150, 90));
  p.drawRoundedRect(QRectF(4, 3, 24, 26), 2, 2);
  p.setBrush(QColor(170, 120, 60));
  p.drawRect(QRectF(4, 3, 24, 5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 60, 70));
  for (int k = 0; k < 7; ++k) {
    const double y = 9 + k * 2.6;
    p.drawRect(QRectF(k % 2 == 0 ? 14 : 16, y, 2.2, 1.6));
  }
  p.setPen(QPen(QColor(40, 40, 50), 1));
  p.setBrush(QColor(220, 220, 230));
  p.drawRoundedRect(QRectF(13, 25.5, 6, 3), 1, 1);
}

}  // namespace

void DrawClosedFolder(QPainter& p) {
  p.setPen(QPen(kFolderEdge, 1));
  p.setBrush(kFolderBack);
  p.drawPolygon(QPolygonF({{2, 7}, {12, 7}, {15, 10}, {30, 10}, {30, 14}, {2, 14}}));
  p.setBrush(kFolderFill);
  p.drawRoundedRect(QRectF(2, 11, 28, 17), 1.5, 1.5);
}

void DrawOpenFolderBack(QPainter& p) {
  p.setPen(QPen(kFolderEdge, 1));
  p.setBrush(kFolderBack);
  p.drawPolygon(QPolygonF({{2, 7}, {12, 7}, {15, 10}, {27, 10}, {27, 27}, {2, 27}}));
}

void DrawOpenFolderFront(QPainter& p, double top) {
  p.setPen(QPen(kFolderEdge, 1));
  p.setBrush(kFolderFill);
  p.drawPolygon(QPolygonF({{8, top}, {31, top}, {26, 27}, {2, 27}}));
}

void DrawEmblem(QPainter& p, QRectF square, const QColor& light, const QColor& dark) {
  const QPointF c = square.center();
  const double r = square.width() / 2;
  p.setPen(QPen(light, r * 0.16));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, r * 0.82, r * 0.82);
  QPainterPath star;
  for (int k = 0; k < 8; ++k) {
    const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / 4;
    const double reach = (k % 2 == 0) ? r : r * 0.28;
    const QPointF point(c.x() + reach * std::cos(angle), c.y() + reach * std::sin(angle));
    k == 0 ? star.moveTo(point) : star.lineTo(point);
  }
  star.closeSubpath();
  p.setPen(QPen(dark, r * 0.06));
  p.setBrush(light);
  p.drawPath(star);
}

QImage ListIcon(int code, int size) {
  return DrawOnGrid(size, size, [code](QPainter& p) {
    switch (code) {
      case 1:
        DrawOpenFolder(p);
        break;
      case 2:
        DrawClosedFolder(p);
        break;
      case 3:
        DrawExclamationFolder(p);
        break;
      case 4:
        DrawAsteriskFolder(p);
        break;
      case 5:
        DrawRecycleBin(p);
        break;
      case 6:
        DrawGameIcon(p, QColor(28, 72, 190), QColor(235, 240, 255), QColor(10, 30, 90));
        break;
      case 7:
        DrawGameIcon(p, QColor(38, 36, 44), QColor(250, 170, 40), QColor(90, 40, 0));
        break;
      case 8:
        DrawArchive(p);
        break;
      default:
        break;
    }
  });
}

QIcon ListIconSet(int code) {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(ListIcon(code, 32)));
  icon.addPixmap(QPixmap::fromImage(ListIcon(code, 16)));
  return icon;
}

}  // namespace korvane
