#include "viewer/startup.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

#include "cache/cache_location.h"
#include "cache/cache_names.h"
#include "platform/folder_path.h"
#include "platform/program_files.h"
#include "platform/wine_registry.h"
#include "viewer/identity.h"

namespace korvane {
namespace {

void CentreOnScreen(QWidget& window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
}

}  // namespace

PlacesSource SystemPlaces() {
  return {CurrentShellPlaces(), DefaultWinePrefix(), CurrentNativeGameRoots(), DriveList()};
}

void StartUp(Form1& form, const StartupOptions& options) {
  if (options.start_conversion && !options.start_conversion()) {
    form.MessageBox(QMessageBox::Critical, QString::fromLatin1(kProgramTitle),
                    QStringLiteral("Error Direct3D device."));
  }
  const std::string program_folder =
      FolderPath(QFile::encodeName(options.program_folder).toStdString());
  // Decided once by the file's presence; a file that does not load leaves plain switching.
  form.state_.CrossfadeAvailable = !FindCrossfadeLibrary(program_folder).empty();
  if (form.state_.CrossfadeAvailable &&
      form.crossfade_.Load(QFile::decodeName(program_folder.c_str()))) {
    form.UseCrossfade();
  }
  form.slideshow().End();
  form.setWindowTitle(BaseCaption());
  form.Label6->clear();
  form.browser_->SetGameFilter(std::string(kAllGames));
  const PlacesSource places = options.places ? *options.places : SystemPlaces();
  form.state_.DriveCount = static_cast<int>(places.drives.size());
  form.ClearInfoLabels();
  PlacesPanel panel = InitialPlacesPanel();
  LoadShellPlaces(panel, places.shell);
  // Found once: the registry and the folders are read for the tiles and the needs check alike.
  const std::vector<GameFolder> games = FindGameFolders(places.wine_prefix, places.native_games);
  LoadGamePlaces(panel, games);
  std::vector<std::string> game_roots;
  for (const GameFolder& game : games) game_roots.push_back(game.folder);
  form.SetGameRoots(game_roots);
  LoadDrivePlaces(panel, places.drives);
  form.ShowPlaces(panel);
  form.SetupColumns();
  const std::optional<StartTarget> target =
      options.start_path.empty() ? std::nullopt : StartTargetOf(options.start_path);
  if (target) {
    form.ListFolder(target->folder);
  } else {
    // The browser starts at the root with every game listed.
    form.browser_->ListCurrentFolder();
  }
  form.ShowListedFolder();

  // From here on a step that fails is passed over.
  const std::string cache_folder = CacheFolderFor(program_folder);
  if (const Status made = EnsureCacheFolder(cache_folder); !made && cache_folder.empty()) {
    // Maps still open, each saying why nothing could be kept.
    std::fprintf(stderr, "korvane: %s\n", made.error().Text().c_str());
  }
  form.cache_folder_ = QFile::decodeName(cache_folder.c_str());
  if (!cache_folder.empty()) {
    form.File2_ =
        QDir(form.cache_folder_)
            .entryList({QStringLiteral("*.dds")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  }
  if (!form.File2_.isEmpty())
    ShowStartupPicture(form, options.random ? options.random : ClockRandom());
  CentreOnScreen(form);
  form.show();
  form.Timer1->start();
  form.splash->Load(form.logo.sprite);
  if (target && !target->map.empty()) form.OpenFile(target->folder, target->map);
}

}  // namespace korvane
