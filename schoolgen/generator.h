// The generator's screens, its two prompts and the writing of the database file.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/bounded_text.h"
#include "runtime/text_channel.h"

extern BoundedText<255> DataFileName;  // as typed, without ".dat"
extern TextChannel DataFile;
extern int32_t ElemCount;

// A negative Pause waits for a key, otherwise pauses Pause tenths of a second; then clears the
// screen and centres Title on its own line.
void TitleScreen(std::string_view title, int16_t pause);
// Asks until a name is typed whose file with ".dat" added is new, and leaves it created, empty
// and open for writing. An existing file is never opened for writing.
void AskFileName(BoundedText<255>& typedName, TextChannel& file);
// The parameter screen: the file, then a count of at least 1.
void AskParameters();
// The database file and the list on the screen, one student per row; closes the file.
void Generate();
// Everything after start-up up to the last key, before the program ends; the whole names are
// made first.
void GeneratorMain();
