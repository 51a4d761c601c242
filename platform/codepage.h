// The programs' single-byte code pages and the operating system's UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/line_end.h"

// Each program's single-byte code page: bytes are shown with its glyphs and typed letters are
// turned into its bytes.
enum class CodePage : uint8_t { Generator437, Analyser852 };

// Chooses the code page of the run; the console's start calls it.
void SelectCodePage(CodePage codePage);

// Code-page text as UTF-8, for names handed to the operating system. Returns the length.
int CodePageToUtf8(std::string_view text, char* out, int capacity);
// UTF-8 text (a command-line parameter) as code-page bytes. A text with a character the code page
// lacks, or that is not UTF-8, is kept as its bytes. Returns the length.
int Utf8ToCodePage(std::string_view text, char* out, int capacity);

// How a byte is shown on the terminal: its glyph in UTF-8 (1 to 3 bytes). Control bytes give
// their picture glyphs, so no byte ever reaches the terminal as a control.
std::string_view GlyphOf(uint8_t byte);
// How a byte of text reaches a terminal that the console does not draw (a report file, the
// standard output): its glyph, but a line end (CR, LF or CR LF) as one LF, which the terminal's
// own output mode makes its newline. `lineEnd` carries a CR over to the next byte.
std::string_view ShownOnTerminal(uint8_t byte, LineEndFold& lineEnd);
// The code page's byte for a Unicode code point, or -1 when the code page lacks it. Control
// bytes are never the answer: their glyphs are for showing only.
int CodePointToByte(uint32_t codePoint);

// Decodes one UTF-8 sequence at the start of `bytes`. Returns its length and sets `codePoint`,
// or 0 when the bytes are not (yet) a complete, valid sequence.
int DecodeUtf8(std::string_view bytes, uint32_t& codePoint);
