// SPDX-License-Identifier: GPL-3.0-or-later
// The application's own resources (icon, pictures). They live in a static
// library, so the linker keeps them only when they are registered by hand.
#pragma once

void InitAppResources();
