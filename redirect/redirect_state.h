// Routines shared between the files of the Redirect module.
#pragma once

#include "redirect/os_names.h"
#include "runtime/bounded_text.h"
#include "runtime/text_channel.h"

// Binds a channel to a file's name (see OsNameOf).
void BindFileName(TextChannel& channel, const FileName& name);
// Makes `name` the report's name, OutFileName, without touching OutFile.
void NameReport(const FileName& name);
void InstallExitNotice();
// The box and its text, without the key wait and the restoring of the screen.
void DrawMessageBox(const BoundedText<255>& text);
