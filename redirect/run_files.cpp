// The one table of the run's files taken two at a time, and what each pair that is one file
// comes to.
#include "redirect/run_files.h"

#include <cstdint>
#include <cstring>

#include "platform/files.h"
#include "platform/std_streams.h"
#include "platform/terminal.h"
#include "redirect/redirect.h"

namespace {
enum class RunFile : uint8_t { Database, Input, Output, Error, Report };
constexpr int RunFileCount = 5;

enum class Sharing : uint8_t {
  Shared,            // both take their bytes, or both are read
  RefusedIfRegular,  // a device or a pipe takes both in turn; one regular file is refused
  RefusedIfSame,     // refused whatever the file is
};

// A file that the run reads or writes, then one that it writes (or, for the database and the
// standard input, reads too).
struct FilePair {
  RunFile First;
  RunFile Second;
  Sharing Rule;
};

constexpr FilePair FilePairs[] = {
    {RunFile::Database, RunFile::Input, Sharing::Shared},
    // The screen and the error line would land over the file that is read.
    {RunFile::Database, RunFile::Output, Sharing::RefusedIfRegular},
    {RunFile::Database, RunFile::Error, Sharing::RefusedIfRegular},
    {RunFile::Input, RunFile::Output, Sharing::RefusedIfRegular},
    {RunFile::Input, RunFile::Error, Sharing::RefusedIfRegular},
    // Emptying the report would lose the database, a named pipe's too, and read the report back.
    {RunFile::Database, RunFile::Report, Sharing::RefusedIfSame},
    // Read or not, the standard input's file is not emptied.
    {RunFile::Input, RunFile::Report, Sharing::RefusedIfRegular},
    // The screen would overwrite the report from its own offset.
    {RunFile::Output, RunFile::Report, Sharing::RefusedIfRegular},
    // The error line stays off the report, and stands once where both streams are one file.
    {RunFile::Error, RunFile::Report, Sharing::Shared},
    {RunFile::Output, RunFile::Error, Sharing::Shared},
};

using RunFiles = FileIdentity[RunFileCount];

constexpr int Index(RunFile which) {
  return static_cast<int>(which);
}

// The database's open file; before it is open, or when it could not be opened for reading, the
// file that its name leads to. The empty name and the console device read the standard input.
FileIdentity DatabaseIdentity(const FileName& database) {
  if (InFile.Bound == Binding::File && InFile.Mode == ChannelMode::Input) {
    return IdentityOfOpen(InFile.Fd);
  }
  char converted[OsNameCapacity];
  std::string_view name = OsNameOf(database, converted);
  if (database.Empty() || BindingOfName(name) != Binding::File) return {};
  if (name.size() >= OsNameCapacity) return {};
  char path[OsNameCapacity];
  std::memcpy(path, name.data(), name.size());
  path[name.size()] = 0;
  return IdentityOfName(path);
}

void Identify(RunFiles& files, const FileName& database) {
  files[Index(RunFile::Database)] = DatabaseIdentity(database);
  files[Index(RunFile::Input)] = IdentityOfOpen(0);
  files[Index(RunFile::Output)] = IdentityOfOpen(1);
  files[Index(RunFile::Error)] = IdentityOfOpen(2);
  bool report = OutFile.Bound == Binding::File && OutFile.Mode == ChannelMode::Output;
  files[Index(RunFile::Report)] = report ? IdentityOfOpen(OutFile.Fd) : FileIdentity{};
}

bool Refused(const RunFiles& files, const FilePair& pair) {
  const FileIdentity& first = files[Index(pair.First)];
  if (pair.Rule == Sharing::Shared || !SameFile(first, files[Index(pair.Second)])) return false;
  return pair.Rule == Sharing::RefusedIfSame || first.Regular;
}
}  // namespace

bool RunFilesRefused(const FileName& database) {
  RunFiles files;
  Identify(files, database);
  bool refused = false;
  for (const FilePair& pair : FilePairs) {
    if (!Refused(files, pair)) continue;
    refused = true;
    // The report refused is closed untouched; a standard stream over a file read gets nothing.
    if (pair.Second == RunFile::Output) SetStandardStreamAside(1);
    if (pair.Second == RunFile::Error) SetStandardStreamAside(2);
  }
  return refused;
}

bool ReportIsConsoleTerminal() {
  if (OutFile.Bound != Binding::File || OutFile.Mode == ChannelMode::Closed) return false;
  return IsThisTerminal(OutFile.Fd);
}
