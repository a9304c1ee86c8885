#pragma once

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "browser/folder_browser.h"
#include "browser/places.h"
#include "convert/texture_converter.h"
#include "platform/progress_observer.h"
#include "viewer/artwork.h"
#include "viewer/list_row_sink.h"
#include "viewer/map_list_view.h"
#include "viewer/picture_box.h"
#include "viewer/places_view.h"
#include "viewer/splash.h"
#include "viewer/view_menu.h"
#include "viewer/viewer_state.h"

namespace korvane {

// The main window: a fixed 800 x 580 window with the places panel on the left and, in Frame1,
// the folder list above the picture area and the map's information. The controls keep the
// names of the window's layout so the code reads against it; the window also shows the status
// texts and progress line of long core steps.
class Form1 : public QWidget, public ProgressObserver {
  Q_OBJECT

 public:
  // The window's outer size where the window system draws a frame, else its client size.
  static constexpr QSize kOuterSize{800, 580};

  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  PlacesView* Picture4P;
  QWidget* Frame1;
  MapListView* ListView1;
  QWidget* Line1;
  PictureBox* Picture3;
  PictureBox* Picture1;
  QLabel* LabelNoPicture;
  std::array<QLabel*, 4> Label3;
  std::array<QLabel*, 4> Label4;
  QLabel* Label5;
  QLabel* Label6;
  QWidget* Frame2;
  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command3;
  ViewMenu* menu;
  frmSplash* splash;

  QTimer Timer1;                     // closes the start-up splash
  QTimer TimerSlideShow;             // the slideshow's step
  std::vector<QImage> ImageListDDS;  // the pictures of the open map
  QImage Picture4;                   // the second picture: cross-fade and widening source
  LogoSprite logo;                   // picSource and picMask

  ViewerState state;
  TextureConverter converter;              // DDS <-> bitmap, started at start-up
  std::unique_ptr<ListRowSink> row_sink;   // the list as the listings see it
  std::unique_ptr<FolderBrowser> browser;  // the folder listed and the game filter
  QString cache_folder;                    // MapsDDS beside the program, ending with "/"
  QStringList File2;                       // the cached screenshots (*.dds) found at start-up

  // View procedures shared by the map view, the slideshow and the places panel.
  void ClearInfoLabels();
  void ShowInfoLabels();
  void ClearPictureList();
  void StopSlideshow();
  void ShowNoPicture();
  void ResetMapView();

  // A modal message box with an OK button; tests put a recorder here.
  using MessageBoxFunction = std::function<void(QWidget* parent, QMessageBox::Icon icon,
                                                const QString& title, const QString& text)>;
  MessageBoxFunction show_message;

  QString CurrentFolder() const;
  QString GameFilter() const;

  // The list's four columns, their headings and widths.
  void SetupColumns();
  // Shows the places model in the panel and moves the main area beside it.
  void ShowPlaces(const PlacesPanel& panel);
  // Shows the splash again unless it is showing; the About splash has no timer.
  void ShowAbout();

  // A click on place tile `index`: the map view is emptied, the tile marked and its folder
  // listed. A tile that stands for no folder does nothing.
  void ClickTile(int index);
  // A double-click on the list: the parent row goes up, a folder row goes down; a map row is
  // handed on as MapRowActivated.
  void ListView1DblClick();
  // A game filter of the popup menu (0 to 6): lists the current folder's packages again.
  void ChooseFilter(int index);

  // ProgressObserver: status texts and the progress line of long steps.
  void SetStatusText(const std::string& text) override;
  void ShowProgressLine(int x_twips) override;
  void HideProgressLine() override;
  void HidePicture() override;
  void ProcessEvents() override;

 signals:
  // A map row was double-clicked (its 1-based position); the map view opens it.
  void MapRowActivated(int position);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMainArea();
  void BuildInfoArea();
  void KeepFixedSize();
  void ShowDriveError(int error_number);
};

}  // namespace korvane
