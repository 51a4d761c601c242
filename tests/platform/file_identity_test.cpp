// A file's identity: the same file through every name and descriptor that leads to it, another
// file with the same bytes apart, and a regular file told from a pipe or a device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/files.h"

namespace {
// A directory of its own holding "file" (a few bytes), "copy" (the same bytes), a symbolic and a
// hard link to "file", and "sub".
class NamedFiles : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/file_identity_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    Write("file");
    Write("copy");
    ASSERT_EQ(symlink("file", Path("link").c_str()), 0);
    ASSERT_EQ(link(Path("file").c_str(), Path("hard").c_str()), 0);
    ASSERT_EQ(mkdir(Path("sub").c_str(), 0700), 0);
  }
  void TearDown() override {
    for (const char* name : {"file", "copy", "link", "hard"}) unlink(Path(name).c_str());
    rmdir(Path("sub").c_str());
    rmdir(dir_.c_str());
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name) const {
    int fd = open(Path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "1\r\n", 3), 3);
    close(fd);
  }
  std::string dir_;
};

struct NameCase {
  const char* Name;
  const char* Path;  // inside the directory
  bool Same;         // the same file as "file"
};
void PrintTo(const NameCase& c, std::ostream* out) {
  *out << c.Name;
}

const NameCase NameCases[] = {
    {"TheSameName", "file", true},          {"AnotherSpelling", "sub/../file", true},
    {"ASymbolicLink", "link", true},        {"AHardLink", "hard", true},
    {"ACopyOfTheSameBytes", "copy", false}, {"AMissingName", "missing", false},
};

class NameIdentity : public NamedFiles, public testing::WithParamInterface<NameCase> {};

TEST_P(NameIdentity, LeadsToTheOpenFileOnlyWhereItIsThatFile) {
  int fd = open(Path("file").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  FileIdentity open = IdentityOfOpen(fd);
  FileIdentity named = IdentityOfName(Path(GetParam().Path).c_str());
  close(fd);
  EXPECT_TRUE(open.Known);
  EXPECT_TRUE(open.Regular);
  EXPECT_EQ(SameFile(open, named), GetParam().Same);
}

INSTANTIATE_TEST_SUITE_P(Names, NameIdentity, testing::ValuesIn(NameCases),
                         [](const testing::TestParamInfo<NameCase>& param) {
                           return std::string(param.param.Name);
                         });

TEST(OpenIdentity, TellsAPipeAndADeviceFromARegularFile) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  FileIdentity reading = IdentityOfOpen(ends[0]);
  FileIdentity writing = IdentityOfOpen(ends[1]);
  close(ends[0]);
  close(ends[1]);
  EXPECT_TRUE(SameFile(reading, writing));
  EXPECT_FALSE(reading.Regular);
  FileIdentity device = IdentityOfName("/dev/null");
  EXPECT_TRUE(device.Known);
  EXPECT_FALSE(device.Regular);
}

TEST(OpenIdentity, AClosedDescriptorIsNoFileAndTheSameAsNone) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  close(ends[1]);
  FileIdentity closed = IdentityOfOpen(ends[0]);
  EXPECT_FALSE(closed.Known);
  EXPECT_FALSE(SameFile(closed, IdentityOfOpen(ends[1])));
}
}  // namespace
