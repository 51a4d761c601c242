/*
 * Feeds byte strings to a key decoder and compares the keys that come out. The table cases go
 * through Decode, which gives each string a fresh decoder; the timing and terminal-description
 * tests hold a decoder and drive it step by step. Times are plain arguments, so no test sleeps,
 * and they must not run backwards within one decoder.
 */
#include "common/keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/case_names.h"
#include "platform/codepage.h"

namespace {
// Takes keys until the decoder has none ready, so a second call returns only what became ready in
// between.
std::vector<int> Drain(KeyDecoder& decoder) {
  std::vector<int> keys;
  int key = 0;
  while (KeyDecoderNext(decoder, key)) keys.push_back(key);
  return keys;
}

// Bytes that all arrive at once, then enough quiet for a trailing Esc to stand alone.
std::vector<int> DecodeWith(KeyDecoder& decoder, std::string_view bytes) {
  // The cast keeps bytes such as 0xC3 at 128 to 255 where char is signed.
  for (char byte : bytes) KeyDecoderFeed(decoder, static_cast<uint8_t>(byte), 0);
  KeyDecoderTick(decoder, 1000);
  return Drain(decoder);
}

std::vector<int> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  return DecodeWith(decoder, bytes);
}

// Keeps the tables short: X(72) is the extended key the up arrow gives.
constexpr int X(uint8_t scanCode) {
  return ExtendedKey(scanCode);
}

struct SequenceCase {
  const char* Name;
  // Ends at the first zero byte, so a case cannot feed byte 0 to the decoder.
  const char* Bytes;
  std::vector<int> Keys;
};

// googletest calls this to describe a case in its output; without it a failure would show the
// struct's raw contents.
void PrintTo(const SequenceCase& c, std::ostream* out) {
  *out << c.Name;
}

class KeySequences : public testing::TestWithParam<SequenceCase> {
 protected:
  // The selection is process-wide, and the UTF-8 cases expect this page's bytes, so it is made
  // before each case.
  void SetUp() override { SelectCodePage(CodePage::Analyser852); }
};

TEST_P(KeySequences, DecodeToKeys) {
  EXPECT_EQ(Decode(GetParam().Bytes), GetParam().Keys);
}

// In a literal, \x takes every hex digit that follows, so a case with a letter a to f right after
// \x1b needs the string split in two. Broken input costs only itself: in "\x80\xc3(" neither a
// stray continuation byte nor a lead byte without its partner gives a key, but the bracket does.
// Likewise a second Esc drops the unfinished "\x1b[1" and starts a new sequence, leaving just the
// up arrow.
INSTANTIATE_TEST_SUITE_P(
    Common, KeySequences,
    testing::Values(
        SequenceCase{"ArrowKeys", "\x1b[A\x1b[B\x1b[D\x1b[C", {X(72), X(80), X(75), X(77)}},
        SequenceCase{"ApplicationCursorKeys", "\x1bOA\x1bOH\x1bOF", {X(72), X(71), X(79)}},
        SequenceCase{
            "HomeAndEndInBothForms", "\x1b[H\x1b[F\x1b[1~\x1b[4~", {X(71), X(79), X(71), X(79)}},
        SequenceCase{"InsertDeleteAndPageKeys",
                     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
                     {X(82), X(83), X(73), X(81)}},
        SequenceCase{"FunctionKeys", "\x1bOP\x1bOS\x1b[15~\x1b[21~", {X(59), X(62), X(63), X(68)}},
        SequenceCase{"F11AndF12", "\x1b[23~\x1b[24~", {X(133), X(134)}},
        SequenceCase{"LinuxConsoleFunctionKeys", "\x1b[[A\x1b[[E", {X(59), X(63)}},
        SequenceCase{"WithModifiers", "\x1b[1;5A\x1b[3;2~", {X(72), X(83)}},
        SequenceCase{"UnknownSequencesDroppedWhole", "\x1b[200~x\x1b[?1;2c", {'x'}},
        SequenceCase{"OverlongSequenceDropped", "\x1b[12;34;56;78;90;12;34;56;78;90;12;34;56A", {}},
        SequenceCase{"SequenceBrokenByANewOne", "\x1b[1\x1b[A", {X(72)}},
        SequenceCase{"LoneEscape", "\x1b", {27}},
        SequenceCase{"EscapeBeforeASequence", "\x1b\x1b[A", {27, X(72)}},
        SequenceCase{"AltLetter", "\x1bx", {27, 'x'}},
        SequenceCase{"PlainBytesAndControls", "a\r\x7f\x03", {'a', 13, 0x7F, 3}},
        SequenceCase{
            "Utf8LettersOfTheCodePage", "\xc3\xa9\xc5\x91\xc3\x89", {0x82, 0x8B, 0x90}},  // é ő É
        SequenceCase{
            "Utf8CharacterNotInTheCodePage", "\xe2\x82\xac!", {'!'}},  // the euro sign: not in it
        SequenceCase{"BytesThatAreNotUtf8", "\x80\xc3(", {'('}}),
    CaseName());

// The numeric keypad in application mode: each key is the key printed on it.
INSTANTIATE_TEST_SUITE_P(
    Keypad, KeySequences,
    testing::Values(SequenceCase{"EnterKey", "\x1bOM", {13}},
                    SequenceCase{"Digits",
                                 "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
                                 {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}},
                    SequenceCase{"Operators",
                                 "\x1bOj\x1bOk\x1bOm\x1bOo\x1bOn\x1bOl\x1bOX",
                                 {'*', '+', '-', '/', '.', ',', '='}},
                    SequenceCase{"SameFinalBytesAfterCsiAreNoKeys", "\x1b[M\x1b[j", {}}),
    CaseName());

// Shift-Tab is an extended key of its own, with modifiers too.
INSTANTIATE_TEST_SUITE_P(ShiftTab, KeySequences,
                         testing::Values(SequenceCase{"PlainShiftTab", "\x1b[Z", {X(15)}},
                                         SequenceCase{
                                             "ShiftTabWithModifiers", "\x1b[1;2Z", {X(15)}},
                                         SequenceCase{"AltTab", "\x1b\t", {27, 9}}),
                         CaseName());

// The wait runs from the time of the Esc byte, here 100. One millisecond before its end there is
// no key; exactly at its end there is 27.
TEST(LoneEscape, StandsAloneOnlyAfterTheWait) {
  KeyDecoder decoder;
  KeyDecoderFeed(decoder, 0x1B, 100);
  EXPECT_EQ(KeyDecoderWaitMs(decoder, 100), LoneEscapeWaitMs);
  KeyDecoderTick(decoder, 100 + LoneEscapeWaitMs - 1);
  EXPECT_TRUE(Drain(decoder).empty());
  KeyDecoderTick(decoder, 100 + LoneEscapeWaitMs);
  EXPECT_EQ(Drain(decoder), std::vector<int>{27});
  // -1 tells that nothing is pending, so there is no deadline to wait for.
  EXPECT_EQ(KeyDecoderWaitMs(decoder, 200), -1);
}

// Holds only while LoneEscapeWaitMs is longer than these gaps between bytes.
TEST(LoneEscape, BytesSoonAfterItFormASequence) {
  KeyDecoder decoder;
  KeyDecoderFeed(decoder, 0x1B, 0);
  KeyDecoderFeed(decoder, '[', 10);
  KeyDecoderFeed(decoder, 'A', 20);
  EXPECT_EQ(Drain(decoder), std::vector<int>{X(72)});
}

// No tick comes between the bytes, so feeding '[' must itself notice that the wait has passed and
// release the 27 first.
TEST(LoneEscape, BytesLongAfterItAreKeysOfTheirOwn) {
  KeyDecoder decoder;
  KeyDecoderFeed(decoder, 0x1B, 0);
  KeyDecoderFeed(decoder, '[', LoneEscapeWaitMs + 5);
  KeyDecoderFeed(decoder, 'A', LoneEscapeWaitMs + 6);
  EXPECT_EQ(Drain(decoder), (std::vector<int>{27, '[', 'A'}));
}

TEST(LoneEscape, ASequenceCutShortIsDropped) {
  KeyDecoder decoder;
  KeyDecoderFeed(decoder, 0x1B, 0);
  KeyDecoderFeed(decoder, '[', 1);
  // This is the full wait after '[', which came at 1. The unfinished sequence then goes without a
  // trace, neither 27 nor '[', and the later 'A' is an ordinary letter.
  KeyDecoderTick(decoder, LoneEscapeWaitMs + 1);
  KeyDecoderFeed(decoder, 'A', LoneEscapeWaitMs + 2);
  EXPECT_EQ(Drain(decoder), std::vector<int>{'A'});
}

// Each decoder has a table of its own: one fed the terminal's strings, one beside it without.
TEST(TerminalDescription, ItsKeyStringsComeFirst) {
  KeyDecoder described;
  KeyDecoder plain;
  AddKeySequence(described, "\x1b[A", X(ScanCode::F12));
  AddKeySequence(described, "\x1bOw", X(ScanCode::Home));
  // Both strings have a built-in meaning, up arrow and keypad 7, which the added entries override.
  EXPECT_EQ(DecodeWith(described, "\x1b[A\x1bOw"), (std::vector<int>{X(134), X(71)}));
  EXPECT_EQ(DecodeWith(plain, "\x1b[A\x1bOw"), (std::vector<int>{X(72), '7'}));  // the keypad's 7
}

// A string may stand for a plain key (the keypad's Enter), and may be Esc and one byte (the Linux
// console's Shift-Tab), which otherwise is Esc and a key of its own.
TEST(TerminalDescription, ItsKeyStringsNameAnyKey) {
  KeyDecoder described;
  KeyDecoder plain;
  AddKeySequence(described, "\x1b[99~", '\r');
  AddKeySequence(described, "\x1b\t", X(ScanCode::ShiftTab));
  EXPECT_EQ(DecodeWith(described, "\x1b[99~\x1b\t\x1bx"), (std::vector<int>{13, X(15), 27, 'x'}));
  // Without an entry the first string is an unknown sequence and gives no key, while Esc and Tab
  // stay two keys.
  EXPECT_EQ(DecodeWith(plain, "\x1b[99~\x1b\t"), (std::vector<int>{27, 9}));
}

// A full table takes no more, and a reset empties it.
TEST(TerminalDescription, ItsTableIsBoundedAndEmptiedByAReset) {
  KeyDecoder decoder;
  // These strings mean nothing to the decoder by themselves, so an 'a' can come only from the
  // table.
  for (int i = 0; i < MaxTerminalKeys; ++i) {
    AddKeySequence(decoder, "\x1b[" + std::to_string(100 + i) + "~", 'a');
  }
  // The table is full, so this entry is ignored without a sign and the string keeps its built-in
  // meaning, the up arrow.
  AddKeySequence(decoder, "\x1b[A", X(ScanCode::F12));
  EXPECT_EQ(DecodeWith(decoder, "\x1b[100~\x1b[A"), (std::vector<int>{'a', X(72)}));
  KeyDecoderReset(decoder);
  EXPECT_EQ(DecodeWith(decoder, "\x1b[100~"), std::vector<int>{});
}

}  // namespace
