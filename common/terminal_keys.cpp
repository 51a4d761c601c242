/*
 * Gives a key decoder the strings that the terminal's description holds for its keys.
 * LoadTerminalKeys walks a fixed list of capability names and key codes, looks each name up with
 * TerminalCapability and passes the usable strings to AddKeySequence. It adds to the decoder's
 * table without emptying it, and KeyDecoderReset empties that table, so a reset must be followed
 * by a new load.
 */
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

// Keeps the table below readable; Up, scan code 72, becomes 0x100 + 72 = 328.
constexpr int X(uint8_t scanCode) {
  return ExtendedKey(scanCode);
}

// F1 to F10 run on from 59, so kf10 is 59 + 9 = 68; F11 and F12 lie outside that run and have
// their own constants. The 31 entries fit an empty table of MaxTerminalKeys, 48; a longer list
// must stay within that.
constexpr TerminfoKey TerminfoKeys[] = {{"kcuu1", X(ScanCode::Up)},
                                        {"kcud1", X(ScanCode::Down)},
                                        {"kcub1", X(ScanCode::Left)},
                                        {"kcuf1", X(ScanCode::Right)},
                                        {"khome", X(ScanCode::Home)},
                                        {"kend", X(ScanCode::End)},
                                        {"kpp", X(ScanCode::PageUp)},
                                        {"knp", X(ScanCode::PageDown)},
                                        {"kich1", X(ScanCode::Insert)},
                                        {"kdch1", X(ScanCode::Delete)},
                                        {"kcbt", X(ScanCode::ShiftTab)},
                                        {"kf1", X(ScanCode::F1)},
                                        {"kf2", X(ScanCode::F1 + 1)},
                                        {"kf3", X(ScanCode::F1 + 2)},
                                        {"kf4", X(ScanCode::F1 + 3)},
                                        {"kf5", X(ScanCode::F1 + 4)},
                                        {"kf6", X(ScanCode::F1 + 5)},
                                        {"kf7", X(ScanCode::F1 + 6)},
                                        {"kf8", X(ScanCode::F1 + 7)},
                                        {"kf9", X(ScanCode::F1 + 8)},
                                        {"kf10", X(ScanCode::F1 + 9)},
                                        {"kf11", X(ScanCode::F11)},
                                        {"kf12", X(ScanCode::F12)},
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
