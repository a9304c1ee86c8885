#include "viewer/input_gate.h"

#include <QCoreApplication>
#include <QEvent>

namespace korvane {
namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputGate::InputGate(QWidget* window) : window_(window) {}

InputGate::~InputGate() { Open(); }

void InputGate::Close() {
  if (!open_) return;
  open_ = false;
  QCoreApplication::instance()->installEventFilter(this);
}

void InputGate::Open() {
  if (open_) return;
  open_ = true;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
  if (!IsUserInput(event->type()) || !watched->isWidgetType() || window_.isNull()) return false;
  if (static_cast<QWidget*>(watched)->window() != window_.data()) return false;
  // A shortcut fires unless the focus widget claims its key first.
  if (event->type() == QEvent::ShortcutOverride) event->accept();
  return true;
}

}  // namespace korvane
