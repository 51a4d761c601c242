#include "schoolgen/whole_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schoolgen/personal_id.h"
#include "schoolgen/random.h"
#include "schoolgen/random_routines.h"
#include "schoolgen/random_steps.h"

namespace {
std::string Name(const PlacedName& placed) {
  return std::string(placed.Field + placed.Blanks, placed.Length);
}

std::string Field(const PlacedName& placed) {
  return std::string(placed.Field, placed.Blanks + placed.Length);
}

class WholeNamesTest : public testing::Test {
 protected:
  void SetUp() override { BuildWholeNames(); }
};

// Each row holds the name that the rows' pieces make for its draw, right-aligned in the field.
TEST_F(WholeNamesTest, EveryRowIsTheNameItsPiecesMake) {
  OwnNameRoom room;
  for (NameShape shape : {NameShape::Plain, NameShape::Husbands}) {
    for (int family = 1; family <= FamilyRows; ++family) {
      int firstGiven = shape == NameShape::Plain ? 1 : LastWomansRow + 1;
      for (int given = firstGiven; given <= AllGivenRows; ++given) {
        NameDraw draw{shape, family, given};
        BoundedText<40> pieces;
        PutNamePieces(draw, pieces);
        PlacedName placed = PlaceName(draw, room);
        EXPECT_EQ(Name(placed), std::string(pieces.View())) << family << ", " << given;
        EXPECT_EQ(Field(placed),
                  std::string(NameFieldWidth - pieces.Length, ' ') + std::string(pieces.View()))
            << family << ", " << given;
        EXPECT_EQ(placed.SexChar, IsWomansName(draw) ? '2' : '1') << family << ", " << given;
      }
    }
  }
}

// The generator's name for the draws from `start` (its text in the field, its sex, the state
// after it) against the one the reference makes from the rules.
testing::AssertionResult IsTheReferenceName(uint32_t start, OwnNameRoom& room) {
  NameDraw draw = DrawName(start);
  PlacedName placed = PlaceName(draw, room);
  RandomState = start;
  BoundedText<40> reference;
  RandomName(reference);
  std::string want(reference.View());
  size_t blanks = want.size() < NameFieldWidth ? NameFieldWidth - want.size() : 0;
  if (Field(placed) != std::string(blanks, ' ') + want) {
    return testing::AssertionFailure()
           << "\"" << Field(placed) << "\" instead of \"" << want << "\"";
  }
  if ((placed.SexChar == '2') != IsFemale) {
    return testing::AssertionFailure() << want << ": sex " << placed.SexChar;
  }
  if (StateAfterName(start, draw) != RandomState) {
    return testing::AssertionFailure() << want << ": other draws than the reference's";
  }
  return testing::AssertionSuccess();
}

// A long run of students from the run's first state: the whole name of every draw is the
// reference's, with its sex and its draws; every row is reached.
TEST_F(WholeNamesTest, TheDrawsOfARunGiveTheReferenceNames) {
  std::vector<int> hits(PlainNameCount + HusbandsNameCount, 0);
  int ownNames = 0;
  OwnNameRoom room;
  uint32_t state = 0;
  for (int student = 0; student < 300000; ++student) {
    ASSERT_TRUE(IsTheReferenceName(state, room)) << "student " << student;
    NameDraw draw = DrawName(state);
    if (draw.Shape == NameShape::OwnName) {
      ++ownNames;
    } else {
      ++hits[WholeNameIndex(draw)];
    }
    state = StateAfter<PersonalIdDraws>(StateAfterName(state, draw));
  }
  for (size_t row = 0; row < hits.size(); ++row) EXPECT_GT(hits[row], 0) << "row " << row;
  EXPECT_GT(ownNames, 0);
}

// Where a run rarely goes: the first draw from the lowest and the highest state, and the married
// test's fraction from either end, from its last state and from the one after it.
TEST_F(WholeNamesTest, TheEndsOfTheFirstDrawsGiveTheReferenceNames) {
  struct Case {
    uint32_t State;
    int Draw;  // 1 = the name's first
  };
  constexpr Case Cases[] = {
      {0u, 1}, {0xFFFFFFFFu, 1}, {0u, 2}, {0xFFFFFFFFu, 2}, {601295421u, 2}, {601295422u, 2},
  };
  OwnNameRoom room;
  for (const Case& c : Cases) {
    EXPECT_TRUE(IsTheReferenceName(StateBefore(c.State, c.Draw), room))
        << "state " << c.State << " at draw " << c.Draw;
  }
}
}  // namespace
