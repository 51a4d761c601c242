// Routines shared between the files of the Redirect module.
#pragma once

#include "runtime/bounded_text.h"
#include "runtime/text_channel.h"

// Binds a channel to a name of the program's text taken from parameter `param` (see OsNameOf).
void BindFileName(TextChannel& channel, const BoundedText<255>& name, int param);
// Makes `name` the report's name, OutFileName, without touching OutFile.
void NameReport(const BoundedText<255>& name, int param);
void InstallExitNotice();
// The box and its text, without the key wait and the restoring of the screen.
void DrawMessageBox(const BoundedText<255>& text);
