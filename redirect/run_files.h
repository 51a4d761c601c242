// The files that a run reads and writes, compared pair by pair by the file that each name or
// descriptor leads to: the run never writes a file that it reads, and the report is never a file
// that another writer writes at an offset of its own.
#pragma once

#include "redirect/os_names.h"

// Compares every pair of the run's files: the database (`database`, or InFile's open file), the
// standard input, output and error, and the report (OutFile when it is open on a file). A
// standard stream that is a file the run reads is set aside at once, so that no writer reaches
// that file; true when a pair is refused, for the caller to end the run with error 5.
bool RunFilesRefused(const FileName& database);

// Whether OutFile is open on the terminal that the console draws, by any of its names.
bool ReportIsConsoleTerminal();
