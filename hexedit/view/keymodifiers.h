// SPDX-License-Identifier: GPL-3.0-or-later
// The modifier keys the editor's shortcuts and mouse rules look at. Keypad
// and group-switch flags are not modifiers to a user, so they never turn a
// plain key into another one.
#pragma once

#include <Qt>

namespace keymodifiers {

constexpr Qt::KeyboardModifiers Considered =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

[[nodiscard]] constexpr Qt::KeyboardModifiers Held(Qt::KeyboardModifiers state) { return state & Considered; }

[[nodiscard]] constexpr bool Exactly(Qt::KeyboardModifiers state, Qt::KeyboardModifiers wanted) {
  return Held(state) == wanted;
}

} // namespace keymodifiers
