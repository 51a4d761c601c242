// The files named on the analyser's command line: each reached by its exact name, and the report
// written to the end through the very file that was checked and created, whatever its name comes
// to lead to, whatever reads it and whatever the umask.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "faults/fault_support.h"

namespace {
const std::string Analyser = SCHOOLDB_PATH;
const std::string Typed = "1\nSolo Anna\n28001010001\n";

void ExpectEnd(const ProgramRun& run, int code, const std::string& label) {
  SCOPED_TRACE(label);
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, code);
  ErrorLine line = ClosingErrorLine(run.Stdout);
  EXPECT_EQ(line.Present, code != 0);
  if (code != 0) {
    EXPECT_EQ(line.Code, code);
  }
}

// What a report file holds after a run over `database` that nothing disturbed.
std::string ReportOf(const std::string& database) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), database);
  ProgramRun run = RunProgram(Analyser, {"in.dat", "report.txt"}, "", FaultOptions(dir));
  EXPECT_EQ(run.ExitCode, 0);
  return ReadFileBytes(dir.File("report.txt"));
}

std::string ReadAll(int fd) {
  std::string bytes;
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(got));
  return bytes;
}

// A name of exactly `length` bytes inside `dir`: directories of 200-byte names and a file name
// of its own. Made, read and removed through descriptors, since the whole path may be longer
// than the system takes.
class DeepName {
 public:
  DeepName(const TempDir& dir, size_t length) {
    size_t levels = (length - 1) / 201;
    leaf_ = std::string(length - levels * 201, 'f');
    fds_.push_back(open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (size_t level = 0; level < levels; ++level) {
      mkdirat(fds_.back(), Component.c_str(), 0777);
      fds_.push_back(openat(fds_.back(), Component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      name_ += Component + "/";
    }
    name_ += leaf_;
  }
  ~DeepName() {
    for (size_t level = fds_.size(); level-- > 0;) {
      unlinkat(fds_[level], leaf_.c_str(), 0);
      unlinkat(fds_[level], Component.c_str(), AT_REMOVEDIR);
      close(fds_[level]);
    }
  }
  DeepName(const DeepName&) = delete;
  DeepName& operator=(const DeepName&) = delete;
  const std::string& Name() const { return name_; }
  void Write(const std::string& bytes) const {
    int fd = openat(fds_.back(), leaf_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  // The file's bytes, or "(none)" when there is no such file.
  std::string Read() const {
    int fd = openat(fds_.back(), leaf_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "(none)";
    std::string bytes = ReadAll(fd);
    close(fd);
    return bytes;
  }

 private:
  const std::string Component = std::string(200, 'd');
  std::vector<int> fds_;
  std::string name_;
  std::string leaf_;
};

// The first 255 bytes of a DeepName: the program's text of it, a file in its first directory.
std::string TextOfDeepName() {
  return std::string(200, 'd') + "/" + std::string(54, 'd');
}
}  // namespace

// A name is handed to the system as its exact bytes up to what the system takes (4095 bytes and
// the closing NUL); a longer one is a path not found. Never is its shorter text opened instead:
// the file that the first 255 bytes name is a decoy that must stay as it is.
TEST(LongNames, EveryByteReachesTheSystemUpToItsLimit) {
  const std::string school = DatabaseOf(3);
  const std::string decoy = "1\r\nDecoy Anna\r\n28001010002\r\n";
  struct Case {
    const char* name;
    bool report;  // the long name is the report's, else the database's
    size_t length;
    int code;
  } cases[] = {{"a report name of 1024 bytes", true, 1024, 0},
               {"a report name of 2000 bytes", true, 2000, 0},
               {"a report name of 4095 bytes", true, 4095, 0},
               {"a report name of 4096 bytes", true, 4096, 3},
               {"a report name of 6000 bytes", true, 6000, 3},
               {"a database name of 1024 bytes", false, 1024, 0},
               {"a database name of 4095 bytes", false, 4095, 0},
               {"a database name of 4096 bytes", false, 4096, 0}};
  const std::string report = ReportOf(school);
  for (const auto& c : cases) {
    TempDir dir;
    DeepName deep(dir, c.length);
    WriteFileBytes(dir.File(TextOfDeepName()), decoy);
    if (!c.report) deep.Write(school);
    WriteFileBytes(dir.File("in.dat"), school);
    std::vector<std::string> args = {c.report ? "in.dat" : deep.Name(),
                                     c.report ? deep.Name() : "report.txt"};
    bool reachable = c.length < 4096;
    ProgramRun run = RunProgram(Analyser, args, reachable ? "" : Typed, FaultOptions(dir));
    ExpectEnd(run, c.code, c.name);
    EXPECT_EQ(ReadFileBytes(dir.File(TextOfDeepName())), decoy) << c.name;
    if (c.report) {
      EXPECT_EQ(deep.Read(), reachable ? report : "(none)") << c.name;
    } else if (reachable) {
      EXPECT_EQ(ReadFileBytes(dir.File("report.txt")), report) << c.name;
    } else {
      EXPECT_NE(run.Stdout.find(Report::FallbackBox), std::string::npos) << c.name;
      EXPECT_NE(ReadFileBytes(dir.File("report.txt")).find("Solo Anna"), std::string::npos)
          << c.name;
    }
  }
}

// The database is a named pipe, so the run waits in its entry with the report created; then the
// report's name is made to lead elsewhere. The report goes on into the file that was created and
// checked; what the name leads to by then is never written.
TEST(ReportName, ChangedDuringTheRunLeavesTheReportWhereItWasCreated) {
  const std::string school = DatabaseOf(4);
  const std::string other = "another file\r\n";
  struct Case {
    const char* name;
    const char* linkTarget;  // report.txt becomes a link to this, or a file of its own
    bool removed;            // report.txt is gone
  } cases[] = {{"a link to another file", "other.txt", false},
               {"a link to a copy of the database", "copy.dat", false},
               {"a new file under its name", nullptr, false},
               {"its name removed", nullptr, true}};
  const std::string report = ReportOf(school);
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes(dir.File("typed.txt"), "");
    WriteFileBytes(dir.File("other.txt"), other);
    WriteFileBytes(dir.File("copy.dat"), school);
    ASSERT_EQ(mkfifo(dir.File("in.dat").c_str(), 0600), 0);
    LaunchedProgram program(
        Analyser, {"in.dat", "report.txt"},
        ThroughFiles(dir.File("typed.txt"), dir.File("screen.txt"), dir.Path()));
    int feed = -1;
    for (int tries = 0; tries < 2000 && feed < 0; ++tries) {
      feed = open(dir.File("in.dat").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (feed < 0) usleep(5000);
    }
    ASSERT_GE(feed, 0) << c.name;
    ASSERT_TRUE(WaitForFileSize(dir.File("report.txt"), 0, 10)) << c.name;
    ASSERT_EQ(rename(dir.File("report.txt").c_str(), dir.File("created.txt").c_str()), 0);
    if (c.linkTarget != nullptr) {
      ASSERT_EQ(symlink(c.linkTarget, dir.File("report.txt").c_str()), 0);
    } else if (!c.removed) {
      WriteFileBytes(dir.File("report.txt"), other);
    }
    ASSERT_EQ(write(feed, school.data(), school.size()), static_cast<ssize_t>(school.size()));
    close(feed);
    EXPECT_EQ(program.Wait(20), 0) << c.name;
    EXPECT_EQ(ReadFileBytes(dir.File("created.txt")), report) << c.name;
    EXPECT_EQ(ReadFileBytes(dir.File("other.txt")), other) << c.name;
    EXPECT_EQ(ReadFileBytes(dir.File("copy.dat")), school) << c.name;
    if (c.linkTarget == nullptr && !c.removed) {
      EXPECT_EQ(ReadFileBytes(dir.File("report.txt")), other) << c.name;
    }
    if (c.removed) {
      EXPECT_FALSE(Exists(dir.File("report.txt"))) << c.name;
    }
  }
}

// A named pipe as the report. The run is held on its screen output, a pipe that is not read,
// while it shows the whole school; the report's reader must not meet the end of its input then,
// as a reader that stops there (cat) would lose the results. Then it gets the whole report in one
// stream, and the run ends by itself.
TEST(ReportName, NamedPipeReaderGetsTheWholeReportInOneStream) {
  const std::string school = DatabaseOf(250);
  const std::string report = ReportOf(school);
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), school);
  WriteFileBytes(dir.File("typed.txt"), "");
  ASSERT_EQ(mkfifo(dir.File("report.pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(dir.File("screen.pipe").c_str(), 0600), 0);
  int reportReader = open(dir.File("report.pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int screenReader = open(dir.File("screen.pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reportReader, 0);
  ASSERT_GE(screenReader, 0);
  // Far less than the whole-school screen, so that the run waits inside it.
  fcntl(screenReader, F_SETPIPE_SZ, 4096);
  LaunchedProgram program(Analyser, {"in.dat", "report.pipe"},
                          ThroughFiles(dir.File("typed.txt"), dir.File("screen.pipe"), dir.Path()));
  std::string screen, received;
  auto take = [](int fd, std::string& into) {
    char chunk[4096];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0) into.append(chunk, static_cast<size_t>(got));
    return got;  // 0 at the end of the input, -1 while a writer may still write
  };
  // The screen is read a little at a time up to the school's title, so that the rest of the
  // whole-school screen, far more than the pipe holds, is still to come: the run is held there
  // however the two processes are scheduled.
  auto takeLittle = [](int fd, std::string& into) {
    char chunk[256];
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) into.append(chunk, static_cast<size_t>(got));
  };
  const std::string schoolTitle = std::string(37, ' ') + "Iskola\r\n";
  for (int tries = 0; tries < 20000 && screen.find(schoolTitle) == std::string::npos; ++tries) {
    takeLittle(screenReader, screen);
    take(reportReader, received);
    usleep(500);
  }
  ASSERT_NE(screen.find(schoolTitle), std::string::npos);
  EXPECT_EQ(take(reportReader, received), -1) << "the report ended inside the run";
  int code = -1;
  for (int tries = 0; tries < 4000 && code < 0; ++tries) {
    take(screenReader, screen);
    take(reportReader, received);
    code = program.Wait(0.005);
  }
  EXPECT_EQ(take(reportReader, received), 0);
  close(reportReader);
  close(screenReader);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(received == report) << received.size() << " of " << report.size() << " bytes";
}

// Under any umask the report is written whole, as a file that the run created with the umask's
// mode. As a user whom permissions bind (nobody, when the tests run as root).
TEST(ReportName, WrittenUnderAnyUmask) {
  const std::string school = DatabaseOf(3);
  const std::string report = ReportOf(school);
  for (mode_t mask : {0222, 0277, 0777}) {
    std::string label = "umask " + std::to_string(mask);
    TempDir dir;
    std::string program = ProgramCopyIn(dir, Analyser);
    WriteFileBytes(dir.File("in.dat"), school);
    chmod(dir.File("in.dat").c_str(), 0644);
    FaultLimits limits;
    limits.Unprivileged = RunningAsRoot();
    RunOptions options = FaultOptions(dir, limits);
    char setMask[64];
    std::snprintf(setMask, sizeof setMask, "umask %04o; exec \"$0\" \"$@\"", mask);
    options.Prefix.insert(options.Prefix.end(), {"sh", "-c", setMask});
    ProgramRun run = RunProgram(program, {"in.dat", "report.txt"}, "", options);
    ExpectEnd(run, 0, label);
    struct stat info;
    ASSERT_EQ(stat(dir.File("report.txt").c_str(), &info), 0) << label;
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << label;
    chmod(dir.File("report.txt").c_str(), 0644);
    EXPECT_EQ(ReadFileBytes(dir.File("report.txt")), report) << label;
  }
}

// A name that cannot be opened as a file (a socket): a refused open, with the open's code, and
// never a refused write.
TEST(ReportName, SocketIsARefusedOpen) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), DatabaseOf(2));
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::string path = dir.File("sock");
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ProgramRun run = RunProgram(Analyser, {"in.dat", "sock"}, "", FaultOptions(dir));
  close(listener);
  ExpectEnd(run, 5, "a socket as the report");
  EXPECT_NE(run.Stdout.find(Report::Notice), std::string::npos);
}

// Two names in a long directory, alike in far more than the 255 bytes that the program's texts
// hold: each is still its own file, whether the database exists or not.
TEST(LongNames, AlikeInTheirFirstBytesAreTwoFiles) {
  const std::string longDir = std::string(200, 'd') + "/" + std::string(100, 'e');
  const std::string school = DatabaseOf(5);
  struct Case {
    const char* name;
    std::string input;
    std::string typed;
  } cases[] = {{"an existing database", longDir + "/in.dat", ""},
               {"a missing database", longDir + "/missing.dat", "1\nSolo Anna\n28001010001\n"}};
  for (const auto& c : cases) {
    TempDir dir;
    std::filesystem::create_directories(dir.File(longDir));
    WriteFileBytes(dir.File(longDir + "/in.dat"), school);
    ProgramRun run =
        RunProgram(Analyser, {c.input, longDir + "/report.txt"}, c.typed, FaultOptions(dir));
    ExpectEnd(run, 0, c.name);
    EXPECT_EQ(ReadFileBytes(dir.File(longDir + "/in.dat")), school) << c.name;
    EXPECT_FALSE(Exists(dir.File(longDir + "/missing.dat"))) << c.name;
    EXPECT_NE(ReadFileBytes(dir.File(longDir + "/report.txt")).find("Eredm\x82ny"),
              std::string::npos)
        << c.name;
  }
}
