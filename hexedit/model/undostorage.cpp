// The hex editor's undo storage.
#include "hexedit/model/undostorage.h"

void THexUndoStorage::Reset(bool clearRedo) {
  (void)clearRedo;
  stepCount_ = 0;
  suspended_ = 0;
  description_.clear();
}
