/*
 * Checks how a Destination buffers bytes and passes them to its writer, and when a TextChannel may
 * be bound to the console or to the process streams. A four-byte buffer with a recording writer
 * makes each flush visible. The writer reports through globals, which a new Fixture resets, so
 * only one Fixture should be in use at a time.
 */
#include "runtime/destination.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/io_codes.h"
#include "runtime/text_channel.h"

namespace {
// A writer that takes what it is handed until told to refuse.
std::string Taken;
bool Refusing = false;
int Calls = 0;

// Counts refused calls too, so a test can tell a retry from no call at all.
int Take(Destination&, std::string_view bytes) {
  ++Calls;
  if (Refusing) return IoCode::DiskWrite;
  Taken.append(bytes);
  return 0;
}

struct Fixture {
  char bytes[4];
  Destination to{bytes, 0, sizeof bytes, -1, false, {}, Take};
  Fixture() {
    Taken.clear();
    Refusing = false;
    Calls = 0;
  }
};
}  // namespace

TEST(Destination, PutFillsTheBufferAndFlushesItEachTimeItIsFull) {
  Fixture f;
  // Ten bytes pass through four at a time: abcd and efgh reach the writer, and ij waits for the
  // Flush.
  EXPECT_EQ(Put(f.to, "abcdefghij"), 0);
  EXPECT_EQ(Taken, "abcdefgh");
  EXPECT_EQ(Flush(f.to), 0);
  EXPECT_EQ(Taken, "abcdefghij");
}

TEST(Destination, AfterARefusedWriteItTakesNothingMoreAndHoldsNothing) {
  Fixture f;
  Put(f.to, "ab");
  Refusing = true;
  EXPECT_EQ(Flush(f.to), IoCode::DiskWrite);
  // The writer would accept bytes again, so the errors below come from the Destination remembering
  // its refusal.
  Refusing = false;
  int callsAtRefusal = Calls;
  EXPECT_EQ(Put(f.to, "cdefgh"), IoCode::DiskWrite);
  EXPECT_EQ(Flush(f.to), IoCode::DiskWrite);
  EXPECT_EQ(Calls, callsAtRefusal);
  EXPECT_EQ(f.to.End, 0);
  EXPECT_EQ(Taken, "");
}

// The runtime's tests never start the console: its devices are not registered.
TEST(DestinationDeathTest, BindingToTheConsoleBeforeItRegistersEndsTheProcessLoudly) {
  struct Case {
    const char* name;
    void (*bind)(TextChannel&);
  } cases[] = {
      {"the console device", [](TextChannel& c) { Bind(c, "CON"); }},
      {"the standard streams", [](TextChannel& c) { Bind(c, ""); }},
      {"the text console", [](TextChannel& c) { BindToTextConsole(c); }},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          static TextChannel channel;
          c.bind(channel);
        },
        "bound to the console before the console started")
        << c.name;
  }
}

TEST(Destination, TheProcessStreamsMayBeBoundBeforeTheConsoleStarts) {
  static TextChannel channel;
  BindToProcessStreams(channel);
  Create(channel);
  EXPECT_EQ(channel.Out, &StandardOutputDestination());
  Close(channel);
}
