#include "redirect/os_names.h"

#include <cstring>

#include "platform/codepage.h"
#include "runtime/system.h"

BoundedText<255> ParamText(int index) {
  char converted[1024];
  std::string_view raw = CommandLineParameter(index);
  int length = Utf8ToCodePage(raw, converted, sizeof converted);
  return MakeText<255>(std::string_view(converted, static_cast<size_t>(length)));
}

int OsNameOf(const BoundedText<255>& name, char* out, int capacity) {
  for (int index = 1; index <= CommandLineParameterCount(); ++index) {
    std::string_view raw = CommandLineParameter(index);
    if (ParamText(index).View() == name.View() && static_cast<int>(raw.size()) <= capacity) {
      std::memcpy(out, raw.data(), raw.size());
      return static_cast<int>(raw.size());
    }
  }
  return CodePageToUtf8(name.View(), out, capacity);
}
