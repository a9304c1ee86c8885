#pragma once

#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <array>

#include "browser/places.h"
#include "viewer/places_geometry.h"

namespace korvane {

// The column of place tiles on the left of the main window. The widget itself is the viewport
// (Picture4P) that clips the strip (Picture1P) of eleven tiles; the scroll bar (VScroll1) moves
// the strip by 107 twips a step. What the tiles show comes from the places model; a click on a
// tile, its picture or its caption is reported as TileClicked.
class PlacesView : public QWidget {
  Q_OBJECT

 public:
  explicit PlacesView(QWidget* parent = nullptr);

  QScrollBar* VScroll1;
  QWidget* Picture1P;
  std::array<QFrame*, kPlaceTileCount> Picture2;
  std::array<QLabel*, kPlaceTileCount> Image1;
  std::array<QLabel*, kPlaceTileCount> Label2;

  // Shows the model: every tile's caption, picture, folder and visibility; and the layout: the
  // strip's height, the scroll bar and the viewport's width. A caption too long for its tile
  // is shortened in the middle; the whole caption is the tile's tooltip.
  void Apply(const PlacesPanel& panel, const PlacesGeometry& geometry);
  // The folder a tile lists (ending with "/"); empty when the tile stands for none.
  std::string Path(int tile) const;

  // A single-line border on tile `chosen`, none on the tiles 0 to `last` (bounded to the
  // tiles there are).
  void MarkTile(int chosen, int last);

 signals:
  void TileClicked(int tile);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<std::string, kPlaceTileCount> paths_;
};

}  // namespace korvane
