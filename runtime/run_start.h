// The start of the run: the run-time support set up before the program's own modules start.
#pragma once

// Command-line parameters, the program's own name not counted (1-based, as typed).
int CommandLineParameterCount();
const char* CommandLineParameter(int index);

// Makes sure the standard streams are open, takes the command line, binds the standard channels
// to the process's standard streams and hands the end of the run its part of them, catches the
// break key and termination signals, starts the machine's stand-ins and installs the run-time's
// own divide-fault handler.
void RuntimeStart(int argc, char** argv);
