/*
 * Lays names out right-aligned in the screen's name field, either ahead of time or on demand.
 * BuildWholeNames fills the shared WholeNames table and must run before PlaceName reads a plain or
 * husband's name from it. PlaceOwnName does the same work in the caller's room for the own-name
 * shape.
 */
#include "schoolgen/whole_names.h"

#include <cstring>

#include "runtime/text_channel.h"

WholeNameTable WholeNames;

namespace {
char SexCharOf(const NameDraw& draw) {
  return IsWomansName(draw) ? '2' : '1';
}

// The name right-aligned in `field`, never cut; the blanks.
size_t PutInField(char* field, const BoundedText<40>& name) {
  size_t blanks = FieldBlanks(name.Length, NameFieldWidth);
  std::memset(field, ' ', NameFieldWidth);
  std::memcpy(field + blanks, name.Bytes, name.Length);
  return blanks;
}

void FillRow(WholeName& row, const NameDraw& draw) {
  BoundedText<40> name;
  PutNamePieces(draw, name);
  // The plain and husband's names are two rows and a blank: far inside the field.
  if (name.Length > NameFieldWidth) name.Length = NameFieldWidth;
  row.Blanks = static_cast<uint8_t>(PutInField(row.Field, name));
  row.Length = name.Length;
  row.SexChar = SexCharOf(draw);
}
}  // namespace

void BuildWholeNames() {
  for (int family = 1; family <= FamilyRows; ++family) {
    for (int given = 1; given <= AllGivenRows; ++given) {
      NameDraw draw{NameShape::Plain, family, given};
      FillRow(WholeNames.Rows[WholeNameIndex(draw)], draw);
      // Women's rows have no husband's form: given row 20 would get index -1 within that part and
      // overwrite a plain name.
      if (given <= LastWomansRow) continue;
      draw.Shape = NameShape::Husbands;
      FillRow(WholeNames.Rows[WholeNameIndex(draw)], draw);
    }
  }
}

PlacedName PlaceOwnName(const NameDraw& draw, OwnNameRoom& room) {
  BoundedText<40> name;
  PutNamePieces(draw, name);
  auto blanks = static_cast<uint8_t>(PutInField(room.Field, name));
  // The result points into `room`, which must outlive it.
  return {room.Field, blanks, name.Length, SexCharOf(draw)};
}
