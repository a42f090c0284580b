// Brackets a long operation of the control with the wait cursor, restoring
// it on any exit.
#pragma once

#include "hexedit/model/hexeditorcore.h"

#include <QScopeGuard>

[[nodiscard]] inline auto WaitCursor(THexEditorCore &core) {
  core.ShowWaitCursor();
  return qScopeGuard([&core] { core.RestoreCursor(); });
}
