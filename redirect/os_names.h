// Texts of the program that name files, as the operating system's bytes.
#pragma once

#include <string_view>

#include "runtime/bounded_text.h"

// A command-line parameter as a text of the program, in its code page.
BoundedText<255> ParamText(int index);

// The bytes to open for a name: a name taken from the command line is opened as the exact bytes
// it came as; any other is converted from the code page. Returns the length written to `out`.
int OsNameOf(const BoundedText<255>& name, char* out, int capacity);
