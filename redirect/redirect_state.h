// Redirect as one record, which its files reach, and the routines they share.
#pragma once

#include "redirect/os_names.h"
#include "runtime/bounded_text.h"
#include "runtime/kept_file.h"
#include "runtime/run_end.h"
#include "runtime/text_channel.h"

// What Redirect keeps for the run.
struct TRedirect {
  FileName InFileName;   // the database file named on the command line
  FileName OutFileName;  // the report's name
  // The report's own file while OutFile is bound elsewhere: the report goes on into the file
  // that was checked and created, whatever its name leads to by then, and a named pipe's reader
  // sees one stream to the end.
  KeptFile ReportFile;
  ExitRoutine PrevExitRoutine = nullptr;  // the slot's routine before ExitNotice, put back by it
};

// The run's Redirect.
inline TRedirect Redirect;

// Binds a channel to a file's name (see OsNameOf).
void BindFileName(TextChannel& channel, const FileName& name);
// Makes `name` the report's name, OutFileName, without touching OutFile.
void NameReport(const FileName& name);
void InstallExitNotice();
// The box and its text, without the key wait and the restoring of the screen.
void DrawMessageBox(const BoundedText<255>& text);
