// The random name and personal number made one call at a time from the generator's draws, each
// taking its draws from the random source: what the tests check the draws and the whole names
// against, and what the benchmarks' plain writer calls. The generator itself draws in place.
#pragma once

#include "runtime/bounded_text.h"
#include "schoolgen/personal_id.h"

// Set by every RandomName: whether the name is a woman's.
extern bool IsFemale;

// Draws three, four or five values from the random source, in a fixed order, and sets IsFemale.
// Written over whatever `name` holds, so that one text serves every student.
void RandomName(BoundedText<40>& name);

// Draws exactly five values from the random source. Written over whatever `id` holds, so that
// one text serves every student.
void RandomPersonalId(char sexChar, BoundedText<PersonalIdLength>& id);
