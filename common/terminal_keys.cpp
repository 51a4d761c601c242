#include "common/terminal_keys.h"

#include <string_view>

#include "platform/terminal.h"

namespace {
// Extended keys, and the numeric keypad's keys as the keys printed on them. The keypad's corner
// capabilities (ka1 ...) name places, not keys (vt100's are its 1, 3, 2, 0 and '.'), so those keys
// come from the SS3 forms, whose last byte names the key.
struct TerminfoKey {
  const char* Capability;
  // Either a code-page byte or, from ExtendedKeyBase up, an extended key.
  int Key;
};

constexpr TerminfoKey TerminfoKeys[] = {{"kcuu1", ExtendedKey(ScanCode::Up)},
                                        {"kcud1", ExtendedKey(ScanCode::Down)},
                                        {"kcub1", ExtendedKey(ScanCode::Left)},
                                        {"kcuf1", ExtendedKey(ScanCode::Right)},
                                        {"khome", ExtendedKey(ScanCode::Home)},
                                        {"kend", ExtendedKey(ScanCode::End)},
                                        {"kpp", ExtendedKey(ScanCode::PageUp)},
                                        {"knp", ExtendedKey(ScanCode::PageDown)},
                                        {"kich1", ExtendedKey(ScanCode::Insert)},
                                        {"kdch1", ExtendedKey(ScanCode::Delete)},
                                        {"kcbt", ExtendedKey(ScanCode::ShiftTab)},
                                        {"kf1", ExtendedKey(ScanCode::F1)},
                                        {"kf2", ExtendedKey(ScanCode::F1 + 1)},
                                        {"kf3", ExtendedKey(ScanCode::F1 + 2)},
                                        {"kf4", ExtendedKey(ScanCode::F1 + 3)},
                                        {"kf5", ExtendedKey(ScanCode::F1 + 4)},
                                        {"kf6", ExtendedKey(ScanCode::F1 + 5)},
                                        {"kf7", ExtendedKey(ScanCode::F1 + 6)},
                                        {"kf8", ExtendedKey(ScanCode::F1 + 7)},
                                        {"kf9", ExtendedKey(ScanCode::F1 + 8)},
                                        {"kf10", ExtendedKey(ScanCode::F1 + 9)},
                                        {"kf11", ExtendedKey(ScanCode::F11)},
                                        {"kf12", ExtendedKey(ScanCode::F12)},
                                        {"kent", '\r'},
                                        {"kpADD", '+'},
                                        {"kpSUB", '-'},
                                        {"kpMUL", '*'},
                                        {"kpDIV", '/'},
                                        {"kpDOT", '.'},
                                        {"kpCMA", ','},
                                        {"kpZRO", '0'}};
}  // namespace

void LoadTerminalKeys(KeyDecoder& decoder) {
  for (const TerminfoKey& key : TerminfoKeys) {
    std::string_view sequence = TerminalCapability(key.Capability);
    // A description may give a key as a plain byte, such as CR for kent; that is not an escape
    // sequence and stays out of the table. The empty test must come first, since an empty view has
    // no first byte to look at.
    if (!sequence.empty() && sequence[0] == '\x1b') AddKeySequence(decoder, sequence, key.Key);
  }
}
