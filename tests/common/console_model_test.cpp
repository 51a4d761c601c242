// The cells under each of the console's two device descriptions: where a write lands, what
// attribute it leaves, what a scroll brings in and where taking back a character stops.
#include "common/console_model.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/case_names.h"

namespace {
constexpr uint8_t CellAttr = 0x1E;   // what the cells hold before the write
constexpr uint8_t GivenAttr = 0x4F;  // what the write is given
// A window of rows 3 to 5, columns 11 to 20 (0-based 2..4, 10..19).
constexpr ConsoleWindow Box = {10, 2, 19, 4};

struct DeviceCase {
  const char* Name;
  DeviceDescription Device;
  int Row;             // 0-based row and column where "ab" lands, from the window's corner
  int Column;          // or from the screen's
  uint8_t Attr;        // the attribute it is left in
  int ScrolledRow;     // the row a scroll from the area's last row blanks
  uint8_t ScrollAttr;  // the attribute of that row
  int ErasedColumn;    // where taking back from the area's top-left corner ends: it does not move
};

void PrintTo(const DeviceCase& c, std::ostream* out) {
  *out << c.Name;
}

class DeviceWrites : public testing::TestWithParam<DeviceCase> {
 protected:
  void SetUp() override {
    ModelReset(model, CellAttr);
    ModelSetWindow(model, Box);
    model.CursorColumn = 0;  // a cursor outside the window, as a device write may leave it
    model.CursorRow = 0;
  }
  std::string At(int row, int column, size_t count) {
    return std::string(reinterpret_cast<const char*>(ModelChars(model, row)) + column, count);
  }
  ScreenModel model;
};

TEST_P(DeviceWrites, LandInTheirAreaInTheirAttribute) {
  const DeviceCase& c = GetParam();
  ModelWrite(model, c.Device, "ab", GivenAttr);
  EXPECT_EQ(At(c.Row, c.Column, 2), "ab");
  EXPECT_EQ(ModelAttrs(model, c.Row)[c.Column], c.Attr);
  EXPECT_EQ(ModelAttrs(model, c.Row)[c.Column + 1], c.Attr);
}

TEST_P(DeviceWrites, ScrollTheirAreaInTheirAttribute) {
  const DeviceCase& c = GetParam();
  ModelWrite(model, c.Device, std::string(ScreenRows, '\n'), GivenAttr);
  EXPECT_EQ(ModelAttrs(model, c.ScrolledRow)[c.Column], c.ScrollAttr);
}

TEST_P(DeviceWrites, TakeBackNothingBeforeTheirAreasFirstCell) {
  const DeviceCase& c = GetParam();
  ModelWrite(model, c.Device, "a", GivenAttr);
  ModelEraseBack(model, c.Device, GivenAttr);
  ModelEraseBack(model, c.Device, GivenAttr);
  EXPECT_EQ(At(c.Row, c.Column, 1), " ");
  EXPECT_EQ(model.CursorColumn, c.ErasedColumn);
  EXPECT_EQ(model.CursorRow, c.Row);
}

INSTANTIATE_TEST_SUITE_P(
    TheTwoDevices, DeviceWrites,
    testing::Values(DeviceCase{"TextConsoleWritesInTheWindowInTheGivenAttribute",
                               Device::TextConsole, 2, 10, GivenAttr, 4, GivenAttr, 10},
                    DeviceCase{"ConsoleDeviceWritesOnTheScreenKeepingEachCellsAttribute",
                               Device::ConsoleDevice, 0, 0, CellAttr, 24, CellAttr, 0}),
    CaseName());
}  // namespace
