// The programs' single-byte code pages and the operating system's UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/console.h"

// Chooses the code page of the run; ConsoleStart calls it.
void SelectCodePage(CodePage codePage);
CodePage CurrentCodePage();

// Code-page text as UTF-8, for names handed to the operating system. Returns the length.
int CodePageToUtf8(std::string_view text, char* out, int capacity);
// UTF-8 text (a command-line parameter) as code-page bytes. A text with a character the code page
// lacks, or that is not UTF-8, is kept as its bytes. Returns the length.
int Utf8ToCodePage(std::string_view text, char* out, int capacity);
