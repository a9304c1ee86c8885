#pragma once

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "browser/folder_browser.h"
#include "browser/places.h"
#include "browser/start_path.h"
#include "cache/export_map.h"
#include "cache/map_source.h"
#include "convert/convert_context.h"
#include "convert/export_observer.h"
#include "convert/image.h"
#include "convert/texture_converter.h"
#include "viewer/artwork.h"
#include "viewer/background_job.h"
#include "viewer/crossfade.h"
#include "viewer/form1_controls.h"
#include "viewer/input_gate.h"
#include "viewer/list_row_sink.h"
#include "viewer/map_list_view.h"
#include "viewer/needs_check.h"
#include "viewer/picture_box.h"
#include "viewer/places_geometry.h"
#include "viewer/places_view.h"
#include "viewer/slideshow.h"
#include "viewer/splash.h"
#include "viewer/view_menu.h"
#include "viewer/viewer_state.h"

namespace korvane {

struct StartupOptions;

// The main window: an 800 x 580 window (larger when the user makes it so) with the places panel on
// the left and, in Frame1, the folder list above the picture area and the map's information. It
// also shows the status texts, progress line and canvas of the map export.
class Form1 : public QWidget, public ExportObserver, protected Form1Controls {
  Q_OBJECT

 public:
  // The window's outer size where the window system draws a frame, else its client size.
  static constexpr QSize kOuterSize{800, 580};

  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // The controls, for the start-up and for tests to act on as a user would.
  const Form1Controls& controls() const { return *this; }

  // The open map's pictures ("ImageListDDS"), the one faded in ("Picture4") and the step
  // ("TimerSlideShow"); the start-up and tests drive it from outside.
  Slideshow& slideshow() { return slideshow_; }
  // What the map view, the places panel and the list share.
  ViewerState& state() { return state_; }
  // DDS <-> bitmap, started at start-up.
  TextureConverter& converter() { return converter_; }
  // The cache folder: MapsDDS beside the program, ending with "/".
  const QString& cache_folder() const { return cache_folder_; }
  void SetCacheFolder(const QString& folder) { cache_folder_ = folder; }
  // The cached screenshots (*.dds) found at start-up ("File2").
  const QStringList& File2() const { return File2_; }

  // The pause after each fade step and in the export; tests pass one that returns at once.
  void SetWait(std::function<void(int)> wait) { wait_ = std::move(wait); }

  // View procedures shared by the map view, the slideshow and the places panel.
  void ClearInfoLabels() override;
  void ShowInfoLabels();
  void ClearPictureList();
  void StopSlideshow();
  void ShowNoPicture();
  void ResetMapView();
  // False while a map opens: the window then takes no clicks or keys.
  bool AcceptsInput() const { return input_gate_.IsOpen(); }

  // A modal message box with the buttons given; answers the button chosen. Tests put a
  // recorder here that answers at once.
  using MessageBoxFunction = std::function<QMessageBox::StandardButton(
      QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
      QMessageBox::StandardButtons buttons)>;
  void SetMessageBox(MessageBoxFunction show_message) { show_message_ = std::move(show_message); }
  QMessageBox::StandardButton MessageBox(QMessageBox::Icon icon, const QString& title,
                                         const QString& text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok);

  // The cache folder as the file functions take it.
  std::string CachePath() const;
  QString CurrentFolder() const;
  QString GameFilter() const;

  // The list's four columns, their headings and widths.
  void SetupColumns();
  // Shows the places model in the panel and moves the main area beside it.
  void ShowPlaces(const PlacesPanel& panel);
  // Shows the splash again unless it is showing; the About splash has no timer.
  void ShowAbout();

  // A click on place tile `index`: the map view is emptied, the tile marked and its folder
  // listed. A tile that stands for no folder leaves the list empty.
  void ClickTile(int index);
  // The folder listed, in full, as the tooltip of the list and of its parent row: the caption
  // and the columns show only its last name and its parent.
  void ShowListedFolder();
  // Lists `folder` as navigation would reach it, with its first row selected.
  void ListFolder(const std::string& folder);
  // Selects the row called `name` and opens it as a click would; nothing when none is.
  void OpenRow(const std::string& name);
  // A file named at start or handed over, in the folder listed: an archive opens its first
  // map, anything else opens its row.
  void OpenFile(const std::string& folder, const std::string& name);
  // Reads the archive at `path` in the background, lists the folder of its first map (*.ut2)
  // and opens it; an archive without one is listed and says so.
  void ShowArchiveMap(const std::string& path);
  // Reads the listing of `archive_file` on a thread of its own, with a progress dialog that
  // can cancel it, and runs `then` once the browser holds it. A file that cannot be read as an
  // archive says why in one box, and the list stays as it was.
  void ReadArchiveThen(const std::string& archive_file, std::function<void()> then);
  // Whether a listing is being read.
  bool ReadingArchive() const { return archive_job_.Running(); }
  // A path given to a later start: the map view is emptied, no tile stays marked, and the
  // target's folder is listed and its row opened.
  void OpenTarget(const StartTarget& target);
  // A path handed over by a later start: the window comes to the front and opens it as soon
  // as no map is opening and no box waits for an answer; a path that names nothing by then
  // is passed over.
  void OpenHandedPath(const std::string& absolute_path);
  // A double-click on the list: the parent row goes up, a folder row goes down; a map row is
  // handed on as MapRowActivated.
  void ListView1DblClick();
  // Return on the list: a folder row or the parent row is entered, a map row opened, as a
  // double-click would. Nothing when no row is selected.
  void ListView1Enter();
  // Backspace or Alt+Up on the list: the parent row is entered; nothing without one.
  void ListView1GoUp();
  // A game filter of the popup menu (0 to 6): lists the current folder's packages again.
  void ChooseFilter(int index);
  // Inserts a row into the list at the 1-based position `nr`, with `nr_icony` as both its large
  // and its small icon; the listings always append.
  void DodajWpis(int nr, const std::string& nazwa, const std::string& rozmiar,
                 const std::string& typ, const std::string& data_utworzenia, int nr_icony);
  // The games whose packages count when the maps listed are checked; set at start-up.
  void SetGameRoots(const std::vector<std::string>& roots);
  // Checks in the background whether each map listed will load; its Needs cell fills in as
  // the answer comes.
  void CheckListedMaps();
  // The warning box for a folder that could not be listed.
  void ShowDriveError(int error_number);

  // A click on the list, and every key let go or typed in it: the view is emptied, and a map
  // row is opened as if double-clicked. Nothing happens when no row is selected.
  void ListView1Click();
  // Opens the map file `name` of the current folder: exports it when the cache lacks its info
  // file, then shows its information and screenshots from the cache.
  void ShowSelectedMap(const std::string& name);
  // The same for the map `name` of `folder` inside an archive (the browser holds its listing).
  void ShowArchiveMember(const std::string& folder, const std::string& name);
  // Opens the map whose cache files are named after `name`, exporting it with `export_map`
  // when the cache lacks its entry or holds one made from another source than `source`.
  void ShowMap(const std::string& name, const std::optional<MapSource>& source,
               const std::function<ExportResult(EarlierFiles earlier)>& export_map);
  // The box that says why an export could not write the cache.
  void ShowExportError(const std::string& message);
  // "Reload": deletes the open map's cached files and opens it again.
  void Command1Click();
  // "Del picture": asks, then deletes the screenshot on screen from the cache.
  void Command2Click();
  // From now on each step of the slideshow cross-fades to its picture.
  void UseCrossfade();

  // ExportObserver: status texts, progress line, canvas and labels of the map export.
  void SetStatus(std::string_view first, std::string_view second) override;
  void ShowProgress(std::int64_t done, std::int64_t total) override;
  void ProgressEnded() override;
  void ScanStarted() override;
  void WideningStarted() override;
  void ProcessEvents() override;
  void RepaintCanvas() override;
  void ShowMapInfo(const std::string& title, const std::string& author, const std::string& game,
                   const std::string& music) override;
  void DisableWindow() override;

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
  void KeepMinimumSize();
  // How much larger than its default the window is.
  QSize ExtraSize() const;
  // Places every control for the window's size.
  void LayOutControls();

  // The hourglass and no input to the window while a map opens.
  void BeginBusy();
  void EndBusy();
  // The cache's picture list of map `base`; false when none converts.
  bool LoadPictureList(const std::string& base);
  void ShowFirstPicture();
  // "current of count" under the picture.
  void ShowPictureCounter(int current, int count);
  // Cross-fades `next` into Picture1; false when the fade was cancelled.
  bool FadeIn(const QImage& next, const std::function<bool()>& still_wanted);
  // The map row selected, or 0 when none is or it is not a map.
  int SelectedMapRow() const;
  void OpenPendingPath();
  // Opens the selected row's map again.
  void ReopenMap();
  // Goes where a double-click on the row `name` with `icon` leads, selecting the row the list
  // came from when it went up, else its first.
  void NavigateTo(const std::string& name, int icon);
  // Selects the row named `name`, else the first, and gives the list the focus.
  void SelectAfterListing(const std::string& name);
  void ShowNeeds(int row, const needs::LoadStatus& status);

  // The start-up fills in what it finds: the cache, the cross-fade, the places and the picture.
  friend void StartUp(Form1& form, const StartupOptions& options);
  friend void ShowStartupPicture(Form1& form, const std::function<double()>& random);

  Image canvas_;                // what the export draws raw screenshots on
  CrossfadeLibrary crossfade_;  // loaded at start-up when it lies beside the program
  std::function<void(int)> wait_ = Wait;
  MessageBoxFunction show_message_;
  ViewerState state_;
  TextureConverter converter_;
  std::unique_ptr<ListRowSink> row_sink_;   // the list as the listings see it
  std::unique_ptr<FolderBrowser> browser_;  // the folder listed and the game filter
  QString cache_folder_;
  QStringList File2_;
  bool busy_ = false;
  InputGate input_gate_{this};
  Slideshow slideshow_;
  std::string handed_path_;    // the last path handed over, until it is opened
  BackgroundJob archive_job_;  // reads an archive's listing
  QProgressDialog* archive_progress_ = nullptr;
  QString reading_archive_;  // what the dialog says is read
  PlacesPanel places_;       // as shown, to fit again when the window's height changes
  PlacesGeometry places_geometry_;
  int places_height_ = -1;  // the viewport's height in twips it was fitted to
  std::unordered_map<std::string, int> needs_rows_;  // the rows of the maps checked, by name
  NeedsCheck needs_check_{this};                     // last: its threads end before the rest goes
};

}  // namespace korvane
