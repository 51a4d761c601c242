#include "schoolgen/whole_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schoolgen/personal_id.h"
#include "schoolgen/random.h"
#include "schoolgen/random_routines.h"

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

// A long run of students from the run's first state: the whole name of every draw is the name
// that the piece-by-piece draw gives, with its sex and its draws; every row is reached.
TEST_F(WholeNamesTest, TheDrawsOfARunGiveThePieceByPieceNames) {
  std::vector<int> hits(PlainNameCount + HusbandsNameCount, 0);
  int ownNames = 0;
  OwnNameRoom room;
  uint32_t state = 0;
  for (int student = 0; student < 300000; ++student) {
    NameDraw draw = DrawName(state);
    PlacedName placed = PlaceName(draw, room);
    RandomState = state;
    BoundedText<40> pieces;
    RandomName(pieces);
    ASSERT_EQ(Name(placed), std::string(pieces.View())) << "student " << student;
    ASSERT_EQ(placed.SexChar == '2', IsFemale) << "student " << student;
    ASSERT_EQ(StateAfterName(state, draw), RandomState) << "student " << student;
    if (draw.Shape == NameShape::OwnName) {
      ++ownNames;
      EXPECT_EQ(placed.Blanks, pieces.Length < NameFieldWidth ? NameFieldWidth - pieces.Length : 0);
    } else {
      ++hits[WholeNameIndex(draw)];
    }
    state = StateAfter<PersonalIdDraws>(RandomState);
  }
  for (size_t row = 0; row < hits.size(); ++row) EXPECT_GT(hits[row], 0) << "row " << row;
  EXPECT_GT(ownNames, 0);
}
}  // namespace
