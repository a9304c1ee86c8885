#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>

#include "viewer/artwork.h"
#include "viewer/map_list_view.h"
#include "viewer/picture_box.h"
#include "viewer/places_view.h"
#include "viewer/splash.h"
#include "viewer/view_menu.h"

namespace korvane {

// The main window's controls under the names of its layout, so the code reads against it.
// The window makes them all and owns them; everyone else, tests included, sees them through
// Form1::controls() and acts on them as a user would.
struct Form1Controls {
  PlacesView* Picture4P = nullptr;
  QWidget* Frame1 = nullptr;
  MapListView* ListView1 = nullptr;
  QWidget* Line1 = nullptr;
  PictureBox* Picture3 = nullptr;
  PictureBox* Picture1 = nullptr;
  QLabel* LabelNoPicture = nullptr;
  std::array<QLabel*, 4> Label3{};
  std::array<QLabel*, 4> Label4{};
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QWidget* Frame2 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  ViewMenu* menu = nullptr;
  frmSplash* splash = nullptr;
  QTimer* Timer1 = nullptr;  // closes the start-up splash
  LogoSprite logo;           // picSource and picMask
};

}  // namespace korvane
