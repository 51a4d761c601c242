#include "schoolgen/personal_id.h"

#include <gtest/gtest.h>

#include <string>

#include "schoolgen/random.h"
#include "schoolgen/random_routines.h"
#include "schoolgen/random_steps.h"

namespace {
BoundedText<PersonalIdLength> NewId(char sexChar) {
  BoundedText<PersonalIdLength> id;
  RandomPersonalId(sexChar, id);
  return id;
}

// The position counts from 1, as in the layout: Digits(id, 4, 2) is the month. Leading zeros are
// harmless, since stoi reads base 10 and turns 08 into 8.
int Digits(const std::string& id, int position, int count) {
  return std::stoi(id.substr(static_cast<size_t>(position - 1), static_cast<size_t>(count)));
}

TEST(RandomPersonalId, FirstNumberOfARun) {
  RandomState = 870078620;  // after the four draws of the first name, Nagy Ferencné
  BoundedText<11> id = NewId('2');
  // Reads as 2, 26, 04, 05, 3722. The first draws give 2 and 6 for the year and 3 out of 12 for
  // the month, which counts from 0 and so becomes 04.
  EXPECT_EQ(id.View(), "22604053722");
  EXPECT_EQ(DrawsBetween(870078620, RandomState), 5);
}

// One text serves every student: whatever it held before is replaced by exactly 11 digits.
TEST(RandomPersonalId, WrittenOverAnyEarlierText) {
  for (const char* earlier : {"", "9", "abcdefghijk"}) {
    for (uint32_t state : {0u, 870078620u, 0xFFFFFFFFu}) {
      RandomState = state;
      std::string fresh(NewId('1').View());
      BoundedText<PersonalIdLength> reused = MakeText<PersonalIdLength>(earlier);
      RandomState = state;
      RandomPersonalId('1', reused);
      EXPECT_EQ(reused.View(), fresh) << "after \"" << earlier << "\", state " << state;
    }
  }
}

// The fixed count is what lets a caller skip a whole number with StateAfter<PersonalIdDraws>
// without making it.
TEST(RandomPersonalId, TakesFiveDrawsWhateverItDraws) {
  RandomState = 0;
  for (int i = 0; i < 1000; ++i) {
    uint32_t start = RandomState;
    NewId(i % 2 == 0 ? '1' : '2');
    ASSERT_EQ(DrawsBetween(start, RandomState), 5);
  }
}

TEST(RandomPersonalId, SerialEndsAreOneAndNineThousandNineHundredNinetyEight) {
  // The serial is the fifth and last draw. The lowest state draws 0 and the highest 9997, and
  // adding 1 gives 0001 and 9998.
  PlaceState(0, 5);
  EXPECT_TRUE(std::string(NewId('1').View()).ends_with("0001"));
  PlaceState(0xFFFFFFFFu, 5);
  EXPECT_TRUE(std::string(NewId('1').View()).ends_with("9998"));
}

// Over many numbers: the layout holds, every day stays inside its month (no 29 February),
// and every month reaches its last day.
TEST(RandomPersonalId, DatesExistAndFillTheirMonths) {
  int longestDay[13] = {};
  bool sawYear[100] = {};
  RandomState = 0;
  for (int i = 0; i < 300000; ++i) {
    char sex = i % 2 == 0 ? '1' : '2';
    std::string id(NewId(sex).View());
    ASSERT_EQ(id.size(), 11u);
    ASSERT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
    ASSERT_EQ(id[0], sex);
    int month = Digits(id, 4, 2);
    int day = Digits(id, 6, 2);
    int serial = Digits(id, 8, 4);
    ASSERT_GE(month, 1) << id;
    ASSERT_LE(month, 12) << id;
    ASSERT_GE(day, 1) << id;
    ASSERT_LE(day, MonthLengths[month]) << id;
    ASSERT_GE(serial, 1) << id;
    ASSERT_LE(serial, 9998) << id;
    if (day > longestDay[month]) longestDay[month] = day;
    sawYear[Digits(id, 2, 2)] = true;
  }
  constexpr int Expected[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) EXPECT_EQ(longestDay[month], Expected[month]) << month;
  for (int year = 0; year < 100; ++year) EXPECT_TRUE(sawYear[year]) << year;
}

// The generator's number for the draws from `start` against the one the reference makes from
// the rules: its digits and the state after it.
testing::AssertionResult IsTheReferenceNumber(char sexChar, uint32_t start) {
  char drawn[PersonalIdLength];
  PutPersonalId(drawn, DrawPersonalId(sexChar, start));
  RandomState = start;
  BoundedText<PersonalIdLength> reference = NewId(sexChar);
  if (std::string(drawn, PersonalIdLength) != reference.View()) {
    return testing::AssertionFailure()
           << std::string(drawn, PersonalIdLength) << " instead of " << reference.View();
  }
  if (StateAfter<PersonalIdDraws>(start) != RandomState) {
    return testing::AssertionFailure() << reference.View() << ": other draws than the reference's";
  }
  return testing::AssertionSuccess();
}

// From every state of a long run, for either sex: every month and its last days come up.
TEST(GeneratorPersonalId, EveryStateOfARunGivesTheReferenceNumber) {
  uint32_t state = 0;
  for (int i = 0; i < 300000; ++i) {
    char sex = i % 2 == 0 ? '1' : '2';
    ASSERT_TRUE(IsTheReferenceNumber(sex, state)) << "start " << state;
    NextRandomState(state);
  }
}

// Each of the five draws made from the lowest and from the highest state.
TEST(GeneratorPersonalId, TheEndsOfEveryDrawGiveTheReferenceNumber) {
  for (int draw = 1; draw <= PersonalIdDraws; ++draw) {
    for (uint32_t state : {0u, 0xFFFFFFFFu}) {
      EXPECT_TRUE(IsTheReferenceNumber('2', StateBefore(state, draw)))
          << "state " << state << " at draw " << draw;
    }
  }
}
}  // namespace
