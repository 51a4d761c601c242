/*
 * Lays names out right-aligned in the screen's field: every plain and husband's name once into
 * WholeNames, an own-name one into the caller's room when drawn. BuildWholeNames has to run before
 * PlaceName reads a row.
 */
#include "schoolgen/whole_names.h"

#include "runtime/field.h"

WholeNameTable WholeNames;

namespace {
char SexCharOf(const NameDraw& draw) {
  return IsWomansName(draw) ? '2' : '1';
}

void FillRow(WholeName& row, const NameDraw& draw) {
  BoundedText<40> name;
  PutNamePieces(draw, name);
  // The plain and husband's names are two rows and a blank: far inside the field.
  if (name.Length > NameFieldWidth) name.Length = NameFieldWidth;
  row.Blanks = static_cast<uint8_t>(FieldBlanks(name.Length, NameFieldWidth));
  PutField(row.Field, name.View(), row.Blanks);
  row.Length = name.Length;
  row.SexChar = SexCharOf(draw);
}
}  // namespace

void BuildWholeNames() {
  for (int family = 1; family <= FamilyRows; ++family) {
    for (int given = 1; given <= AllGivenRows; ++given) {
      NameDraw draw{NameShape::Plain, family, given};
      FillRow(WholeNames.Rows[WholeNameIndex(draw)], draw);
      // The husband's shape uses only given rows above LastWomansRow; a lower one would make
      // WholeNameIndex fall before this family's husband's rows.
      if (given <= LastWomansRow) continue;
      draw.Shape = NameShape::Husbands;
      FillRow(WholeNames.Rows[WholeNameIndex(draw)], draw);
    }
  }
}

// The result points into `room`: it holds until the next name is put there.
PlacedName PlaceOwnName(const NameDraw& draw, OwnNameRoom& room) {
  BoundedText<40> name;
  PutNamePieces(draw, name);
  auto blanks = static_cast<uint8_t>(FieldBlanks(name.Length, NameFieldWidth));
  PutField(room.Field, name.View(), blanks);
  return {room.Field, blanks, name.Length, SexCharOf(draw)};
}
