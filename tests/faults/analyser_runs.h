// The analyser's runs that the fault cases share: a small school, how a run must end, and a run
// with its report file named.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "faults/fault_support.h"

inline const std::string Analyser = SCHOOLDB_PATH;
inline const std::string School5 =
    "5\r\nNagy Anna\r\n28501011234\r\nKiss Bela\r\n17012319876\r\n"
    "Szabo Eva\r\n29905050001\r\nToth Adam\r\n10002020002\r\n"
    "Kovacs Ida\r\n26007070007\r\n";

// How a run must end: its exit code, the closing error line for a run-time error, and the
// notice before that line when the notice is installed (one or two parameters).
void ExpectEnd(const ProgramRun& run, int code, bool notice, const std::string& label);

struct LimitedRun {
  ProgramRun Run;
  std::string Report;
};

// The analyser over `database` with its report written under `limits`, behind `prefix`; the
// database must be left as it was.
LimitedRun AnalyseWithReport(const std::string& database, const std::string& report,
                             const FaultLimits& limits = {},
                             const std::vector<std::string>& prefix = {});

// Runs of a copy of the analyser as the user nobody, in a folder of its own holding the school
// as in.dat; skipped where the test cannot switch users.
class AnalyserAsNobody : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RunningAsRoot()) GTEST_SKIP() << "switching to nobody needs root";
    program_ = ProgramCopyIn(dir_, Analyser);
    WriteFileBytes(dir_.File("in.dat"), School5);
    chmod(dir_.File("in.dat").c_str(), 0644);
  }
  ProgramRun Run(const std::vector<std::string>& args, std::string_view typed = "") {
    FaultLimits limits;
    limits.Unprivileged = true;
    return RunProgram(program_, args, typed, FaultOptions(dir_, limits));
  }
  TempDir dir_;
  std::string program_;
};
