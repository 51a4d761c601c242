// The keyboard decoder: terminal bytes and the time they came, turned into keys. No reading
// inside, so the lone-Esc rule depends only on the times it is told.
#pragma once

#include <cstdint>
#include <string_view>

// A key as GetKey's caller sees it: a code-page byte, or an extended key's scan code above it.
constexpr int ExtendedKeyBase = 0x100;

// PC scan codes of the extended keys.
namespace ScanCode {
constexpr uint8_t Up = 72;
constexpr uint8_t Down = 80;
constexpr uint8_t Left = 75;
constexpr uint8_t Right = 77;
constexpr uint8_t Home = 71;
constexpr uint8_t End = 79;
constexpr uint8_t PageUp = 73;
constexpr uint8_t PageDown = 81;
constexpr uint8_t Insert = 82;
constexpr uint8_t Delete = 83;
constexpr uint8_t F1 = 59;  // F1 to F10 are 59 to 68
constexpr uint8_t F11 = 133;
constexpr uint8_t F12 = 134;
constexpr uint8_t ShiftTab = 15;
}  // namespace ScanCode

constexpr int ExtendedKey(uint8_t scanCode) {
  return ExtendedKeyBase + scanCode;
}
constexpr int KeyEscapeByte = 0x1B;
// An Esc followed by nothing for this long is the Esc key, not the start of a sequence.
constexpr int LoneEscapeWaitMs = 40;

constexpr int MaxKeySequenceLength = 32;
constexpr int KeyQueueCapacity = 64;

// A key string from the terminal's own description and the key it stands for.
struct KeySequence {
  char Bytes[MaxKeySequenceLength];
  uint8_t Length;
  int Key;
};

constexpr int MaxTerminalKeys = 48;

// The terminal's own key strings, tried before the common built-in forms.
struct TerminalKeyTable {
  KeySequence Entries[MaxTerminalKeys];
  int Count = 0;
};

enum class DecoderState : uint8_t { Ground, Escape, Csi, Ss3, LinuxFunction, Utf8 };

struct KeyDecoder {
  DecoderState State = DecoderState::Ground;
  int64_t SequenceStartMs = 0;
  char Sequence[MaxKeySequenceLength] = {};
  int SequenceLength = 0;
  bool SequenceTooLong = false;
  int Utf8Needed = 0;
  int Keys[KeyQueueCapacity] = {};
  int KeyHead = 0;
  int KeyCount = 0;
  TerminalKeyTable TerminalKeys;
};

// Back to the start, its terminal key table empty.
void KeyDecoderReset(KeyDecoder& decoder);
void KeyDecoderFeed(KeyDecoder& decoder, uint8_t byte, int64_t nowMs);
// Lets time pass: an Esc left alone long enough becomes the Esc key, a sequence cut short is
// dropped.
void KeyDecoderTick(KeyDecoder& decoder, int64_t nowMs);
// How long the caller may wait for more bytes before the next tick matters; -1 for no limit.
int KeyDecoderWaitMs(const KeyDecoder& decoder, int64_t nowMs);
// The next decoded key: a code-page byte, or ExtendedKey(scan code).
bool KeyDecoderNext(KeyDecoder& decoder, int& key);

// Adds a key string of the terminal's own description and the key it stands for (a code-page
// byte, or ExtendedKey(scan code)) to the decoder's table; a full table takes no more.
void AddKeySequence(KeyDecoder& decoder, std::string_view sequence, int key);
