/*
 * Builds the expected lines that need blanks or a number, in code page 852 bytes and ending in CR
 * LF.
 */
#include "support/analyser_texts.h"

#include <cstdio>

namespace Report {
std::string TitleLine() {
  // The title is 17 bytes long, and (80 - 17) / 2 rounds down to 31 blanks, which centres it on 80
  // columns.
  return std::string(31, ' ') + "Iskolai adatb\xA0zis\r\n";
}

std::string StudentLine(int row) {
  char number[8];
  // Rows below 10 get a leading blank, so 1 becomes " 1".
  std::snprintf(number, sizeof number, "%2d", row);
  return std::string(number) +
         ". tanul\xA2 neve \x82s szem\x82lyi sz\xA0ma  (K\x81l\x94n sorokban, utols\xA2 "
         "ut\xA0n \x81res sor):\r\n";
}
}  // namespace Report
