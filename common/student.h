// The student record shared by both programs and the database file's layout.
#pragma once

#include "runtime/bounded_text.h"
#include "runtime/checked_table.h"

constexpr int MaxElem = 250;

struct TElem {
  BoundedText<40> Name;
  BoundedText<11> PersonalId;
};

using TElemTable = CheckedTable<TElem, 1, MaxElem>;

// Positions in a personal identification number.
constexpr int SexPosition = 1;
constexpr char MaleSex = '1';
constexpr char FemaleSex = '2';
