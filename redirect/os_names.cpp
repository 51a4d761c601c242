#include "redirect/os_names.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "runtime/run_start.h"

BoundedText<255> ParamText(int index) {
  char converted[1024];
  std::string_view raw = CommandLineParameter(index);
  int length = Utf8ToCodePage(raw, converted, sizeof converted);
  return MakeText<255>(std::string_view(converted, static_cast<size_t>(length)));
}

// A byte of the code page is at most three bytes of UTF-8.
static_assert(255 * 3 < OsNameCapacity);

std::string_view OsNameOf(const FileName& name, char* out) {
  if (name.Param != NoParam) return CommandLineParameter(name.Param);
  return {out, static_cast<size_t>(CodePageToUtf8(name.Text.View(), out, OsNameCapacity))};
}
