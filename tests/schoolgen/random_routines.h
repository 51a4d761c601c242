// The random name and personal number made one call at a time, straight from the draws' rules:
// only the random source's draws and the name tables are the generator's, every choice and every
// byte is made here plainly. What the tests check the generator's own draws and whole names
// against, and what the benchmarks' plain writer calls.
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
