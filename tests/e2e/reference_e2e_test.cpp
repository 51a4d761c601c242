// The generator's whole file against a stored one: any change in the draws, their order or the
// bytes written shows as the first line that differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {
const std::string Fixtures = FIXTURES_DIR;

std::vector<std::string> LinesOf(const std::string& file) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < file.size();) {
    size_t end = file.find("\r\n", at);
    if (end == std::string::npos) end = file.size();
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// "" when the files are equal, otherwise the first line that differs.
std::string FirstDifference(const std::string& made, const std::string& stored) {
  if (made == stored) return "";
  std::vector<std::string> a = LinesOf(made), b = LinesOf(stored);
  for (size_t line = 0; line < std::max(a.size(), b.size()); ++line) {
    std::string got = line < a.size() ? a[line] : "(none)";
    std::string want = line < b.size() ? b[line] : "(none)";
    if (got != want) {
      return "line " + std::to_string(line + 1) + ": \"" + got + "\" instead of \"" + want + "\"";
    }
  }
  return "the same lines, other line ends";
}

enum class Shape { Plain, HusbandsName, OwnName };

// In code page 437 bytes: "Nagy Ferenc", "Nagy Ferencné", "Nagyné Farkas Anna".
Shape ShapeOf(const std::string& name) {
  const std::string wife = "n\x82";
  size_t blanks = static_cast<size_t>(std::count(name.begin(), name.end(), ' '));
  if (blanks == 2 && name.substr(0, name.find(' ')).ends_with(wife)) return Shape::OwnName;
  return name.ends_with(wife) ? Shape::HusbandsName : Shape::Plain;
}
}  // namespace

TEST(GeneratorReference, FortyStudentsAreTheStoredFileByteForByte) {
  const std::string stored = ReadFileBytes(Fixtures + "/school40.dat");
  // The stored file must reach every shape, the first own-name shape being the 13th student.
  std::vector<std::string> lines = LinesOf(stored);
  ASSERT_EQ(lines.size(), 81u);
  std::vector<Shape> shapes;
  for (size_t line = 1; line < lines.size(); line += 2) shapes.push_back(ShapeOf(lines[line]));
  ASSERT_EQ(std::find(shapes.begin(), shapes.end(), Shape::OwnName) - shapes.begin(), 12);
  ASSERT_NE(std::find(shapes.begin(), shapes.end(), Shape::HusbandsName), shapes.end());
  ASSERT_NE(std::find(shapes.begin(), shapes.end(), Shape::Plain), shapes.end());

  TempDir dir;
  RunOptions options;
  options.WorkDir = dir.Path();
  ProgramRun run = RunProgram(SCHOOLGEN_PATH, {}, "school40\n40\n", options);
  ASSERT_EQ(run.ExitCode, 0);
  EXPECT_EQ(FirstDifference(ReadFileBytes(dir.File("school40.dat")), stored), "");
}
