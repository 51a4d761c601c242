// Random Hungarian names in three shapes: plain (Nagy Éva), the husband's name (Nagy
// Ferencné) and a married woman's own name after her husband's (Nagyné Farkas Anna).
#pragma once

#include <cstdint>

#include "runtime/bounded_text.h"
#include "runtime/checked_table.h"
#include "schoolgen/random.h"

using TNameTable55 = CheckedTable<BoundedText<40>, 1, 55>;
using TNameTable58 = CheckedTable<BoundedText<40>, 1, 58>;

// Rows repeat on purpose: a name that stands twice is drawn twice as often.
extern const TNameTable55 FamilyNames;
// Rows 1 to LastWomansRow are women's names, the rest men's.
extern const TNameTable58 GivenNames;
constexpr int LastWomansRow = 20;
constexpr uint16_t FamilyRows = 55;
constexpr uint16_t AllGivenRows = 58;
constexpr uint16_t MensRows = AllGivenRows - LastWomansRow;

// The two strict tests on fractions: r1 < 0.14 (states up to 601295421) makes a married
// woman's name, and then r2 < 0.2 (states up to 858993459) her own-name shape.
inline bool IsMarriedDraw(double fraction) {
  return fraction < 0.14;
}
inline bool IsOwnNameDraw(double fraction) {
  return fraction < 0.2;
}

enum class NameShape : uint8_t { Plain, Husbands, OwnName };

// A name as drawn: its shape, its rows and how many draws it took. Family is the first family
// name (the husband's, in a married shape); OwnFamily is her own, in the own-name shape only.
struct NameDraw {
  NameShape Shape = NameShape::Plain;
  int Family = 1;
  int Given = 1;
  int OwnFamily = 1;
  int Draws = 3;
};

// The draws of a name, in a fixed order, each taken from the state the name starts from.
// Inline: every student takes one.
inline NameDraw DrawName(uint32_t state) {
  NameDraw draw;
  draw.Family = IntOfState(StateAfter<1>(state), FamilyRows) + 1;
  if (!IsMarriedDraw(FractionOfState(StateAfter<2>(state)))) [[likely]] {
    draw.Given = IntOfState(StateAfter<3>(state), AllGivenRows) + 1;
    return draw;
  }
  if (IsOwnNameDraw(FractionOfState(StateAfter<3>(state)))) {
    draw.Shape = NameShape::OwnName;
    draw.OwnFamily = IntOfState(StateAfter<4>(state), FamilyRows) + 1;
    draw.Given = IntOfState(StateAfter<5>(state), LastWomansRow) + 1;
    draw.Draws = 5;
  } else {
    draw.Shape = NameShape::Husbands;
    draw.Given = IntOfState(StateAfter<4>(state), MensRows) + LastWomansRow + 1;
    draw.Draws = 4;
  }
  return draw;
}

// The state after the name's last draw.
inline uint32_t StateAfterName(uint32_t state, const NameDraw& draw) {
  uint32_t after3 = StateAfter<3>(state);
  uint32_t after4 = StateAfter<4>(state);
  uint32_t after5 = StateAfter<5>(state);
  return draw.Draws == 3 ? after3 : draw.Draws == 4 ? after4 : after5;
}

inline bool IsWomansName(const NameDraw& draw) {
  return draw.Shape != NameShape::Plain || draw.Given <= LastWomansRow;
}

// The drawn name's text, put together from its rows, written over whatever `name` holds.
void PutNamePieces(const NameDraw& draw, BoundedText<40>& name);
