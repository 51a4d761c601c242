/*
 * Checks the way a finished run ended, and runs the analyser on a database in a fresh directory,
 * bringing back the outcome of the run together with the report it wrote.
 */
#include "faults/analyser_runs.h"

#include <gtest/gtest.h>

void ExpectEnd(const ProgramRun& run, int code, bool notice, const std::string& label) {
  SCOPED_TRACE(label);
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, code);
  ErrorLine line = ClosingErrorLine(run.Stdout);
  if (code == 0) {
    EXPECT_FALSE(line.Present);
    EXPECT_EQ(run.Stdout.find(Report::Notice), std::string::npos);
    return;
  }
  EXPECT_TRUE(line.Present);
  EXPECT_EQ(line.Code, code);
  // The last notice is the one that counts, and it must start more than 33 bytes before the end of
  // the output.
  size_t shown = run.Stdout.rfind(Report::Notice);
  if (notice) {
    ASSERT_NE(shown, std::string::npos);
    EXPECT_LT(shown, run.Stdout.size() - 33);
  } else {
    EXPECT_EQ(shown, std::string::npos);
  }
}

LimitedRun AnalyseWithReport(const std::string& database, const std::string& report,
                             const FaultLimits& limits, const std::vector<std::string>& prefix) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), database);
  LimitedRun result;
  std::string reportPath = report.empty() ? "report.txt" : report;
  RunOptions options = FaultOptions(dir, limits);
  // The caller's prefix goes in front, so its command starts first and the limits apply inside it.
  options.Prefix.insert(options.Prefix.begin(), prefix.begin(), prefix.end());
  result.Run = RunProgram(Analyser, {"in.dat", reportPath}, "", options);
  // Reports sent to a device are not read back: Report stays empty for them.
  if (reportPath.rfind("/dev/", 0) != 0) {
    result.Report = ReadFileBytes(reportPath[0] == '/' ? reportPath : dir.File(reportPath));
  }
  EXPECT_EQ(ReadFileBytes(dir.File("in.dat")), database);
  return result;
}
