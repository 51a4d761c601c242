// The undo of each setup step (terminal mode, screen state, signal handlers), run in reverse
// order of registration at every end of the run.
#pragma once

using UndoStep = void (*)();

void RegisterUndo(UndoStep step);
void RunUndos();
