// The generator's path of one student as it runs in schoolgen with no terminal: the name, the
// personal identification number and every write of both channels with its check, the screen
// and the database file going to /dev/null, so that neither the disk nor the process's start-up
// shows. Runs in a session of its own (no terminal); the report goes to the standard output.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>
#include <ostream>

#include "common/console.h"
#include "delayguard/delay_guard.h"
#include "runtime/io_error.h"
#include "runtime/run_start.h"
#include "schoolgen/generator.h"
#include "schoolgen/student_rows.h"

namespace {
void BM_StudentRow(benchmark::State& state) {
  int32_t number = 1;
  for (auto _ : state) {
    WriteStudent(number);
    number = number == 99999 ? 1 : number + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StudentRow);

// The console sees no terminal only outside the caller's session.
int RunInOwnSession() {
  if (setsid() >= 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    setsid();
    return -1;
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int code = RunInOwnSession();
  if (code >= 0) return code;
  // The screen is the standard output: it goes to /dev/null and the report to the old one.
  int report = dup(1);
  int null = open("/dev/null", O_WRONLY);
  if (report < 0 || null < 0 || dup2(null, 1) < 0) return 1;
  __gnu_cxx::stdio_filebuf<char> reportBuffer(report, std::ios::out);
  std::ostream reportStream(&reportBuffer);

  RuntimeStart(argc, argv);
  DelayGuardStart();
  ConsoleStart(CodePage::Generator437);
  Bind(DataFile, "/dev/null");
  Create(DataFile);
  RequiredStep();

  // Colours only for a terminal, as the library's own reporter does.
  benchmark::ConsoleReporter reporter(isatty(report) ? benchmark::ConsoleReporter::OO_Defaults
                                                     : benchmark::ConsoleReporter::OO_None);
  reporter.SetOutputStream(&reportStream);
  reporter.SetErrorStream(&reportStream);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reportStream.flush();
  return 0;
}
