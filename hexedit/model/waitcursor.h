// Brackets a long operation of the control with the wait cursor, restoring
// it on any exit.
#pragma once

#include "hexedit/model/hexeditorcore.h"

class TWaitCursor {
public:
  explicit TWaitCursor(THexEditorCore &core) : core_(core) { core_.ShowWaitCursor(); }
  ~TWaitCursor() { core_.RestoreCursor(); }
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
  THexEditorCore &core_;
};
