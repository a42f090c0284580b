// SPDX-License-Identifier: GPL-3.0-or-later
// The drop target of the hex editor and the display of drop errors.
#include "hexedit/ext/hexdragdrop.h"

#include "base/exceptions.h"

#include <QApplication>
#include <QMessageBox>

using namespace hexclip;

namespace hexdnd {

// Each Qt button or modifier sets one key-state bit; for example, the left button with Ctrl held
// gives 1 | 8 = 9.
std::uint32_t KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) noexcept {
  std::uint32_t state = 0;
  if (buttons & Qt::LeftButton)
    state |= KeyLeftButton;
  if (buttons & Qt::RightButton)
    state |= KeyRightButton;
  if (buttons & Qt::MiddleButton)
    state |= KeyMiddleButton;
  if (modifiers & Qt::ShiftModifier)
    state |= KeyShift;
  if (modifiers & Qt::ControlModifier)
    state |= KeyControl;
  if (modifiers & Qt::AltModifier)
    state |= KeyAlt;
  return state;
}

namespace {
// Function-local static, so the handler exists on first use whatever the order of static
// initialisation; it is empty until SetExceptionHandler.
TExceptionHandler &Handler() {
  static TExceptionHandler handler;
  return handler;
}
} // namespace

void SetExceptionHandler(TExceptionHandler handler) { Handler() = std::move(handler); }

void HandleException(const std::exception_ptr &error) {
  // An installed handler takes the exception as it is, and no message box is shown.
  if (Handler()) {
    Handler()(error);
    return;
  }
  // An exception that is not a std::exception leaves the message empty, but the box is still
  // shown.
  QString message;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    message = MessageOf(e);
  } catch (...) {
  }
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
}

} // namespace hexdnd

THexDropTarget::~THexDropTarget() { SetRegistered(false); }

void THexDropTarget::SetRegistered(bool on) {
  // Calling again with the state it already has does not reach the owner.
  if (on == registered_)
    return;
  owner_.SetDropsAccepted(on);
  registered_ = on;
}

THResult THexDropTarget::DragEnter(IHexDataObject &object, std::uint32_t keyState, QPoint point,
                                   std::uint32_t &effect) {
  const THResult result = owner_.QueryDrop(object, keyState, effect, point);
  // DragOver depends on this flag to refuse without querying the data again.
  entered_ = result == ResultOk;
  if (!entered_) {
    effect = EffectNone;
    return result;
  }
  // The result of DropEffectFor is ignored here, unlike in Drop.
  owner_.DropEffectFor(keyState, effect);
  owner_.TrackDropMarkerAt(point);
  return ResultOk;
}

THResult THexDropTarget::DragOver(std::uint32_t keyState, QPoint point, std::uint32_t &effect) {
  // The data is not looked at again: what its enter refused stays refused.
  if (!entered_) {
    effect = EffectNone;
    return ResultFalse;
  }
  owner_.DropEffectFor(keyState, effect);
  owner_.TrackDropMarkerAt(point);
  return ResultOk;
}

THResult THexDropTarget::DragLeave() {
  entered_ = false;
  owner_.RemoveDropMarker();
  return ResultOk;
}

THResult THexDropTarget::Drop(IHexDataObject &object, std::uint32_t keyState, QPoint point, std::uint32_t &effect) {
  // The object is queried again rather than relying on entered_, so a drop also works without a
  // successful enter.
  THResult result = owner_.QueryDrop(object, keyState, effect, point);
  try {
    if (result == ResultOk)
      result = owner_.DropEffectFor(keyState, effect);
    if (result == ResultOk)
      result = owner_.InsertDrop(object, keyState, effect, point);
  } catch (...) {
    hexdnd::HandleException(std::current_exception());
    result = ResultFail;
  }
  // Reached after success, failure and a caught exception alike, so the state is reset and the
  // marker removed in every case.
  entered_ = false;
  owner_.RemoveDropMarker();
  if (result != ResultOk)
    effect = EffectNone;
  return result;
}
