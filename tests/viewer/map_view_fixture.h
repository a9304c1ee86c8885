#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/dds_format.h"
#include "convert/dxt_codec.h"
#include "platform/case_insensitive_files.h"
#include "support/package_builder.h"
#include "support/status_lines.h"
#include "viewer/image_bridge.h"
#include "viewer_fixture.h"

namespace korvane::testing {

// A window that counts the exports it runs and notes, for every status text, whether the
// text could be read and the window was busy; `on_status` runs after each of them.
class WatchedForm : public Form1 {
 public:
  struct Status {
    std::string text;
    bool readable;  // the label shows and Picture1 does not cover it
    bool accepts_input;
    bool hourglass;
  };

  // The labels as the export fills them, before the cached view replaces them.
  void ShowMapInfo(const std::string& title, const std::string& author, const std::string& game,
                   const std::string& music) override {
    Form1::ShowMapInfo(title, author, game, music);
    labels_during_export.clear();
    for (const QLabel* label : Label4) labels_during_export.push_back(label->text());
  }

  void SetStatus(std::string_view first, std::string_view second) override {
    Form1::SetStatus(first, second);
    const std::string text = fixtures::StatusLines(first, second);
    if (text.rfind("Please Wait ...\nLoad ", 0) == 0) ++exports;
    if (text.empty()) return;
    const QCursor* cursor = QApplication::overrideCursor();
    statuses.push_back({text, LabelNoPicture->isVisible() && Picture1->isHidden(), AcceptsInput(),
                        cursor != nullptr && cursor->shape() == Qt::WaitCursor});
    if (on_status) on_status();
  }

  QStringList labels_during_export;
  int exports = 0;
  std::function<void()> on_status;
  std::vector<Status> statuses;
};

// A drive tile over the folder "maps" (with a subfolder "Sub") and a window that lists it.
class MapViewFixture : public ViewerFixture {
 protected:
  static constexpr int kMapsTile = 3;

  void SetUp() override {
    maps_ = MakeFolder("maps");
    MakeFolder("maps/Sub");
  }

  // A map package with `screenshots` DXT1 screenshots (pictures numbered from `first`), titled
  // "Title " and its file name unless a title is given.
  void WriteMap(const QString& name, int screenshots, int first = 1,
                std::optional<std::string> title = std::nullopt) {
    WriteMap(name, screenshots, first,
             fixtures::MapInfoBlock(title.value_or("Title " + name.toStdString()), "Ilse Marrow",
                                    "KR-Track"));
  }
  void WriteMap(const QString& name, int screenshots, int first,
                const fixtures::MapInfoBlock& info) {
    fixtures::SamplePackage sample;
    sample.info = info;
    sample.screenshot_count = screenshots;
    sample.first_number = first;
    const fixtures::BuiltPackage built = fixtures::BuildSamplePackage(sample);
    WriteFile("maps/" + name, built.bytes);
  }

  // Starts the window (the cross-fade library beside it when asked) and lists "maps".
  WatchedForm& StartWithMaps(bool with_crossfade = false) {
    StartupOptions options = Options({maps_});
    if (with_crossfade) {
      const QString library = QCoreApplication::applicationDirPath() + "/libAlphablending.so";
      EXPECT_TRUE(QFile::copy(library, options.program_folder + "libAlphablending.so"));
    }
    WatchedForm& form = Start<WatchedForm>(options);
    // Keys and focus go to the active window only.
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    ClickTile(kMapsTile);
    return form;
  }
  WatchedForm& Form() { return static_cast<WatchedForm&>(*form_); }

  int RowOf(const QString& text) const {
    for (int row = 1; row <= form_->controls().ListView1->RowCount(); ++row) {
      if (form_->controls().ListView1->RowText(row) == text) return row;
    }
    ADD_FAILURE() << "no row " << text.toStdString();
    return 1;
  }
  // A click on the row of that text.
  void Open(const QString& text) { ClickRow(RowOf(text)); }

  // One tick of the slideshow timer.
  void Tick() { ASSERT_TRUE(QMetaObject::invokeMethod(&form_->slideshow().Timer(), "timeout")); }

  std::string Cache() const { return form_->CachePath(); }
  bool InCache(const std::string& name) const {
    return QFile::exists(QString::fromStdString(Cache() + name));
  }
  // The cached screenshot as the DDS decoder gives it.
  QImage CachedPicture(const std::string& name) const {
    const auto bytes = ReadFileIgnoringCase(Cache() + name);
    if (!bytes) return QImage();
    const std::optional<DdsImage> dds = ParseDds(*bytes);
    return dds ? ToQImage(DecodeDxt(*dds)) : QImage();
  }
  QString Counter() const { return form_->controls().Label6->text(); }

  // One critical box saying the cache could not be written, naming `cause`.
  void ExpectOneCacheError(const QString& cause) const {
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].icon, QMessageBox::Critical);
    const QString& text = messages_[0].text;
    EXPECT_TRUE(text.startsWith("Cannot write to the map cache: ")) << text.toStdString();
    EXPECT_TRUE(text.contains(cause)) << text.toStdString();
  }

  QString maps_;
};

}  // namespace korvane::testing
