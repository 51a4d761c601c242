// Random personal identification numbers: sex, year, month, a day that exists in the month, and
// a serial number, eleven digits in all.
#pragma once

#include "runtime/bounded_text.h"
#include "runtime/checked_table.h"

constexpr int PersonalIdLength = 11;

// February always has 28 days: no one is born on 29 February.
extern const CheckedTable<uint16_t, 1, 12> MonthLengths;

// SexChar is '1' for a man, '2' for a woman. Draws exactly five values from the random source.
// Written over whatever `id` holds, so that one text serves every student.
void RandomPersonalId(char sexChar, BoundedText<PersonalIdLength>& id);
