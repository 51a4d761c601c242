/*
 * Exercises text channels against real files: parsing and reading numbers and lines, writing
 * aligned fields through the buffer, and the codes that failed steps leave behind. A failure stays
 * pending until Probe returns and clears it, and reads and writes do nothing in the meantime, so
 * the tests probe after each step whose outcome matters. Output is judged by the file's bytes
 * after Close. Reading past the end of input ends the process, so those checks run in a child, as
 * do the ones that need a private /dev.
 */
#include "runtime/text_channel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/io_error.h"
#include "runtime/kept_file.h"
#include "runtime/number_text.h"
#include "support/private_devices.h"
#include "support/run_program.h"

namespace {
// A channel open for reading on a file holding `bytes`.
class FileChannel {
 public:
  // The channel is ready only if no error was pending beforehand, so a test must probe away its
  // own errors before it builds one of these.
  explicit FileChannel(std::string_view bytes) {
    WriteFileBytes(dir_.File("in.txt"), bytes);
    Bind(channel, dir_.File("in.txt"));
    OpenForReading(channel);
    EXPECT_EQ(Probe(), 0);
  }
  // The body runs before the members are destroyed, so the file is closed while its directory
  // still exists. The probe drops whatever code is left, which would otherwise reach the next
  // test.
  ~FileChannel() {
    Close(channel);
    Probe();
  }
  TextChannel channel;

 private:
  TempDir dir_;
};

// The capacity of 11 is what the cutting test relies on: a longer line comes back as its first 11
// characters.
std::string ReadLineText(TextChannel& channel) {
  BoundedText<11> text;
  ReadLine(channel, text);
  return std::string(text.View());
}
}  // namespace

TEST(ParseWholeNumber, AcceptsSignedDecimalAndHexadecimal) {
  // Decimal must fit a signed 32-bit value, while hexadecimal may use all 32 bits as a pattern:
  // 2147483648 is refused, but $FFFFFFFF is accepted and gives -1. A sign may stand before the $,
  // and a sign or $ without digits is no number.
  struct Case {
    const char* token;
    bool ok;
    int32_t value;
  } cases[] = {{"0", true, 0},
               {"250", true, 250},
               {"+7", true, 7},
               {"-5", true, -5},
               {"2147483647", true, 2147483647},
               {"-2147483648", true, INT32_MIN},
               {"2147483648", false, 0},
               {"99999999999", false, 0},
               {"$10", true, 16},
               {"$ff", true, 255},
               {"$FFFFFFFF", true, -1},
               {"-$10", true, -16},
               {"$100000000", false, 0},
               {"$", false, 0},
               {"", false, 0},
               {"+", false, 0},
               {"12x", false, 0},
               {"abc", false, 0},
               {"1.5", false, 0}};
  for (const auto& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(ParseWholeNumber(c.token, value), c.ok) << c.token;
    // The value is checked only on success; what a refused token leaves in it is not laid down
    // here.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.token;
    }
  }
}

TEST(ReadWholeNumber, SkipsBlanksAndLineEndsAndStopsAtTheNextBlank) {
  FileChannel file("\r\n \t\n  42 rest\r\nnext");
  EXPECT_EQ(ReadWholeNumber(file.channel), 42);
  EXPECT_EQ(Probe(), 0);
  // Reading the number stopped at the blank after 42, so " rest" and its line end are still
  // waiting and must be skipped to reach the next line.
  SkipLine(file.channel);
  EXPECT_EQ(ReadLineText(file.channel), "next");
}

TEST(ReadWholeNumber, LeavesError106ForWhatIsNotANumber) {
  for (const char* text : {"12x\n", "abc\n", "99999999999\n", "--1\n"}) {
    FileChannel file(text);
    EXPECT_EQ(ReadWholeNumber(file.channel), 0) << text;
    EXPECT_EQ(Probe(), IoCode::InvalidNumber) << text;
  }
}

TEST(ReadWholeNumber, TakesAtMost32Bytes) {
  // The first read takes exactly the 32 zeros and gives 0 without an error. The 7 stays for the
  // second read; without the limit the first would have returned 7.
  FileChannel file(std::string(32, '0') + "7\n");
  EXPECT_EQ(ReadWholeNumber(file.channel), 0);
  EXPECT_EQ(Probe(), 0);
  EXPECT_EQ(ReadWholeNumber(file.channel), 7);
}

TEST(ReadWholeNumber, NothingHappensWhileAnErrorIsPending) {
  FileChannel file("5\n");
  RecordIoError(IoCode::DiskWrite);
  // The 0 stands for no read at all: the 5 is not consumed, and the same call returns it once the
  // probe has cleared the error.
  EXPECT_EQ(ReadWholeNumber(file.channel), 0);
  EXPECT_EQ(Probe(), IoCode::DiskWrite);
  EXPECT_EQ(ReadWholeNumber(file.channel), 5);
}

TEST(ReadLine, EndsAtCrCrLfOrLfAndCutsToCapacity) {
  // CR LF must count as one line end, or an empty line would follow "two". The cut line's
  // remainder, "ix seven", is dropped rather than returned as the next line, and "last" is a full
  // line although only the end of the file closes it.
  FileChannel file("one\rtwo\r\nthree\nfour five six seven\r\n\r\nlast");
  for (const char* expected : {"one", "two", "three", "four five s", "", "last"}) {
    EXPECT_EQ(ReadLineText(file.channel), expected);
  }
}

TEST(ReadLine, KeepsBlanksAndStopsAtTheEndOfInputByte) {
  // The literal is split after \x1A because the "af" of "after" are hexadecimal digits and would
  // be taken into the escape. The byte itself ends the input, so "after" is never read.
  FileChannel file(
      "  padded  \r\nbefore\x1A"
      "after\r\n");
  EXPECT_EQ(ReadLineText(file.channel), "  padded  ");
  EXPECT_EQ(ReadLineText(file.channel), "before");
  EXPECT_EXIT(ReadLineText(file.channel), testing::ExitedWithCode(100), "");
}

TEST(ReadLine, ReadingAtTheEndOfInputIsRunTimeError100) {
  FileChannel file("1");
  EXPECT_EQ(ReadWholeNumber(file.channel), 1);
  // Each exit check runs its statement in a child process, so the channel here is still at the end
  // of input for the second one.
  EXPECT_EXIT(ReadWholeNumber(file.channel), testing::ExitedWithCode(100), "");
  EXPECT_EXIT(ReadLineText(file.channel), testing::ExitedWithCode(100), "");
}

TEST(Write, RightAlignsInTheFieldAndNeverCuts) {
  TempDir dir;
  TextChannel out;
  Bind(out, dir.File("out.txt"));
  Create(out);
  // The pieces are "   ab", "abcdef", " 7", "100" and "-1": a width adds blanks in front and is
  // ignored when the text is longer.
  Write(out, "ab", 5);
  Write(out, "abcdef", 3);
  WriteNumber(out, 7, 2);
  WriteNumber(out, 100, 2);
  WriteNumber(out, -1, 0);
  WriteLineEnd(out);
  Close(out);
  ASSERT_EQ(Probe(), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), "   ababcdef 7100-1\r\n");
}

// Every digit count and sign, in fields narrower and wider than the number.
TEST(Write, NumbersInEveryLengthAndField) {
  // INT64_MIN takes 20 characters, so a width of 21 adds one blank. Its magnitude does not fit in
  // int64_t, so simply negating it would overflow.
  struct Case {
    int64_t Value;
    int Width;
    const char* Text;
  } cases[] = {{0, 0, "0"},
               {9, 3, "  9"},
               {10, 0, "10"},
               {99, 5, "   99"},
               {100, 2, "100"},
               {12345, 5, "12345"},
               {100000, 5, "100000"},
               {-1, 3, " -1"},
               {-100, 0, "-100"},
               {2147483647, 0, "2147483647"},
               {INT64_MAX, 0, "9223372036854775807"},
               {INT64_MIN, 21, " -9223372036854775808"}};
  for (const Case& c : cases) {
    TempDir dir;
    TextChannel out;
    Bind(out, dir.File("out.txt"));
    Create(out);
    WriteNumber(out, c.Value, c.Width);
    Close(out);
    ASSERT_EQ(Probe(), 0);
    EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), c.Text) << c.Value;
  }
}

// Fields that end just before, at and just after the end of the channel's buffer, and fields
// wider than any run of blanks: the file holds the same bytes whichever way they went.
TEST(Write, FieldsAcrossTheEndOfTheBufferKeepEveryByte) {
  // From ChannelBufferSize - 9 a field of 6 leaves exactly the 3 bytes that "end" needs; from - 6
  // it ends at the buffer's last byte, and from - 5 one byte beyond it.
  struct Case {
    int Before;
    const char* Text;
    int Width;
  } cases[] = {{ChannelBufferSize - 9, "abc", 6},
               {ChannelBufferSize - 6, "abc", 6},
               {ChannelBufferSize - 5, "abc", 6},
               {ChannelBufferSize - 1, "abc", 0},
               {ChannelBufferSize, "abc", 6},
               {ChannelBufferSize - 40, "x", 70},
               {0, "wide", 200},
               {3, "", 33},
               {ChannelBufferSize - 2, "\r\n", 0}};
  for (const Case& c : cases) {
    TempDir dir;
    TextChannel out;
    Bind(out, dir.File("out.txt"));
    Create(out);
    std::string before(static_cast<size_t>(c.Before), 'p');
    Write(out, before);
    Write(out, c.Text, c.Width);
    Write(out, "end");
    Close(out);
    ASSERT_EQ(Probe(), 0);
    std::string text = c.Text;
    // The size is compared first because the subtraction is unsigned: "abc" in width 0 would
    // otherwise ask for an enormous run of blanks.
    std::string blanks(text.size() < static_cast<size_t>(c.Width) ? c.Width - text.size() : 0, ' ');
    EXPECT_TRUE(ReadFileBytes(dir.File("out.txt")) == before + blanks + text + "end")
        << c.Before << " " << c.Text << " " << c.Width;
  }
}

// While an error is pending, a write that would fit the buffer still does nothing.
TEST(Write, NothingWhileAnErrorIsPending) {
  TempDir dir;
  TextChannel out;
  Bind(out, dir.File("out.txt"));
  Create(out);
  Write(out, "kept");
  RecordIoError(IoCode::DiskWrite);
  Write(out, "lost", 6);
  WriteNumber(out, 7);
  WriteLineEnd(out);
  EXPECT_EQ(Probe(), IoCode::DiskWrite);
  // Once the error is fetched the channel carries on where it was: "kept" is still there, and the
  // refused writes are not made up for.
  Write(out, "!");
  Close(out);
  ASSERT_EQ(Probe(), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), "kept!");
}

TEST(Channel, OpenFailuresGiveTheirCodes) {
  TempDir dir;
  WriteFileBytes(dir.File("exists"), "x");
  struct Case {
    std::string name;
    void (*open)(TextChannel&);
    int code;
  } cases[] = {{dir.File("missing"), OpenForReading, IoCode::FileNotFound},
               {dir.File("no/such/dir"), OpenForReading, IoCode::PathNotFound},
               {dir.File("no/file"), Create, IoCode::PathNotFound},
               {dir.Path(), OpenForReading, IoCode::AccessDenied},
               {dir.Path(), Create, IoCode::AccessDenied},
               {dir.File("exists"), CreateNew, IoCode::FileExists},
               {dir.File("missing"), OpenForAppending, IoCode::FileNotFound}};
  for (const auto& c : cases) {
    TextChannel channel;
    Bind(channel, c.name);
    c.open(channel);
    // Probing in each round also clears the code; a pending one would hide the next case's
    // failure, since the first code is the one kept.
    EXPECT_EQ(Probe(), c.code) << c.name;
    EXPECT_EQ(channel.Mode, ChannelMode::Closed) << c.name;
  }
  // A refused CreateNew must leave the existing file's content alone.
  EXPECT_EQ(ReadFileBytes(dir.File("exists")), "x");
}

TEST(Channel, WrongDirectionAndClosedChannelsLeaveTheirCodes) {
  TextChannel closed;
  Bind(closed, "/nonexistent");
  Write(closed, "x");
  EXPECT_EQ(Probe(), IoCode::FileNotOpen);
  FileChannel file("x");
  Write(file.channel, "x");
  EXPECT_EQ(Probe(), IoCode::NotOpenForOutput);
}

// In a private /dev, so that a regression in the opening cannot remove the machine's device.
TEST(Channel, RefusedWriteIsError101AtClose) {
  if (!PrivateDevicesUsable()) GTEST_SKIP() << "no private /dev: mount namespaces not allowed";
  constexpr int NotOpened = 1;  // no code of io_error.h
  int closed = RunWithPrivateDevices([] {
    TextChannel full;
    Bind(full, "/dev/full");
    Create(full);
    if (Probe() != 0) return NotOpened;
    // The device opens normally but refuses all data. These few bytes only go into the buffer, so
    // the refusal comes when Close writes them out.
    Write(full, "lost");
    Close(full);
    return Probe();
  });
  ASSERT_NE(closed, NotOpened) << "the device did not open";
  EXPECT_EQ(closed, IoCode::DiskWrite);
}

// The report's file is kept while its channel writes elsewhere; one that refused a write is not
// kept, so that taking it back can never write on after the bytes it lost.
TEST(Channel, AReportFileThatRefusedAWriteIsNotKeptToWriteOn) {
  if (!PrivateDevicesUsable()) GTEST_SKIP() << "no private /dev: mount namespaces not allowed";
  // The body runs in a child: it answers with the first step that went wrong.
  enum Step { AllHeld, NotOpened, CloseNotError101, FileKept, ReopenNotError103, WriteTaken };
  int step = RunWithPrivateDevices([] {
    TextChannel report;
    KeptFile kept;
    Bind(report, "/dev/full");
    Create(report);
    if (Probe() != 0) return NotOpened;
    Write(report, "lost");
    CloseKeepingFile(report, kept);
    if (Probe() != IoCode::DiskWrite) return CloseNotError101;
    // -1 means that no file is held, which is why the reopening below must fail with 103.
    if (kept.Fd != -1) return FileKept;
    ReopenKeptFile(report, kept);
    if (Probe() != IoCode::FileNotOpen) return ReopenNotError103;
    // The probe above cleared the first 103, so a second one shows that this write was itself
    // refused on a closed channel.
    Write(report, "later");
    if (Probe() != IoCode::FileNotOpen) return WriteTaken;
    return AllHeld;
  });
  EXPECT_EQ(step, AllHeld);
}
