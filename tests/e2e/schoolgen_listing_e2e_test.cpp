// The generator's listing on the standard output over a long run with no terminal: every row is
// its own number and the file's student of that number, across every carry of the number.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/run_program.h"

namespace {
struct Student {
  std::string_view Name;
  std::string_view PersonalId;
};

// The file's students: after the count line, a name line and a personal number line for each,
// every line ended by CR LF. Empty when the file is not so laid out for `count` students.
std::vector<Student> FileStudents(std::string_view file, int count) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < file.size();) {
    size_t end = file.find("\r\n", at);
    if (end == std::string_view::npos) return {};
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  if (lines.size() != 2 * static_cast<size_t>(count) + 1 || lines[0] != std::to_string(count)) {
    return {};
  }
  std::vector<Student> students;
  for (size_t line = 1; line < lines.size(); line += 2) {
    students.push_back({lines[line], lines[line + 1]});
  }
  return students;
}

// Right-aligned in `width` bytes; a longer text is written whole.
void PutInField(std::string& row, std::string_view text, size_t width) {
  if (text.size() < width) row.append(width - text.size(), ' ');
  row.append(text);
}

// A row of the listing: the running number in 5 columns, the name in 25, the shaded block
// (0xB1), the personal number in 11, CR LF.
void PutListingRow(std::string& row, int number, const Student& student) {
  row.clear();
  PutInField(row, std::to_string(number), 5);
  PutInField(row, student.Name, 25);
  row += '\xB1';
  PutInField(row, student.PersonalId, 11);
  row += "\r\n";
}
}  // namespace

// A million rows: the numbers carry into every digit up to the sixth and widen to a seventh.
TEST(SchoolgenListing, EveryRowIsItsOwnNumberAndTheFilesStudent) {
  constexpr int Students = 1000000;
  const std::string count = std::to_string(Students);
  TempDir dir;
  RunOptions options;
  options.WorkDir = dir.Path();
  ProgramRun run = RunProgram(SCHOOLGEN_PATH, {}, "adat\n" + count + "\n", options);
  ASSERT_EQ(run.ExitCode, 0);
  const std::string file = ReadFileBytes(dir.File("adat.dat"));
  std::vector<Student> students = FileStudents(file, Students);
  ASSERT_EQ(students.size(), static_cast<size_t>(Students));

  // The listing follows the count's echoed reply, an empty line and the count in 5 columns.
  std::string head = "Elemsz\xA0m:" + count + "\r\n\r\n";
  PutInField(head, count, 5);
  head += "\r\n";
  size_t at = run.Stdout.find(head);
  ASSERT_NE(at, std::string::npos);
  at += head.size();
  std::string row;
  for (int number = 1; number <= Students; ++number) {
    PutListingRow(row, number, students[static_cast<size_t>(number - 1)]);
    if (run.Stdout.compare(at, row.size(), row) != 0) {
      size_t end = run.Stdout.find("\r\n", at);
      FAIL() << "row " << number << ": \"" << run.Stdout.substr(at, end - at) << "\" instead of \""
             << row.substr(0, row.size() - 2) << "\"";
    }
    at += row.size();
  }
  EXPECT_EQ(run.Stdout.size(), at) << "bytes after the last row";
}
