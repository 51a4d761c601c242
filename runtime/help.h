// The two questions a Linux user asks a program first: what it takes, and which version it is.
#pragma once

#include <string_view>

// With "--help" or "--version" as the only parameter, writes the usage, or the program's name and
// version, on the standard output and ends the run with 0, before any screen or file is touched.
// Otherwise returns at once; two or more parameters keep their meaning.
void AnswerHelpOrVersion(std::string_view programName, std::string_view usage);
