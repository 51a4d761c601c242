// The whole names a student can get in the plain and the husband's shapes, each made once at
// start as it stands in the screen's name field, so that a student's name is one block to copy.
// The own-name shape (under 3 of 100 students) is put together when drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "schoolgen/names.h"

// The screen's name field: a name right-aligned in it, never cut.
constexpr int NameFieldWidth = 25;
// A name's bytes at most, as its pieces are put together.
constexpr int NameMost = 40;

// A name at its place in the field: Field holds Blanks blanks, then the name's Length bytes.
// A block of WholeNameBlock bytes may be read from Field and from Field + Blanks.
struct PlacedName {
  const char* Field;
  uint8_t Blanks;
  uint8_t Length;
  char SexChar;  // of the personal number: '1' a man's name, '2' a woman's
};
constexpr size_t WholeNameBlock = 32;

// A row of the table: the field with the name in it.
struct WholeName {
  char Field[NameFieldWidth];
  uint8_t Blanks;
  uint8_t Length;
  char SexChar;
};

constexpr int PlainNameCount = FamilyRows * AllGivenRows;
constexpr int HusbandsNameCount = FamilyRows * MensRows;
struct WholeNameTable {
  WholeName Rows[PlainNameCount + HusbandsNameCount];
  char Slack[WholeNameBlock];  // what a block read from the last row's name reaches
};
extern WholeNameTable WholeNames;

// Fills the table from the name rows, the same texts as PutNamePieces makes.
void BuildWholeNames();

// The plain names by family and given row, then the husband's by family and man's row.
inline int WholeNameIndex(const NameDraw& draw) {
  if (draw.Shape == NameShape::Plain) return (draw.Family - 1) * AllGivenRows + (draw.Given - 1);
  return PlainNameCount + (draw.Family - 1) * MensRows + (draw.Given - LastWomansRow - 1);
}

// Room for a name of the own-name shape put together: its blanks, at most 40 bytes, the block
// read past them.
struct OwnNameRoom {
  char Field[NameFieldWidth + NameMost + WholeNameBlock];
};
PlacedName PlaceOwnName(const NameDraw& draw, OwnNameRoom& room);

// The drawn name in its field: the table's row, or put together in `room`.
inline PlacedName PlaceName(const NameDraw& draw, OwnNameRoom& room) {
  if (draw.Shape == NameShape::OwnName) [[unlikely]]
    return PlaceOwnName(draw, room);
  const WholeName& row = WholeNames.Rows[WholeNameIndex(draw)];
  return {row.Field, row.Blanks, row.Length, row.SexChar};
}
