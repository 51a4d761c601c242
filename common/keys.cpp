/*
 * Turns the bytes of a terminal into keys. KeyDecoderFeed takes one byte at a time, and the state
 * says what the bytes so far may become; keys wait in a ring queue until KeyDecoderNext takes
 * them. A finished sequence is looked up in the table filled by AddKeySequence before the fixed
 * tables here. The caller supplies the time: a sequence that is not finished within
 * LoneEscapeWaitMs of its Esc is given up by KeyDecoderTick, and KeyDecoderWaitMs tells how long
 * that still takes.
 */
#include "common/keys.h"

#include <cstring>

#include "platform/codepage.h"

namespace {
struct FinalByteKey {
  char Final;
  uint8_t ScanCode;
};

// CSI or SS3 with these final bytes, whatever parameters (modifiers) come before them.
constexpr FinalByteKey FinalByteKeys[] = {
    {'A', ScanCode::Up},     {'B', ScanCode::Down},    {'C', ScanCode::Right},
    {'D', ScanCode::Left},   {'H', ScanCode::Home},    {'F', ScanCode::End},
    {'P', ScanCode::F1},     {'Q', ScanCode::F1 + 1},  {'R', ScanCode::F1 + 2},
    {'S', ScanCode::F1 + 3}, {'Z', ScanCode::ShiftTab}};

struct KeypadKey {
  char Final;
  char Key;
};

// SS3 and these final bytes: the numeric keypad in application mode, each the key printed on it.
constexpr KeypadKey KeypadKeys[] = {{'M', '\r'}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','},
                                    {'m', '-'},  {'n', '.'}, {'o', '/'}, {'p', '0'}, {'q', '1'},
                                    {'r', '2'},  {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'},
                                    {'w', '7'},  {'x', '8'}, {'y', '9'}};

struct TildeKey {
  int Number;
  uint8_t ScanCode;
};

// CSI number ~ as xterm, the Linux console and VT220 send it.
constexpr TildeKey TildeKeys[] = {
    {1, ScanCode::Home},    {2, ScanCode::Insert},   {3, ScanCode::Delete},  {4, ScanCode::End},
    {5, ScanCode::PageUp},  {6, ScanCode::PageDown}, {7, ScanCode::Home},    {8, ScanCode::End},
    {11, ScanCode::F1},     {12, ScanCode::F1 + 1},  {13, ScanCode::F1 + 2}, {14, ScanCode::F1 + 3},
    {15, ScanCode::F1 + 4}, {17, ScanCode::F1 + 5},  {18, ScanCode::F1 + 6}, {19, ScanCode::F1 + 7},
    {20, ScanCode::F1 + 8}, {21, ScanCode::F1 + 9},  {23, ScanCode::F11},    {24, ScanCode::F12}};

void Push(KeyDecoder& decoder, int key) {
  // A full queue drops the new key and keeps the earlier ones.
  if (decoder.KeyCount == KeyQueueCapacity) return;
  decoder.Keys[(decoder.KeyHead + decoder.KeyCount) % KeyQueueCapacity] = key;
  ++decoder.KeyCount;
}

// The first byte is stored too, so the length is 1 afterwards; FeedCsi counts on this when it
// tests for a length of 2.
void StartSequence(KeyDecoder& decoder, DecoderState state, uint8_t byte) {
  decoder.State = state;
  decoder.SequenceLength = 0;
  decoder.SequenceTooLong = false;
  decoder.Sequence[decoder.SequenceLength++] = static_cast<char>(byte);
}

void Store(KeyDecoder& decoder, uint8_t byte) {
  if (decoder.SequenceLength < MaxKeySequenceLength) {
    decoder.Sequence[decoder.SequenceLength++] = static_cast<char>(byte);
  } else {
    // Later bytes are still taken until the final one, but FinishSequence then gives no key, so a
    // cut sequence cannot pass for a known one.
    decoder.SequenceTooLong = true;
  }
}

// Only a whole, exact match counts; of two equal entries the first one added wins.
int FindTerminalSequence(const TerminalKeyTable& table, std::string_view sequence) {
  for (int i = 0; i < table.Count; ++i) {
    const KeySequence& known = table.Entries[i];
    if (sequence == std::string_view(known.Bytes, known.Length)) return known.Key;
  }
  return -1;
}

int FindEscapePair(const TerminalKeyTable& table, uint8_t byte) {
  const char pair[] = {static_cast<char>(KeyEscapeByte), static_cast<char>(byte)};
  return FindTerminalSequence(table, std::string_view(pair, 2));
}

int FindFinalByteKey(char final) {
  for (const FinalByteKey& key : FinalByteKeys) {
    if (key.Final == final) return ExtendedKey(key.ScanCode);
  }
  return -1;
}

int FindSs3Key(char final) {
  for (const KeypadKey& key : KeypadKeys) {
    if (key.Final == final) return key.Key;
  }
  // The keypad's final bytes and the shared ones do not overlap, so the order of the two searches
  // does not matter.
  return FindFinalByteKey(final);
}

// The number that starts a CSI's parameters, or -1 when there is none.
int FirstParameter(std::string_view parameters) {
  int number = -1;
  for (char c : parameters) {
    if (c < '0' || c > '9') break;
    number = (number < 0 ? 0 : number * 10) + (c - '0');
    // This also stops a long row of digits before the number can overflow. "5;2~" gives 5, while
    // ";2~" gives -1.
    if (number > 1000) return -1;
  }
  return number;
}

int FindTildeKey(int number) {
  for (const TildeKey& key : TildeKeys) {
    if (key.Number == number) return ExtendedKey(key.ScanCode);
  }
  return -1;
}

// The key of a whole sequence, ESC included; -1 for one this console does not know.
int KeyOf(const TerminalKeyTable& table, std::string_view sequence, DecoderState kind) {
  // Asked first, so that what the terminal says of its own keys overrides the fixed tables.
  int known = FindTerminalSequence(table, sequence);
  if (known >= 0) return known;
  char final = sequence.back();
  switch (kind) {
    case DecoderState::Ss3:
      return FindSs3Key(final);
    case DecoderState::LinuxFunction:
      // Esc [ [ C gives F1 + 2, that is F3; this relies on the codes of F1 to F5 being
      // consecutive.
      return final >= 'A' && final <= 'E' ? ExtendedKey(ScanCode::F1) + (final - 'A') : -1;
    case DecoderState::Csi:
      // The first two bytes are Esc and [, so Esc [ 5 ; 2 ~ is read from "5;2~" and gives PageUp,
      // the modifier being ignored.
      if (final == '~') return FindTildeKey(FirstParameter(sequence.substr(2)));
      return FindFinalByteKey(final);
    default:
      return -1;
  }
}

void FinishSequence(KeyDecoder& decoder, DecoderState kind) {
  decoder.State = DecoderState::Ground;
  if (decoder.SequenceTooLong) return;
  std::string_view sequence(decoder.Sequence, static_cast<size_t>(decoder.SequenceLength));
  int key = KeyOf(decoder.TerminalKeys, sequence, kind);
  if (key >= 0) Push(decoder, key);
}

int Utf8LengthOf(uint8_t lead) {
  // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 lie beyond the last code
  // point, so these give 0, as continuation bytes do.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A character the code page lacks is no key at all.
void FinishUtf8(KeyDecoder& decoder) {
  decoder.State = DecoderState::Ground;
  uint32_t codePoint = 0;
  std::string_view bytes(decoder.Sequence, static_cast<size_t>(decoder.SequenceLength));
  // The decoder must use up all the bytes gathered; otherwise the character is dropped.
  if (DecodeUtf8(bytes, codePoint) == decoder.SequenceLength) {
    int byte = CodePointToByte(codePoint);
    if (byte >= 0) Push(decoder, byte);
  }
}

void FeedGround(KeyDecoder& decoder, uint8_t byte, int64_t nowMs) {
  if (byte == KeyEscapeByte) {
    StartSequence(decoder, DecoderState::Escape, byte);
    // The wait runs from the Esc and is not renewed by the bytes that follow.
    decoder.SequenceStartMs = nowMs;
  } else if (byte < 0x80) {
    Push(decoder, byte);
  } else if (int length = Utf8LengthOf(byte); length > 0) {
    StartSequence(decoder, DecoderState::Utf8, byte);
    // The lead byte is already stored: 0xE2 starts a character of three bytes, so two more are
    // needed.
    decoder.Utf8Needed = length - 1;
  }
  // Any other byte above 0x7F cannot start a UTF-8 character and is dropped.
}

bool IsCsiParameterOrIntermediate(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool IsFinalByte(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// After Esc: a sequence's introducer, a pair the terminal names as a key, or Esc and a key.
void FeedEscape(KeyDecoder& decoder, uint8_t byte, int64_t nowMs) {
  if (byte == '[' || byte == 'O') {
    Store(decoder, byte);
    decoder.State = byte == '[' ? DecoderState::Csi : DecoderState::Ss3;
    return;
  }
  decoder.State = DecoderState::Ground;
  // Esc and one byte the terminal names as a key (Shift-Tab as Esc Tab on the Linux console).
  if (int key = FindEscapePair(decoder.TerminalKeys, byte); key >= 0) {
    Push(decoder, key);
    return;
  }
  // Esc and then a key of its own (as Alt sends it): both count.
  Push(decoder, KeyEscapeByte);
  // The byte may itself be an Esc and start anew: unless the terminal names Esc Esc as a key, Esc
  // Esc [ A gives Esc and then Up.
  FeedGround(decoder, byte, nowMs);
}

void FeedCsi(KeyDecoder& decoder, uint8_t byte, int64_t nowMs) {
  // Only a [ right after Esc [ is the Linux console's prefix; later in the sequence it is a final
  // byte.
  if (decoder.SequenceLength == 2 && byte == '[') {
    Store(decoder, byte);
    decoder.State = DecoderState::LinuxFunction;
    return;
  }
  if (IsCsiParameterOrIntermediate(byte)) {
    Store(decoder, byte);
    return;
  }
  if (IsFinalByte(byte)) {
    Store(decoder, byte);
    FinishSequence(decoder, DecoderState::Csi);
    return;
  }
  // Not part of any sequence: the broken sequence is dropped, the byte stands alone.
  decoder.State = DecoderState::Ground;
  // An Esc in the middle of a sequence comes this way and starts the next one.
  FeedGround(decoder, byte, nowMs);
}

// An SS3 or a Linux console's function key: one final byte ends it.
void FeedFinal(KeyDecoder& decoder, uint8_t byte, int64_t nowMs) {
  DecoderState kind = decoder.State;
  if (IsFinalByte(byte)) {
    Store(decoder, byte);
    FinishSequence(decoder, kind);
    return;
  }
  decoder.State = DecoderState::Ground;
  FeedGround(decoder, byte, nowMs);
}

void FeedUtf8(KeyDecoder& decoder, uint8_t byte, int64_t nowMs) {
  // Continuation bytes are 0x80 to 0xBF. At any other byte the unfinished character is dropped,
  // and the byte is read afresh so that it is not lost.
  if ((byte & 0xC0) != 0x80) {
    decoder.State = DecoderState::Ground;
    FeedGround(decoder, byte, nowMs);
    return;
  }
  Store(decoder, byte);
  if (--decoder.Utf8Needed == 0) FinishUtf8(decoder);
}
}  // namespace

// This empties the terminal's key table as well, so AddKeySequence has to be called after it.
void KeyDecoderReset(KeyDecoder& decoder) {
  decoder = KeyDecoder{};
}

void KeyDecoderFeed(KeyDecoder& decoder, uint8_t byte, int64_t nowMs) {
  // An Esc whose time has run out is settled before the new byte is looked at. A [ that comes too
  // late is then a key of its own and not the start of a sequence.
  KeyDecoderTick(decoder, nowMs);
  switch (decoder.State) {
    case DecoderState::Ground:
      FeedGround(decoder, byte, nowMs);
      return;
    case DecoderState::Escape:
      FeedEscape(decoder, byte, nowMs);
      return;
    case DecoderState::Csi:
      FeedCsi(decoder, byte, nowMs);
      return;
    case DecoderState::Ss3:
    case DecoderState::LinuxFunction:
      FeedFinal(decoder, byte, nowMs);
      return;
    case DecoderState::Utf8:
      FeedUtf8(decoder, byte, nowMs);
      return;
  }
}

void KeyDecoderTick(KeyDecoder& decoder, int64_t nowMs) {
  // A UTF-8 character has no time limit; it waits for its next byte however long that takes.
  bool waiting = decoder.State == DecoderState::Escape || decoder.State == DecoderState::Csi ||
                 decoder.State == DecoderState::Ss3 || decoder.State == DecoderState::LinuxFunction;
  if (!waiting || nowMs - decoder.SequenceStartMs < LoneEscapeWaitMs) return;
  // Only an Esc with nothing after it becomes a key; a longer unfinished sequence goes without
  // one.
  if (decoder.State == DecoderState::Escape) Push(decoder, KeyEscapeByte);
  decoder.State = DecoderState::Ground;
}

// -1 means there is nothing to wait for, and 0 that KeyDecoderTick would act now. With 30 ms gone
// since the Esc, the result is LoneEscapeWaitMs - 30, or 0 if that is negative.
int KeyDecoderWaitMs(const KeyDecoder& decoder, int64_t nowMs) {
  if (decoder.State == DecoderState::Ground || decoder.State == DecoderState::Utf8) return -1;
  int64_t left = decoder.SequenceStartMs + LoneEscapeWaitMs - nowMs;
  return left > 0 ? static_cast<int>(left) : 0;
}

// With no key waiting, `key` is left as it was.
bool KeyDecoderNext(KeyDecoder& decoder, int& key) {
  if (decoder.KeyCount == 0) return false;
  key = decoder.Keys[decoder.KeyHead];
  decoder.KeyHead = (decoder.KeyHead + 1) % KeyQueueCapacity;
  --decoder.KeyCount;
  return true;
}

void AddKeySequence(KeyDecoder& decoder, std::string_view sequence, int key) {
  TerminalKeyTable& table = decoder.TerminalKeys;
  // A full table, an empty sequence or one too long for the entry is passed over without notice;
  // the fixed tables still apply.
  if (table.Count == MaxTerminalKeys) return;
  if (sequence.empty() || sequence.size() > MaxKeySequenceLength) return;
  KeySequence& entry = table.Entries[table.Count++];
  std::memcpy(entry.Bytes, sequence.data(), sequence.size());
  entry.Length = static_cast<uint8_t>(sequence.size());
  entry.Key = key;
}
