// The analyser's text channels and their binding from the command line, the screen header,
// key waits, message boxes and the run-time error notice.
#pragma once

#include <cstdint>

#include "redirect/os_names.h"
#include "runtime/bounded_text.h"
#include "runtime/text_channel.h"

// The main program reads all its entry from InFile and writes all its text to OutFile: they are
// the run-time's standard channels, so the end sequence closes them.
inline TextChannel& InFile = StandardInput;
inline TextChannel& OutFile = StandardOutput;

// Binds InFile and OutFile from the command line; may show message boxes and install
// ExitNotice.
void RedirectStart();

void FileInput(const FileName& name);
void ConsoleInput();
void ReportOutput(const FileName& name);
void ConsoleOutput();
BoundedText<255> GetOutFileName();

void Header(const BoundedText<255>& title, int16_t pause);
void WaitKey();

void MessageBox(const BoundedText<255>& text);
void ExitNotice();
