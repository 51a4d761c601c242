// Texts of the program that name files, as the operating system's bytes.
#pragma once

#include <string_view>

#include "runtime/bounded_text.h"

// A command-line parameter as a text of the program, in its code page: its first 255 bytes, for
// showing; the file it names is opened by its own bytes (OsNameOf).
BoundedText<255> ParamText(int index);

// The parameter a name was taken from, or NoParam for a text of the program's own.
constexpr int NoParam = 0;

// A file's name as the program holds it: its text, and the parameter it was taken from.
struct FileName {
  BoundedText<255> Text;
  int Param = NoParam;

  FileName() = default;
  // A text of the program's own names a file by its text.
  FileName(const BoundedText<255>& text, int param = NoParam) : Text(text), Param(param) {}
  bool Empty() const { return Text.Empty(); }
};

// The bytes to open for a name: one taken from a parameter is the exact bytes it came as, however
// long, whatever its text holds (two long parameters may be cut to the same text), so that a
// name beyond the system's limit is refused, never cut; any other is converted from the code
// page into `out`, of OsNameCapacity bytes, which always holds it whole.
std::string_view OsNameOf(const FileName& name, char* out);
