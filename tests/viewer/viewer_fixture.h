#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "viewer/form1.h"
#include "viewer/startup.h"

namespace korvane::testing {

struct ShownMessage {
  QMessageBox::Icon icon;
  QString title;
  QString text;
};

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
  QString Root() const { return root_.path() + QLatin1Char('/'); }

  StartupOptions Options(const std::vector<QString>& drive_folders) {
    StartupOptions options;
    options.program_folder = MakeFolder(QStringLiteral("program"));
    options.start_conversion = [] { return true; };
    PlacesSource places;
    places.shell.fallback_folder = Root().toStdString();
    places.wine_prefix = (Root() + QStringLiteral("no-wine")).toStdString();
    for (const QString& folder : drive_folders) {
      places.drives.push_back({folder.toStdString(), folder.toStdString(), kDriveFixed});
    }
    options.places = places;
    return options;
  }

  void Start(const StartupOptions& options) {
    form_ = std::make_unique<Form1>();
    form_->show_message = [this](QWidget*, QMessageBox::Icon icon, const QString& title,
                                 const QString& text) {
      messages_.push_back({icon, title, text});
    };
    StartUp(*form_, options);
  }

  // The texts of the list's rows, in order.
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (int row = 1; row <= form_->ListView1->RowCount(); ++row) {
      names.push_back(form_->ListView1->RowText(row).toStdString());
    }
    return names;
  }

  // A real double-click on a row of the report view.
  void DoubleClickRow(int position) {
    QTreeView* view = form_->ListView1->ReportView();
    const QRect cell = view->visualRect(view->model()->index(position - 1, 0));
    // The press, release, double-click, release of a real double-click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell.center());
  }

  void ClickTile(int tile) { QTest::mouseClick(form_->Picture4P->Label2[tile], Qt::LeftButton); }

  QTemporaryDir root_;
  std::unique_ptr<Form1> form_;
  std::vector<ShownMessage> messages_;
};

}  // namespace korvane::testing
