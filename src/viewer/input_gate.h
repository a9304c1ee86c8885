#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace korvane {

// Refuses the user's input to one window while it is busy, leaving its look alone. A disabled
// widget tree repaints itself greyed and again when enabled: for a map that opens from the
// cache in a few milliseconds that is a flicker of the whole window and costs more than the
// opening itself, and the focus would leave the list.
class InputGate : public QObject {
 public:
  explicit InputGate(QWidget* window);
  ~InputGate() override;

  void Close();
  void Open();
  bool IsOpen() const { return open_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  bool open_ = true;
};

}  // namespace korvane
