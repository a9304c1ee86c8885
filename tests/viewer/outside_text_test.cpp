#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <thread>

#include "map_view_fixture.h"

namespace korvane::testing {
namespace {

// A named pipe that notices whoever opens it for reading, and lets that reader go at once
// (it reads the end of the stream) instead of leaving it waiting for a writer forever.
class PipeWatch {
 public:
  explicit PipeWatch(const QString& path) : path_(QFile::encodeName(path)) {
    EXPECT_EQ(::mkfifo(path_.constData(), 0600), 0);
    watch_ = std::thread([this] {
      while (!stop_) {
        // Opening to write without blocking succeeds only while a reader has it open.
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          opened_ = true;
          ::close(fd);
        }
        ::usleep(2000);
      }
    });
  }
  ~PipeWatch() {
    stop_ = true;
    watch_.join();
  }
  bool Opened() const { return opened_; }

 private:
  QByteArray path_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> opened_ = false;
  std::thread watch_;
};

using OutsideTextTest = MapViewFixture;

// A package's texts are shown as the characters they are, during the export and from the
// cache: no markup is applied and no file an image tag names is opened.
TEST_F(OutsideTextTest, MapTextsShowAsWrittenAndOpenNothing) {
  PipeWatch pipe(Root() + "pipe");
  const std::string author = "<img src=" + (Root() + "pipe").toStdString() + ">";
  WriteMap("DM-Marked.ut2", 1, 1,
           fixtures::MapInfoBlock("<b>x</b>", author, "<i>m</i>", "XGame.x<u>g</u>"));
  WatchedForm& form = StartWithMaps();
  Open("DM-Marked.ut2");
  const QStringList shown = {"<b>x</b>", QString::fromStdString(author), "<u>g</u>", "<i>m</i>"};
  EXPECT_EQ(form.labels_during_export, shown);
  for (int k = 0; k < 4; ++k) {
    QLabel* label = form.controls().Label4[k];
    EXPECT_EQ(label->text(), shown[k]) << k;
    label->grab();  // laid out and drawn now, as a rich text label would load its images
  }
  QTest::qWait(50);
  EXPECT_FALSE(pipe.Opened());
}

// The window's own message box (the other tests record boxes instead) shows `text`; what it
// showed and how it read it.
struct BoxShown {
  QString text;
  Qt::TextFormat format = Qt::AutoText;
};
BoxShown ShowBox(Form1& window, const QString& text) {
  BoxShown shown;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      if (box == nullptr || !box->isVisible()) continue;
      shown = {box->text(), box->textFormat()};
      box->accept();
    }
  });
  look.start(10);
  window.MessageBox(QMessageBox::Critical, "Korvane", text);
  return shown;
}

// File names reach the places panel, the list, its tooltips and message boxes as they are.
TEST_F(OutsideTextTest, FileNamesShowAsWritten) {
  const QString folder = MakeFolder("<b>drive");
  const QString map = "DM-<i>Italic.ut2";
  MakePackage("<b>drive/" + map);
  Start(Options({folder}));
  const QFrame* tile = form_->controls().Picture4P->Picture2[kFirstDriveTile];
  EXPECT_EQ(ToolTipReads(tile->toolTip()), folder);
  ClickTile(kFirstDriveTile);
  const QAbstractItemModel* rows = form_->controls().ListView1->ReportView()->model();
  const QModelIndex name = rows->index(form_->controls().ListView1->RowCount() - 1, 0);
  EXPECT_EQ(name.data().toString(), map);
  EXPECT_EQ(ToolTipReads(name.data(Qt::ToolTipRole).toString()), map);

  Form1 window;
  const QString text = "Cannot write to the map cache: " + folder + map;
  const BoxShown shown = ShowBox(window, text);
  EXPECT_EQ(shown.text, text);
  EXPECT_EQ(shown.format, Qt::PlainText);
}

// However a label is filled later, none of the window's or the splash's guesses markup.
TEST_F(OutsideTextTest, NoLabelGuessesMarkup) {
  Start(Options({}));
  form_->controls().Command3->click();
  const QList<QLabel*> labels = form_->findChildren<QLabel*>();
  EXPECT_TRUE(labels.contains(form_->controls().Label4[1]));
  EXPECT_TRUE(labels.contains(form_->controls().splash->lblVersion));
  for (const QLabel* label : labels) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText)
        << label->objectName().toStdString() << " " << label->text().toStdString();
  }
}

}  // namespace
}  // namespace korvane::testing
