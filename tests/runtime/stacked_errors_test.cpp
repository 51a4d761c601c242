// A failure stays pending until a probe fetches it. Opening and closing still act while one is
// pending and may fail again; the probe must then name the first failure, the step the program
// is about to report, not a later one that only followed from it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "runtime/io_error.h"
#include "runtime/text_channel.h"
#include "support/run_program.h"

namespace {
// A directory with a file to open, a file to read a number from, and a subdirectory.
class StackedErrors : public ::testing::Test {
 public:
  void SetUp() override {
    Probe();
    WriteFileBytes(dir_.File("exists.dat"), "1\r\n");
    WriteFileBytes(dir_.File("letters.txt"), "abc\r\n");
    ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0755), 0);
  }
  void AssignFile(TextChannel& channel, std::string_view name) { Bind(channel, dir_.File(name)); }

 private:
  TempDir dir_;
};
}  // namespace

TEST_F(StackedErrors, TheProbeGivesTheFirstCode) {
  struct Case {
    const char* Name;
    void (*Steps)(StackedErrors&, TextChannel&, TextChannel&);
    int Code;
  };
  const Case cases[] = {
      {"open in a missing directory (3), then close the channel that is not open (103)",
       [](StackedErrors& t, TextChannel& in, TextChannel&) {
         t.AssignFile(in, "nowhere/in.dat");
         OpenForReading(in);
         Close(in);
       },
       IoCode::PathNotFound},
      {"create a file that is there already (80), then close the channel that is not open (103)",
       [](StackedErrors& t, TextChannel&, TextChannel& out) {
         t.AssignFile(out, "exists.dat");
         CreateNew(out);
         Close(out);
       },
       IoCode::FileExists},
      {"open a missing input (2), then create a report in a missing directory (3)",
       [](StackedErrors& t, TextChannel& in, TextChannel& out) {
         t.AssignFile(in, "missing.dat");
         OpenForReading(in);
         t.AssignFile(out, "nowhere/report.txt");
         Create(out);
       },
       IoCode::FileNotFound},
      {"create a report on a directory (5), then open a missing input (2)",
       [](StackedErrors& t, TextChannel& in, TextChannel& out) {
         t.AssignFile(out, "sub");
         Create(out);
         t.AssignFile(in, "missing.dat");
         OpenForReading(in);
       },
       IoCode::AccessDenied},
      {"read a reply that is not a number (106), then close twice (103)",
       [](StackedErrors& t, TextChannel& in, TextChannel&) {
         t.AssignFile(in, "letters.txt");
         OpenForReading(in);
         ReadWholeNumber(in);
         Close(in);
         Close(in);
       },
       IoCode::InvalidNumber},
      {"three failures in a row (3, 103, 2)",
       [](StackedErrors& t, TextChannel& in, TextChannel& out) {
         t.AssignFile(in, "nowhere/in.dat");
         OpenForReading(in);
         Close(in);
         t.AssignFile(out, "missing.dat");
         OpenForAppending(out);
       },
       IoCode::PathNotFound},
  };
  for (const Case& c : cases) {
    TextChannel in, out;
    c.Steps(*this, in, out);
    EXPECT_EQ(Probe(), c.Code) << c.Name;
    // The later failures are not kept for the next probe either.
    EXPECT_EQ(Probe(), 0) << c.Name;
  }
}
