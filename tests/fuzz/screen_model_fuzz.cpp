// The screen model with its renderer: writes, erase-backs and window clears under both device
// descriptions, window changes and terminal resizes, each followed at will by a frame. Checked:
// the cursor stays inside the area its device writes in, every row the ring names is a row of
// the screen, a frame fits its buffer and leaves the shadow matching the cells, and a second
// frame with nothing changed is empty.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/console_model.h"
#include "common/render.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/seam.h"
#include "platform/codepage.h"

namespace {
using Input = FuzzInput;

struct Screen {
  ScreenModel Model;
  RenderShadow Shadow;
  // Exactly the frame buffer's size, so that a byte past it is a finding.
  std::unique_ptr<char[]> Frame = std::make_unique<char[]>(FrameBufferSize);
};

bool Inside(const ScreenModel& model, const ConsoleWindow& area) {
  return model.CursorColumn >= area.Left && model.CursorColumn <= area.Right &&
         model.CursorRow >= area.Top && model.CursorRow <= area.Bottom;
}

// The area a device writes in, as the model's rules name it.
ConsoleWindow AreaOf(const ScreenModel& model, const DeviceDescription& device) {
  return device.Area == WriteArea::Window ? model.Window : ConsoleWindow{};
}

void ExpectSound(const ScreenModel& model) {
  const ConsoleWindow& window = model.Window;
  FuzzExpect(model.FirstRow >= 0 && model.FirstRow < ScreenRows);
  FuzzExpect(window.Left >= 0 && window.Left <= window.Right && window.Right < ScreenColumns);
  FuzzExpect(window.Top >= 0 && window.Top <= window.Bottom && window.Bottom < ScreenRows);
  FuzzExpect(Inside(model, ConsoleWindow{}));
  for (int row = 0; row < ScreenRows; ++row) {
    const uint8_t* chars = ModelChars(model, row);
    FuzzExpect(chars >= &model.Chars[0][0] && chars <= &model.Chars[ScreenRows - 1][0]);
  }
}

DeviceDescription DeviceOf(uint8_t byte) {
  return (byte & 1) != 0 ? Device::ConsoleDevice : Device::TextConsole;
}

// Corners as the console's caller has checked them: inside the screen, left before right.
ConsoleWindow WindowOf(Input& input) {
  ConsoleWindow window;
  window.Left = input.Next() % ScreenColumns;
  window.Right = window.Left + input.Next() % (ScreenColumns - window.Left);
  window.Top = input.Next() % ScreenRows;
  window.Bottom = window.Top + input.Next() % (ScreenRows - window.Top);
  return window;
}

void DrawAndExpectAFrame(Screen& screen) {
  int length = RenderFrame(screen.Shadow, screen.Model, screen.Frame.get(), FrameBufferSize);
  FuzzExpect(length >= 0 && length <= FrameBufferSize);
  int rows = screen.Shadow.TerminalRows < ScreenRows ? screen.Shadow.TerminalRows : ScreenRows;
  int columns =
      screen.Shadow.TerminalColumns < ScreenColumns ? screen.Shadow.TerminalColumns : ScreenColumns;
  for (int row = 0; row < rows; ++row) {
    auto count = static_cast<size_t>(columns);
    FuzzExpect(std::memcmp(screen.Shadow.Chars[row], ModelChars(screen.Model, row), count) == 0);
    FuzzExpect(std::memcmp(screen.Shadow.Attrs[row], ModelAttrs(screen.Model, row), count) == 0);
  }
  // Nothing changed since: nothing to send.
  FuzzExpect(RenderFrame(screen.Shadow, screen.Model, screen.Frame.get(), FrameBufferSize) == 0);
}

void Step(Screen& screen, Input& input) {
  uint8_t op = input.Next();
  DeviceDescription device = DeviceOf(op >> 3);
  ScreenModel& model = screen.Model;
  switch (op & 7) {
    case 0:
    case 1: {
      uint8_t attr = input.Next();
      ModelWrite(model, device, input.Take(input.Next()), attr);
      FuzzExpect(Inside(model, AreaOf(model, device)));
      break;
    }
    case 2:
      ModelEraseBack(model, device, input.Next());
      FuzzExpect(Inside(model, AreaOf(model, device)));
      break;
    case 3:
      ModelSetWindow(model, WindowOf(input));
      FuzzExpect(Inside(model, model.Window));
      break;
    case 4:
      ModelClearWindow(model, input.Next());
      FuzzExpect(Inside(model, model.Window));
      break;
    case 5: {
      // A resize: any size the terminal may report, 0 for one it does not know.
      int rows = input.Next();
      int columns = input.Next() * 2;
      RenderForget(screen.Shadow, rows, columns);
      break;
    }
    default:
      DrawAndExpectAFrame(screen);
      break;
  }
  ExpectSound(model);
}
}  // namespace

// The first byte picks the code page and the starting attribute; then each step is an
// operation byte (which operation, and which device) with what that operation takes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input{std::string_view(reinterpret_cast<const char*>(data), size)};
  uint8_t header = input.Next();
  SelectCodePage((header & 1) != 0 ? CodePage::Generator437 : CodePage::Analyser852);
  auto screen = std::make_unique<Screen>();
  ModelReset(screen->Model, header);
  RenderForget(screen->Shadow, ScreenRows, ScreenColumns);
  while (!input.Empty()) Step(*screen, input);
  DrawAndExpectAFrame(*screen);
  int length = RenderFinish(screen->Shadow, screen->Model, screen->Frame.get(), FrameBufferSize);
  FuzzExpect(length >= 0 && length <= FrameBufferSize);
  return 0;
}
