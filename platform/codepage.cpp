// Provisional: bytes pass unchanged.
#include "platform/codepage.h"

#include <cstring>

namespace {
CodePage Current = CodePage::Analyser852;

int CopyBytes(std::string_view text, char* out, int capacity) {
  int length = static_cast<int>(text.size()) < capacity ? static_cast<int>(text.size()) : capacity;
  std::memcpy(out, text.data(), static_cast<size_t>(length));
  return length;
}
}  // namespace

void SelectCodePage(CodePage codePage) {
  Current = codePage;
}
CodePage CurrentCodePage() {
  return Current;
}
int CodePageToUtf8(std::string_view text, char* out, int capacity) {
  return CopyBytes(text, out, capacity);
}
int Utf8ToCodePage(std::string_view text, char* out, int capacity) {
  return CopyBytes(text, out, capacity);
}
