/*
 * Checks the name tables byte by byte, then the names drawn from them: their shapes, their sex and
 * the number of draws they take. The drawing tests share the globals RandomState and IsFemale, so
 * each sets the state before it asks for a name. To reach a chosen case, a test names the state it
 * wants at a certain draw, and PlaceState walks back to the start that leads there. DrawsBetween
 * then counts the steps a name has used.
 */
#include "schoolgen/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "schoolgen/random.h"
#include "schoolgen/random_routines.h"
#include "schoolgen/random_steps.h"

namespace {
// Copies the bytes out, so the result outlives a temporary text such as the one NewName returns.
std::string Text(const BoundedText<40>& text) {
  return std::string(text.View());
}

BoundedText<40> NewName() {
  BoundedText<40> name;
  RandomName(name);
  return name;
}

// Expected bytes are spelled out in the code page here, apart from the table's own encoding.
struct RowCase {
  int Row;
  const char* Bytes;
};

TEST(NameTables, FixedFamilyRowsInCodePageBytes) {
  // Some literals are split because a hex escape takes in every hex digit that follows: written in
  // one piece, \xA0cs would read the c as part of the number.
  constexpr RowCase Cases[] = {
      {1, "Nagy"},
      {6,
       "Luk\xA0"
       "cs"},
      {8, "L\xA0z\xA0r"},
      {14, "Fekete"},
      {16, "Kormos"},
      {17, "Farkas"},
      {21, "Barna"},
      {23, "Bal\xA0zs"},
      {37, "Farkas"},
      {44, "Szekeres"},
      {47, "Major"},
      {51,
       "\x99"
       "d\x94n"},
      {52, "T\x94k"},
      {54,
       "\x8F"
       "ron"},
      {55,
       "\x8F"
       "kos"},
  };
  for (const RowCase& c : Cases) EXPECT_EQ(Text(FamilyNames[c.Row]), c.Bytes) << "row " << c.Row;
}

TEST(NameTables, GivenRowsInCodePageBytes) {
  constexpr RowCase Cases[] = {
      {1,
       "\x8F"
       "gota"},
      {5, "Enik\x93"},
      {6, "\x90va"},
      {7, "Zsuzsanna"},
      {19, "T\x81nde"},
      {20, "Katalin"},
      {21, "Dezs\x93"},
      {26, "Elem\x82r"},
      {42, "Gy\x94rgy"},
      {46, "Ott\xA2"},
      {47, "J\xA0nos"},
      {56,
       "\x99"
       "d\x94n"},
      {57,
       "\x8F"
       "ron"},
      {58,
       "\x8F"
       "kos"},
  };
  for (const RowCase& c : Cases) EXPECT_EQ(Text(GivenNames[c.Row]), c.Bytes) << "row " << c.Row;
}

// The parameter is unsigned because a plain char may be signed, and a byte such as 0x8F would then
// be negative. The array has no terminating zero, so memchr gets its size.
bool IsCodePageLetter(unsigned char byte) {
  constexpr unsigned char Letters[] = {0xA0, 0x82, 0xA2, 0x94, 0x93, 0xA3,
                                       0x81, 0x8F, 0x90, 0x99, 0x9A};
  return std::memchr(Letters, byte, sizeof Letters) != nullptr || (byte >= 'a' && byte <= 'z') ||
         (byte >= 'A' && byte <= 'Z');
}

TEST(NameTables, EveryFamilyNameIsThreeToTenLetters) {
  for (int row = 1; row <= 55; ++row) {
    std::string_view name = FamilyNames[row].View();
    EXPECT_GE(name.size(), 3u) << "row " << row;
    EXPECT_LE(name.size(), 10u) << "row " << row;
    for (char byte : name) EXPECT_TRUE(IsCodePageLetter(static_cast<unsigned char>(byte))) << row;
  }
}

TEST(RandomName, FirstNameOfARunIsNagyFerencne) {
  // From state 0 the draws are made from 1, 134775814, 3698175007 and 870078620. The first picks
  // family row 1, the second is about 0.031 and so below the married limit, the third is about
  // 0.861 and so not an own name, and the fourth picks the husband.
  RandomState = 0;
  IsFemale = false;
  EXPECT_EQ(Text(NewName()), "Nagy Ferencn\x82");
  EXPECT_TRUE(IsFemale);
  EXPECT_EQ(RandomState, 870078620u) << "four draws: family, r1, r2, husband's row";
}

// r1 is the second draw of a name; the married shape takes four or five draws, the plain three.
// One text serves every student: whatever it held before, longer or shorter, is replaced whole.
TEST(RandomName, WrittenOverAnyEarlierText) {
  for (const char* earlier : {"", "X", "Nagyn\x82 Szekeres Zsuzsanna and more bytes up to 40"}) {
    for (uint32_t state : {0u, 601295421u, 858993460u, 0xFFFFFFFFu}) {
      RandomState = state;
      std::string fresh = Text(NewName());
      // Saved now, since the second RandomName below overwrites the flag.
      bool freshFemale = IsFemale;
      BoundedText<40> reused = MakeText<40>(earlier);
      // The same start state again, so both texts are made from the same draws and can differ only
      // by what was left over.
      RandomState = state;
      RandomName(reused);
      EXPECT_EQ(Text(reused), fresh) << "after \"" << earlier << "\", state " << state;
      EXPECT_EQ(IsFemale, freshFemale) << state;
    }
  }
}

TEST(RandomName, MarriedThresholdIsStrictOnTheState) {
  struct Case {
    uint32_t R1State;
    bool Married;
  };
  for (Case c : {Case{601295421u, true}, Case{601295422u, false}, Case{0u, true},
                 Case{0xFFFFFFFFu, false}}) {
    // Two steps back from r1, because the family draw comes before it.
    PlaceState(c.R1State, 2);
    uint32_t start = RandomState;
    // Set to the opposite of what a married name must leave, so a flag that RandomName failed to
    // write would show.
    IsFemale = !c.Married;
    NewName();
    int draws = DrawsBetween(start, RandomState);
    EXPECT_EQ(draws >= 4, c.Married) << "state " << c.R1State << ", draws " << draws;
    if (c.Married) {
      EXPECT_TRUE(IsFemale);
    }
  }
}

TEST(RandomName, FractionThresholdsMatchTheStates) {
  struct Case {
    uint32_t State;
    bool Married;
    bool OwnName;
  };
  // The limits fall between whole states: 0.14 * 2^32 is 601295421.44 and 0.2 * 2^32 is
  // 858993459.2. The state just below each passes and the next one does not.
  constexpr Case Cases[] = {{601295421u, true, true},
                            {601295422u, false, true},
                            {858993459u, false, true},
                            {858993460u, false, false}};
  for (const Case& c : Cases) {
    PlaceState(c.State, 1);
    double fraction = RandomFraction();
    EXPECT_EQ(IsMarriedDraw(fraction), c.Married) << c.State;
    EXPECT_EQ(IsOwnNameDraw(fraction), c.OwnName) << c.State;
  }
}

// A plain name whose given-name draw (the third) lands on the row asked for.
BoundedText<40> PlainNameWithGivenRow(int row) {
  constexpr uint64_t Range = 58;
  // A state draws row - 1 when state * 58 / 2^32 rounds down to it, so the search starts just
  // above (row - 1) * 2^32 / 58. For row 20 that is 1406972046. The 64-bit type keeps the shift
  // and the product from overflowing.
  uint64_t lowest = ((static_cast<uint64_t>(row) - 1) << 32) / Range + 1;
  for (uint64_t state = lowest;; ++state) {
    if ((state * Range) >> 32 != static_cast<uint64_t>(row) - 1) continue;
    // In a plain name r1 is the draw directly before the given name, so its state is one step
    // back. If it would make the name married, the third draw would not pick a given name, and the
    // next state is tried.
    uint32_t r1State = StateBefore(static_cast<uint32_t>(state), 1);
    if (IsMarriedDraw(r1State / 4294967296.0)) continue;
    PlaceState(static_cast<uint32_t>(state), 3);
    return NewName();
  }
}

TEST(RandomName, PlainNameTakesItsSexFromTheGivenRow) {
  struct Case {
    int Row;
    const char* Given;
    bool Female;
  };
  // Rows 20 and 21 are the two sides of the border between women's and men's names; 1 and 58 are
  // the ends of the table.
  for (Case c : {Case{1, " \x8Fgota", true}, Case{20, " Katalin", true},
                 Case{21, " Dezs\x93", false}, Case{58, " \x8Fkos", false}}) {
    IsFemale = !c.Female;
    std::string name = Text(PlainNameWithGivenRow(c.Row));
    EXPECT_TRUE(name.ends_with(c.Given)) << name;
    EXPECT_EQ(IsFemale, c.Female) << name;
  }
}

// The order matters: the values index the counts in the test below, Plain 0, Husbands 1, OwnName
// 2.
enum class Shape { Plain, Husbands, OwnName };

// Recognised from the text alone: "né " stands only in the own-name shape, and only the
// husband's name ends with "né".
Shape ShapeOf(std::string_view name) {
  if (name.find("n\x82 ") != std::string_view::npos) return Shape::OwnName;
  if (name.ends_with("n\x82")) return Shape::Husbands;
  return Shape::Plain;
}

TEST(RandomName, EachShapeTakesItsDrawsAndShare) {
  constexpr int Names = 200000;
  int counts[3] = {};
  bool ownNameRepeatsFamily = false;
  // A fixed start makes the whole run repeatable, so the shares below come out the same every
  // time.
  RandomState = 0;
  for (int i = 0; i < Names; ++i) {
    uint32_t start = RandomState;
    std::string name = Text(NewName());
    Shape shape = ShapeOf(name);
    int draws = DrawsBetween(start, RandomState);
    ++counts[static_cast<int>(shape)];
    switch (shape) {
      case Shape::Plain:
        ASSERT_EQ(draws, 3) << name;
        ASSERT_EQ(std::count(name.begin(), name.end(), ' '), 1) << name;
        break;
      case Shape::Husbands:
        ASSERT_EQ(draws, 4) << name;
        ASSERT_TRUE(IsFemale) << name;
        break;
      case Shape::OwnName: {
        ASSERT_EQ(draws, 5) << name;
        ASSERT_TRUE(IsFemale) << name;
        size_t suffix = name.find("n\x82 ");
        size_t blank = name.rfind(' ');
        // Compares the family name before the suffix with the one after it. In "Nagyné Nagy Éva"
        // the suffix is at 4 and the last blank at 11, so bytes 0 to 3 are set against the 4 bytes
        // from 7.
        ownNameRepeatsFamily |=
            name.substr(0, suffix) == name.substr(suffix + 3, blank - suffix - 3);
        break;
      }
    }
    // The longest own name: 10 letters of family, 3 bytes for the suffix and its blank, 10 of the
    // second family, a blank and 9 of a given name such as Zsuzsanna. It stays within the 40 bytes
    // of the text.
    ASSERT_LE(name.size(), 33u);
  }
  // The shares follow from the two limits: 1 - 0.14 is plain, 0.14 * 0.8 a husband's name and 0.14
  // * 0.2 an own name.
  EXPECT_NEAR(counts[0] * 100.0 / Names, 86.0, 0.5);
  EXPECT_NEAR(counts[1] * 100.0 / Names, 11.2, 0.5);
  EXPECT_NEAR(counts[2] * 100.0 / Names, 2.8, 0.3);
  EXPECT_TRUE(ownNameRepeatsFamily) << "the second family draw may repeat the first";
}
}  // namespace
