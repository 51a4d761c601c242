/*
 * Makes one name or personal number from the state in RandomState, then moves that state past the
 * draws used, so successive calls continue one sequence.
 */
#include "schoolgen/random_routines.h"

#include "schoolgen/names.h"

bool IsFemale = false;

void RandomName(BoundedText<40>& name) {
  NameDraw draw = DrawName(RandomState);
  RandomState = StateAfterName(RandomState, draw);
  IsFemale = IsWomansName(draw);
  PutNamePieces(draw, name);
}

void RandomPersonalId(char sexChar, BoundedText<PersonalIdLength>& id) {
  // The digits are drawn from the state as it stands, so it may move on only afterwards.
  PutPersonalId(id.Bytes, DrawPersonalId(sexChar, RandomState));
  RandomState = StateAfter<PersonalIdDraws>(RandomState);
  id.Length = PersonalIdLength;
}
