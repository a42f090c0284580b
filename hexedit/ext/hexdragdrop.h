// SPDX-License-Identifier: GPL-3.0-or-later
// Drag and drop of the hex editor's bytes: the key-state bits a drag
// carries, the drop target that answers the control's drag events through
// the small drop site interface the control implements, and the way an
// exception met while dropping reaches the application's error display.
#pragma once

#include "hexedit/model/clipformats.h"

#include <QPoint>
#include <cstdint>
#include <exception>
#include <functional>

namespace hexclip {
class IHexDataObject;
}

namespace hexdnd {

// The platform's key-state bits.
inline constexpr std::uint32_t KeyLeftButton = 1;
inline constexpr std::uint32_t KeyRightButton = 2;
inline constexpr std::uint32_t KeyShift = 4;
inline constexpr std::uint32_t KeyControl = 8;
inline constexpr std::uint32_t KeyMiddleButton = 16;
inline constexpr std::uint32_t KeyAlt = 32;

[[nodiscard]] std::uint32_t KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) noexcept;

// How far the pointer moves, along X or Y, before a press on the selection
// becomes a drag.
inline constexpr int DragThreshold = 5;

// Shows an exception the way the application shows those that reach its
// event loop. Without a handler of the application's it goes to a plain
// critical message box.
using TExceptionHandler = std::function<void(std::exception_ptr)>;
void SetExceptionHandler(TExceptionHandler handler);
void HandleException(const std::exception_ptr &error);

} // namespace hexdnd

// What the drop target asks of the control it serves. Points are screen
// coordinates.
class IHexDropSite {
public:
  // Whether the control (and its viewport, which hands them on) gets drag
  // events.
  virtual void SetDropsAccepted(bool on) = 0;
  // Stores the first format the control takes that the object lists, for
  // the drop; refused when there is none.
  virtual hexclip::THResult QueryDrop(hexclip::IHexDataObject &object, std::uint32_t keyState, std::uint32_t effect,
                                      QPoint point) = 0;
  // The effect a drop would have with these keys held.
  virtual hexclip::THResult DropEffectFor(std::uint32_t keyState, std::uint32_t &effect) const = 0;
  virtual void TrackDropMarkerAt(QPoint point) = 0;
  virtual void RemoveDropMarker() = 0;
  // Reads the object in the stored format and inserts the bytes at the
  // drop marker.
  virtual hexclip::THResult InsertDrop(hexclip::IHexDataObject &object, std::uint32_t keyState, std::uint32_t &effect,
                                       QPoint point) = 0;

protected:
  ~IHexDropSite() = default;
};

// The control as a drop target. Points are screen coordinates. The Qt drag
// events of the control come here while it is registered.
class THexDropTarget {
public:
  explicit THexDropTarget(IHexDropSite &owner) : owner_(owner) {}
  ~THexDropTarget();
  THexDropTarget(const THexDropTarget &) = delete;
  THexDropTarget &operator=(const THexDropTarget &) = delete;

  // Refused (effect none) when the control takes none of the object's
  // formats; otherwise the effect for the keys and the marker follows.
  hexclip::THResult DragEnter(hexclip::IHexDataObject &object, std::uint32_t keyState, QPoint point,
                              std::uint32_t &effect);
  // Refused, effect none, after a refused DragEnter.
  hexclip::THResult DragOver(std::uint32_t keyState, QPoint point, std::uint32_t &effect);
  hexclip::THResult DragLeave();
  // Inserts the dropped data at the marker. An exception while inserting
  // is shown and makes the drop fail; the marker goes in every case.
  hexclip::THResult Drop(hexclip::IHexDataObject &object, std::uint32_t keyState, QPoint point, std::uint32_t &effect);

  // Accepting drops is switched on and off with the control's OleDragDrop.
  [[nodiscard]] bool Registered() const noexcept { return registered_; }
  void SetRegistered(bool on);

private:
  IHexDropSite &owner_;
  bool registered_ = false;
  // The drag under way was taken at its enter.
  bool entered_ = false;
};
