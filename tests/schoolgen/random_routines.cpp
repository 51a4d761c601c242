#include "schoolgen/random_routines.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "schoolgen/names.h"
#include "schoolgen/random.h"

bool IsFemale = false;

namespace {
// The pieces joined whole (up to 255 bytes), then cut to the name's 40.
void Join(BoundedText<40>& name, std::initializer_list<std::string_view> pieces) {
  char joined[255];
  size_t length = 0;
  for (std::string_view piece : pieces) {
    size_t taken = piece.size() < sizeof joined - length ? piece.size() : sizeof joined - length;
    std::memcpy(joined + length, piece.data(), taken);
    length += taken;
  }
  name.Length = static_cast<uint8_t>(length < 40 ? length : 40);
  std::memcpy(name.Bytes, joined, name.Length);
}

std::string_view Family(int row) {
  return FamilyNames[row].View();
}
std::string_view Given(int row) {
  return GivenNames[row].View();
}

// "né" is n and é, 0x82 in the generator's code page.
constexpr std::string_view Blank = " ";
constexpr std::string_view Wife = "n\x82";
constexpr std::string_view WifeAndBlank = "n\x82 ";

// No leap years.
constexpr int DaysInMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The last `count` digits of `value`, zeros in front.
void PutDigits(char* at, unsigned value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}
}  // namespace

// Each draw in a statement of its own: the order of the draws is the file's content.
void RandomName(BoundedText<40>& name) {
  int family = RandomInt(55) + 1;
  double married = RandomFraction();
  if (married < 0.14) {
    IsFemale = true;
    double ownName = RandomFraction();
    if (ownName < 0.2) {
      int ownFamily = RandomInt(55) + 1;
      int given = RandomInt(20) + 1;
      Join(name, {Family(family), WifeAndBlank, Family(ownFamily), Blank, Given(given)});
    } else {
      int given = RandomInt(38) + 21;
      Join(name, {Family(family), Blank, Given(given), Wife});
    }
  } else {
    int given = RandomInt(58) + 1;
    IsFemale = given <= 20;
    Join(name, {Family(family), Blank, Given(given)});
  }
}

void RandomPersonalId(char sexChar, BoundedText<PersonalIdLength>& id) {
  unsigned yearHigh = RandomInt(10);
  unsigned yearLow = RandomInt(10);
  unsigned month = RandomInt(12) + 1u;
  unsigned day = RandomInt(static_cast<uint16_t>(DaysInMonth[month])) + 1u;
  unsigned serial = RandomInt(9998) + 1u;
  id.Bytes[0] = sexChar;
  PutDigits(id.Bytes + 1, yearHigh, 1);
  PutDigits(id.Bytes + 2, yearLow, 1);
  PutDigits(id.Bytes + 3, month, 2);
  PutDigits(id.Bytes + 5, day, 2);
  PutDigits(id.Bytes + 7, serial, 4);
  id.Length = 11;
}
