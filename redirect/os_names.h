// Texts of the program that name files, as the operating system's bytes.
#pragma once

#include <string_view>

#include "runtime/bounded_text.h"

// A command-line parameter as a text of the program, in its code page.
BoundedText<255> ParamText(int index);

// The parameter a name was taken from, or NoParam for a text of the program's own.
constexpr int NoParam = 0;

// The bytes to open for a name: one taken from parameter `param` is opened as the exact bytes it
// came as, whatever its text holds (two long parameters may be cut to the same text); any other
// is converted from the code page. Returns the length written to `out`.
int OsNameOf(const BoundedText<255>& name, int param, char* out, int capacity);
