#include <QApplication>
#include <QFile>
#include <optional>

#include "cache/cache_names.h"
#include "cache/export_map.h"
#include "cache/info_file.h"
#include "cache/map_cache.h"
#include "platform/case_insensitive_files.h"
#include "platform/file_exists.h"
#include "viewer/code_page.h"
#include "viewer/form1.h"
#include "viewer/identity.h"
#include "viewer/image_bridge.h"

namespace korvane {
namespace {

bool IsMapIcon(int icon) { return icon == kIconPackage2004 || icon == kIconPackageOther; }

}  // namespace

std::string Form1::CachePath() const { return QFile::encodeName(cache_folder).toStdString(); }

int Form1::SelectedMapRow() const {
  const int row = ListView1->SelectedRow();
  return row != 0 && IsMapIcon(ListView1->RowIcon(row)) ? row : 0;
}

void Form1::ListView1Click() {
  const int row = ListView1->SelectedRow();
  if (row == 0) return;
  ResetMapView();
  if (IsMapIcon(ListView1->RowIcon(row))) {
    ListView1DblClick();
  } else {
    TimerSlideShow.stop();
    ProcessEvents();
  }
}

void Form1::BeginBusy() {
  if (!busy_) {
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ProcessEvents();
  DisableWindow();
  ProcessEvents();
}

void Form1::EndBusy() {
  input_gate_.Open();
  if (busy_) QApplication::restoreOverrideCursor();
  busy_ = false;
}

void Form1::ShowSelectedMap(const std::string& name) {
  ListView1->SetBusy(false);
  const std::string cache = CachePath();
  const std::string base = MapBaseName(name);
  const std::string info_path = cache + InfoFileName(base);
  std::optional<ExportResult> exported;
  for (;;) {
    BeginBusy();
    StopSlideshow();
    ClearInfoLabels();
    ClearPictureList();
    setWindowTitle(BaseCaption() + QStringLiteral("  -  ") + FromFileName(name));
    if (MapIsCached(cache, base)) break;
    if (exported) {
      // The export could not leave the info file behind: another export would fail the same
      // way, so say why once and stop.
      ShowNoPicture();
      state.SlideshowActive = false;
      EndBusy();
      ShowExportError(exported->ok ? "Cannot write to the map cache: " + info_path
                                   : exported->message);
      return;
    }
    // What a half-written or damaged entry left goes, so that it cannot mix with the export.
    const EarlierFiles earlier =
        FileExistsIgnoringCase(info_path) ? EarlierFiles::kRemove : EarlierFiles::kKeep;
    exported = ExportMap(name, browser->CurrentFolder(), canvas,
                         ConvertContext{cache, converter, *this, wait}, earlier);
  }
  // A write failed after the info file was written (a disk that filled up, say): what was
  // written is shown, and the box says why the rest is missing.
  const auto report_failed_export = [&] {
    if (exported && !exported->ok) ShowExportError(exported->message);
  };

  const InfoLines lines = ReadInfoFile(info_path).value_or(InfoLines{});
  for (size_t k = 0; k < lines.size(); ++k) state.InfoLines[k] = FromCodePage(lines[k]);
  ShowInfoLabels();

  if (!LoadPictureList(base)) {
    ShowNoPicture();
    state.SlideshowActive = false;
    EndBusy();
    report_failed_export();
    return;
  }
  ShowFirstPicture();
  if (state.PictureCount > 1) {
    state.SlideshowActive = true;
    EndBusy();
    report_failed_export();
    TimerSlideShow.start();
  } else {
    EndBusy();
    report_failed_export();
  }
}

void Form1::ShowExportError(const std::string& message) {
  MessageBox(QMessageBox::Critical, QString::fromLatin1(kProgramTitle), FromFileName(message));
}

bool Form1::LoadPictureList(const std::string& base) {
  const std::string cache = CachePath();
  state.PictureCount = 0;
  for (const std::string& screenshot : ListMapScreenshots(cache, base)) {
    std::optional<CachedPicture> loaded = LoadCachedPicture(converter, cache, screenshot);
    if (!loaded) continue;
    ++state.PictureCount;
    ImageListDDS.push_back({QStringLiteral("DDS%1").arg(state.PictureCount),
                            ToQImage(loaded->picture), std::move(loaded->path)});
  }
  return state.PictureCount > 0;
}

void Form1::ShowFirstPicture() {
  const QImage& first = ImageListDDS.front().picture;
  Picture1->SetPicture(first);
  Picture4 = first;
  Picture1->show();  // the scan hid it
  state.CurrentPicture = 1;
  Label6->setText(QStringLiteral("1 of %1").arg(state.PictureCount));
}

}  // namespace korvane
