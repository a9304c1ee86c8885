#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "viewer/form1.h"
#include "viewer/startup.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace korvane::testing {

struct ShownMessage {
  QMessageBox::Icon icon;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons;
};

// The text a tooltip shows, read as Qt reads it: rich text when it looks like markup.
inline QString ToolTipReads(const QString& tooltip) {
  if (!Qt::mightBeRichText(tooltip)) return tooltip;
  QTextDocument document;
  document.setHtml(tooltip);
  return document.toPlainText();
}

// A started main window over a temporary program folder and temporary places: one drive tile
// per folder given, no desktop or documents folder, no games. Message boxes are recorded.
class ViewerFixture : public ::testing::Test {
 protected:
  // Folder (ending with "/") inside the temporary folder, made with its parents.
  QString MakeFolder(const QString& relative) {
    const QString path = root_.path() + QLatin1Char('/') + relative + QLatin1Char('/');
    QDir().mkpath(path);
    return path;
  }
  // A package whose fifth byte says the newer game.
  void MakePackage(const QString& relative) { WriteFile(relative, "\xC1\x83\x2A\x9E\x7F____"); }
  void WriteFile(const QString& relative, const QByteArray& bytes) {
    const QString path = root_.path() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  void WriteFile(const QString& relative, std::span<const std::uint8_t> bytes) {
    WriteFile(relative, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size())));
  }
  QString Root() const { return root_.path() + QLatin1Char('/'); }

  StartupOptions Options(const std::vector<QString>& drive_folders) {
    StartupOptions options;
    options.program_folder = MakeFolder(QStringLiteral("program"));
    options.start_conversion = [this] { return form_->converter().Start(); };
    PlacesSource places;
    places.shell.fallback_folder = Root().toStdString();
    places.wine_prefix = (Root() + QStringLiteral("no-wine")).toStdString();
    for (const QString& folder : drive_folders) {
      places.drives.push_back({folder.toStdString(), folder.toStdString(), kDriveFixed});
    }
    options.places = places;
    return options;
  }

  // Starts a window of type Window (a Form1 that may watch what happens to it).
  template <class Window = Form1>
  Window& Start(const StartupOptions& options) {
    auto window = std::make_unique<Window>();
    Window& started = *window;
    form_ = std::move(window);
    form_->SetWait([](int) {});
    form_->SetMessageBox([this](QWidget*, QMessageBox::Icon icon, const QString& title,
                                const QString& text, QMessageBox::StandardButtons buttons) {
      messages_.push_back({icon, title, text, buttons});
      return answer_;
    });
    StartUp(*form_, options);
    return started;
  }

  // The texts of the list's rows, in order.
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (int row = 1; row <= form_->controls().ListView1->RowCount(); ++row) {
      names.push_back(form_->controls().ListView1->RowText(row).toStdString());
    }
    return names;
  }

  // A real click on a row of the report view: press and release.
  void ClickRow(int position) {
    QTest::mouseClick(ReportViewport(), Qt::LeftButton, {}, RowCentre(position));
  }
  // The second half of a double-click: the double-click press and its release.
  void SecondClickRow(int position) {
    QTest::mouseDClick(ReportViewport(), Qt::LeftButton, {}, RowCentre(position));
    QTest::mouseRelease(ReportViewport(), Qt::LeftButton, {}, RowCentre(position));
  }
  // A real double-click on a row of the report view.
  void DoubleClickRow(int position) {
    ClickRow(position);
    SecondClickRow(position);
  }
  QWidget* ReportViewport() const { return form_->controls().ListView1->ReportView()->viewport(); }
  QPoint RowCentre(int position) const {
    const QTreeView* view = form_->controls().ListView1->ReportView();
    return view->visualRect(view->model()->index(position - 1, 0)).center();
  }

  void ClickTile(int tile) {
    QTest::mouseClick(form_->controls().Picture4P->Label2[tile], Qt::LeftButton);
  }

  QTemporaryDir root_;
  std::unique_ptr<Form1> form_;
  std::vector<ShownMessage> messages_;
  QMessageBox::StandardButton answer_ = QMessageBox::Ok;  // what every box answers
};

}  // namespace korvane::testing
