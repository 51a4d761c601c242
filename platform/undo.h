// The undo of each setup step (terminal mode, screen state, signal handlers), run in reverse
// order of registration on every way out.
#pragma once

using UndoStep = void (*)();

void RegisterUndo(UndoStep step);
void RunUndos();
