#include "schoolgen/student_rows.h"

#include <cstddef>
#include <cstring>

#include "common/console.h"
#include "platform/codepage_text.h"
#include "runtime/io_error.h"
#include "runtime/text_channel.h"
#include "schoolgen/generator.h"
#include "schoolgen/personal_id.h"
#include "schoolgen/whole_names.h"

namespace {
constexpr auto RowSeparator = InCodePage437("▒");

// The parts of what a student's bytes may reach in a buffer: a name's bytes or its field, the
// line ends, the separator, the personal number, and the block copied for a name that fits it,
// which may reach past the name's end.
constexpr size_t LineEndLength = 2;
constexpr size_t SeparatorLength = 1;
constexpr size_t BlockReach = WholeNameBlock;
constexpr size_t FileLinesMost =
    NameMost + LineEndLength + PersonalIdLength + LineEndLength + BlockReach;
constexpr size_t ScreenRowMost =
    NameFieldWidth + NameMost + SeparatorLength + PersonalIdLength + LineEndLength + BlockReach;
constexpr size_t NumberedRowMost = RowNumberFieldSize + ScreenRowMost;
static_assert(RowNumberWidth < RowNumberFieldSize);

// A student as drawn: the name in its field, the personal number, the state after both.
struct DrawnStudent {
  PlacedName Name;
  PersonalIdWords Id;
  uint32_t RandomStateAfter;
};

[[gnu::always_inline]] inline DrawnStudent DrawStudent(uint32_t state, OwnNameRoom& room) {
  NameDraw draw = DrawName(state);
  uint32_t idState = StateAfterName(state, draw);
  PlacedName name = PlaceName(draw, room);
  return {name, DrawPersonalId(name.SexChar, idState), StateAfter<PersonalIdDraws>(idState)};
}

// A block read from a placed name's Field + Blanks, Blanks being less than the field, stays in
// the table's rows and slack, or in the own-name room.
constexpr size_t TableFromLastField = sizeof(WholeNameTable) - offsetof(WholeNameTable, Rows) -
                                      sizeof(WholeName) * (PlainNameCount + HusbandsNameCount - 1) -
                                      offsetof(WholeName, Field);
static_assert(TableFromLastField >= NameFieldWidth + WholeNameBlock);
static_assert(sizeof(OwnNameRoom::Field) >= NameFieldWidth + WholeNameBlock);

// `n` bytes from `from`: a fixed block when they fit it (there is room to read and to write
// it), else the exact copy.
[[gnu::always_inline]] inline void CopyNameBlock(char* at, const char* from, size_t n) {
  if (n <= WholeNameBlock) [[likely]] {
    std::memcpy(at, from, WholeNameBlock);
  } else {
    MoveShort(at, from, n);
  }
}

// The name's line and the personal number's, each with CR LF.
[[gnu::always_inline]] inline size_t PutFileLines(char* at, const DrawnStudent& student) {
  const PlacedName& name = student.Name;
  CopyNameBlock(at, name.Field + name.Blanks, name.Length);
  char* next = at + name.Length;
  std::memcpy(next, "\r\n", LineEndLength);
  PutPersonalId(next + LineEndLength, student.Id);
  std::memcpy(next + LineEndLength + PersonalIdLength, "\r\n", LineEndLength);
  return name.Length + LineEndLength + PersonalIdLength + LineEndLength;
}

// The screen's row after its number: the name's field, the separator, the personal number (it
// fills its field), CR LF.
[[gnu::always_inline]] inline size_t PutScreenRow(char* at, const DrawnStudent& student) {
  size_t field = student.Name.Blanks + student.Name.Length;
  CopyNameBlock(at, student.Name.Field, field);
  at[field] = RowSeparator.View()[0];
  char* id = at + field + SeparatorLength;
  PutPersonalId(id, student.Id);
  std::memcpy(id + PersonalIdLength, "\r\n", LineEndLength);
  return field + SeparatorLength + PersonalIdLength + LineEndLength;
}

// The room left in a destination's buffer, taken for a run of students made in place and given
// back after it.
struct BufferRoom {
  char* At;
  char* Stop;
};
BufferRoom RoomOf(Destination& out) {
  return {out.Bytes + out.End, out.Bytes + out.Capacity};
}
void GiveBack(Destination& out, const BufferRoom& room) {
  out.End = static_cast<int>(room.At - out.Bytes);
}
bool HasRoomFor(const BufferRoom& room, size_t most) {
  return room.Stop - room.At >= static_cast<ptrdiff_t>(most);
}

// Students `first` to `last` in one loop that holds the random state and the row's number. In
// a run, while both buffers have room for a student's most, each student's file lines and
// numbered screen row are made in place, the buffers' ends held apart from the destinations
// until the run ends: nothing in it writes anywhere else, so no error can become pending. The
// student that does not fit goes the whole way, which writes out the full buffer.
void WriteStudentsInPlace(int32_t first, int32_t last) {
  uint32_t state = RandomState;
  RowNumber number = RowNumberOf(first);
  OwnNameRoom room;
  for (int32_t at = first;; ++at) {
    Destination* file = DataFile.Out;
    Destination* screen = StandardOutput.Out;
    if (file != nullptr && screen != nullptr && file != screen && PendingIoCode == 0) {
      BufferRoom fileRoom = RoomOf(*file);
      BufferRoom screenRoom = RoomOf(*screen);
      bool ended = false;
      while (HasRoomFor(fileRoom, FileLinesMost) && HasRoomFor(screenRoom, NumberedRowMost)) {
        DrawnStudent student = DrawStudent(state, room);
        fileRoom.At += PutFileLines(fileRoom.At, student);
        PutRowNumber(screenRoom.At, number);
        screenRoom.At += number.Width;
        screenRoom.At += PutScreenRow(screenRoom.At, student);
        state = student.RandomStateAfter;
        if (at == last) {
          ended = true;
          break;
        }
        ++at;
        CountOn(number);
      }
      GiveBack(*file, fileRoom);
      GiveBack(*screen, screenRoom);
      if (ended) break;
    }
    RandomState = state;
    WriteStudent(at);
    state = RandomState;
    if (at == last) break;
    CountOn(number);
  }
  RandomState = state;
}
}  // namespace

RowNumber RowNumberOf(int32_t number) {
  char digits[WholeNumberDigits];
  std::string_view text = WholeNumberText(number, digits);
  size_t blanks = FieldBlanks(text.size(), RowNumberWidth);
  RowNumber row;
  FillBlanks(row.Field, RowNumberFieldSize);
  PutField(row.Field, text, blanks);
  row.Width = static_cast<int>(blanks + text.size());
  row.Last = row.Field[row.Width - 1];
  return row;
}

void WriteStudent(int32_t number) {
  Highlight();
  WriteNumber(StandardOutput, number, RowNumberWidth);
  RequiredStep();
  NormalText();

  OwnNameRoom room;
  DrawnStudent student = DrawStudent(RandomState, room);
  RandomState = student.RandomStateAfter;
  WriteMade<FileLinesMost>(DataFile, [&](char* at) { return PutFileLines(at, student); });
  RequiredStep();
  WriteMade<ScreenRowMost>(StandardOutput, [&](char* at) { return PutScreenRow(at, student); });
  RequiredStep();
}

void WriteStudents(int32_t count) {
  // The first the whole way: it leaves the attribute as every row after it does.
  WriteStudent(1);
  if (count == 1) return;
  // Rows made in place leave out the number's highlight, which shows only in the console's
  // cells; those are reached through destinations with no buffer, never through the standard
  // output's own, so a row for them would never have room. Any other goes the whole way.
  if (StandardOutput.Out == &StandardOutputDestination()) {
    WriteStudentsInPlace(2, count);
    return;
  }
  // Counted so that a count of 2147483647 does not step past the largest number.
  for (int32_t number = 2;; ++number) {
    WriteStudent(number);
    if (number == count) break;
  }
}
