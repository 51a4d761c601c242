#include "redirect/os_names.h"

#include <cstring>

#include "platform/codepage.h"
#include "runtime/run_start.h"

BoundedText<255> ParamText(int index) {
  char converted[1024];
  std::string_view raw = CommandLineParameter(index);
  int length = Utf8ToCodePage(raw, converted, sizeof converted);
  return MakeText<255>(std::string_view(converted, static_cast<size_t>(length)));
}

int OsNameOf(const BoundedText<255>& name, int param, char* out, int capacity) {
  std::string_view raw = param == NoParam ? std::string_view() : CommandLineParameter(param);
  if (raw.empty() || static_cast<int>(raw.size()) > capacity) {
    return CodePageToUtf8(name.View(), out, capacity);
  }
  std::memcpy(out, raw.data(), raw.size());
  return static_cast<int>(raw.size());
}
