// The key decoder: terminal bytes and the times they came, with a terminal key table, checked
// for what its callers rely on: only valid keys come out, in order; an Esc left alone for the
// wait is the Esc key and one followed in time is not; no index leaves its buffer.
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/keys.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/seam.h"
#include "platform/codepage.h"

namespace {
constexpr uint8_t ExtendedScanCodes[] = {
    ScanCode::Up,     ScanCode::Down,   ScanCode::Left,     ScanCode::Right,  ScanCode::Home,
    ScanCode::End,    ScanCode::PageUp, ScanCode::PageDown, ScanCode::Insert, ScanCode::Delete,
    ScanCode::F1,     ScanCode::F1 + 1, ScanCode::F1 + 2,   ScanCode::F1 + 3, ScanCode::F1 + 4,
    ScanCode::F1 + 5, ScanCode::F1 + 6, ScanCode::F1 + 7,   ScanCode::F1 + 8, ScanCode::F1 + 9,
    ScanCode::F11,    ScanCode::F12,    ScanCode::ShiftTab};

// A code-page byte, or the extended key of a scan code the console knows.
bool IsValidKey(int key) {
  if (key >= 0 && key <= 0xFF) return true;
  for (uint8_t scanCode : ExtendedScanCodes) {
    if (key == ExtendedKey(scanCode)) return true;
  }
  return false;
}

using Input = FuzzInput;

void ExpectWithinBuffers(const KeyDecoder& decoder) {
  FuzzExpect(decoder.SequenceLength >= 0 && decoder.SequenceLength <= MaxKeySequenceLength);
  FuzzExpect(decoder.KeyCount >= 0 && decoder.KeyCount <= KeyQueueCapacity);
  FuzzExpect(decoder.KeyHead >= 0 && decoder.KeyHead < KeyQueueCapacity);
  FuzzExpect(decoder.TerminalKeys.Count >= 0 && decoder.TerminalKeys.Count <= MaxTerminalKeys);
  for (int i = 0; i < decoder.TerminalKeys.Count; ++i) {
    int length = decoder.TerminalKeys.Entries[i].Length;
    FuzzExpect(length >= 1 && length <= MaxKeySequenceLength);
  }
}

// The key last queued, or -1 with none.
int LastQueued(const KeyDecoder& decoder) {
  if (decoder.KeyCount == 0) return -1;
  return decoder.Keys[(decoder.KeyHead + decoder.KeyCount - 1) % KeyQueueCapacity];
}

// Lets time pass to `now` and checks the lone-Esc rule across it.
void TickAndExpectTheEscapeRule(KeyDecoder& decoder, int64_t now) {
  bool escape = decoder.State == DecoderState::Escape;
  bool waited = now - decoder.SequenceStartMs >= LoneEscapeWaitMs;
  int countBefore = decoder.KeyCount;
  int waitMs = KeyDecoderWaitMs(decoder, now);
  FuzzExpect(waitMs >= -1 && waitMs <= LoneEscapeWaitMs);
  KeyDecoderTick(decoder, now);
  ExpectWithinBuffers(decoder);
  if (escape && waited) {
    // Alone for the wait: the Esc key (unless the queue is full), and no sequence goes on.
    FuzzExpect(decoder.State == DecoderState::Ground);
    FuzzExpect(countBefore == KeyQueueCapacity ||
               (decoder.KeyCount == countBefore + 1 && LastQueued(decoder) == KeyEscapeByte));
  } else if (escape) {
    // Still within the wait: nothing yet, the next byte may start a sequence.
    FuzzExpect(decoder.State == DecoderState::Escape && decoder.KeyCount == countBefore);
  }
}

// Feeds one byte; an Esc left alone for the wait must come out as the Esc key before whatever
// the byte gives, and one followed in time by a sequence's second byte gives nothing yet.
void FeedAndExpectTheEscapeRule(KeyDecoder& decoder, uint8_t byte, int64_t now) {
  bool escape = decoder.State == DecoderState::Escape;
  bool waited = now - decoder.SequenceStartMs >= LoneEscapeWaitMs;
  int countBefore = decoder.KeyCount;
  KeyDecoderFeed(decoder, byte, now);
  ExpectWithinBuffers(decoder);
  if (!escape) return;
  if (waited) {
    // A full queue takes no more keys, the Esc key among them.
    if (countBefore == KeyQueueCapacity) return;
    FuzzExpect(decoder.KeyCount > countBefore);
    FuzzExpect(decoder.Keys[(decoder.KeyHead + countBefore) % KeyQueueCapacity] == KeyEscapeByte);
  } else if (byte == '[' || byte == 'O') {
    FuzzExpect(decoder.KeyCount == countBefore && decoder.State != DecoderState::Ground);
  }
}

void DrainValidKeys(KeyDecoder& decoder) {
  int key = 0;
  int count = decoder.KeyCount;
  while (KeyDecoderNext(decoder, key)) {
    FuzzExpect(IsValidKey(key));
    --count;
  }
  FuzzExpect(count == 0 && decoder.KeyCount == 0);
}

// Key strings of a made-up terminal description, some longer than a table entry holds.
void AddTerminalKeys(KeyDecoder& decoder, Input& input, int count) {
  for (int i = 0; i < count && !input.Empty(); ++i) {
    size_t length = input.Next() % (MaxKeySequenceLength + 8);
    std::string_view sequence = input.Take(length);
    uint8_t which = input.Next();
    int key = (which & 0x80) != 0 ? ExtendedKey(ExtendedScanCodes[which % sizeof ExtendedScanCodes])
                                  : which;
    AddKeySequence(decoder, sequence, key);
    ExpectWithinBuffers(decoder);
  }
}
}  // namespace

// The first byte picks the code page and how many terminal key strings follow; then each byte
// fed comes after a byte of its time: the gap since the last one (0 to 63 ms, across the Esc
// wait), whether time is told alone first, and whether the caller takes the keys before it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input{std::string_view(reinterpret_cast<const char*>(data), size)};
  uint8_t header = input.Next();
  SelectCodePage((header & 0x80) != 0 ? CodePage::Generator437 : CodePage::Analyser852);
  auto decoder = std::make_unique<KeyDecoder>();
  AddTerminalKeys(*decoder, input, (header & 0x7F) % (MaxTerminalKeys + 4));
  int64_t now = 1000;
  while (!input.Empty()) {
    uint8_t time = input.Next();
    uint8_t byte = input.Next();
    now += time & 0x3F;
    if ((time & 0x40) != 0) TickAndExpectTheEscapeRule(*decoder, now);
    if ((time & 0x80) != 0) DrainValidKeys(*decoder);
    FeedAndExpectTheEscapeRule(*decoder, byte, now);
  }
  TickAndExpectTheEscapeRule(*decoder, now + LoneEscapeWaitMs);
  FuzzExpect(KeyDecoderWaitMs(*decoder, now + LoneEscapeWaitMs) == -1 ||
             decoder->State == DecoderState::Utf8);
  DrainValidKeys(*decoder);
  return 0;
}
