/*
 * Keeps steps on a fixed stack and lowers the count before each call, so a nested run repeats
 * none.
 */
#include "platform/undo.h"

namespace {
constexpr int MaxUndoSteps = 16;
UndoStep UndoSteps[MaxUndoSteps];
int UndoCount = 0;
}  // namespace

void RegisterUndo(UndoStep step) {
  if (UndoCount < MaxUndoSteps) UndoSteps[UndoCount++] = step;
}

void RunUndos() {
  while (UndoCount > 0) UndoSteps[--UndoCount]();
}
