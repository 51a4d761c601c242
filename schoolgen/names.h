// Random Hungarian names in three shapes: plain (Nagy Éva), the husband's name (Nagy
// Ferencné) and a married woman's own name after her husband's (Nagyné Farkas Anna).
#pragma once

#include "runtime/bounded_text.h"
#include "runtime/checked_table.h"

using TNameTable55 = CheckedTable<BoundedText<40>, 1, 55>;
using TNameTable58 = CheckedTable<BoundedText<40>, 1, 58>;

// Rows repeat on purpose: a name that stands twice is drawn twice as often.
extern const TNameTable55 FamilyNames;
// Rows 1 to LastWomansRow are women's names, the rest men's.
extern const TNameTable58 GivenNames;
constexpr int LastWomansRow = 20;

// The two strict tests on fractions: r1 < 0.14 (states up to 601295421) makes a married
// woman's name, and then r2 < 0.2 (states up to 858993459) her own-name shape.
bool IsMarriedDraw(double fraction);
bool IsOwnNameDraw(double fraction);

// Set by every RandomName: whether the name is a woman's.
extern bool IsFemale;

// Draws three, four or five values from the random source, in a fixed order, and sets IsFemale.
// Written over whatever `name` holds, so that one text serves every student.
void RandomName(BoundedText<40>& name);
