/*
 * Converts between code-page bytes and UTF-8 in both directions. SelectCodePage builds the shared
 * Tables, or the first lookup does so for the default page, and the conversions then read them.
 * Glyphs holds what a byte looks like and NativeCodePoints what the code page defines; they differ
 * for the control bytes and may differ for the two bytes of generated names. Views from GlyphOf
 * point into Tables, so selecting a page again changes what they show.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <cstring>

namespace {
struct Glyph {
  char Bytes[4];
  uint8_t Length;
};

// The pictures that the PC's text screen shows for the control bytes.
constexpr uint16_t ControlPictures[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr uint16_t DeletePicture = 0x2302;
// Generated names carry these bytes in both programs, whatever the code page says of them.
constexpr uint8_t GeneratedSmallOByte = 0x93;
constexpr uint16_t SmallODoubleAcute = 0x0151;
constexpr uint8_t GeneratedCapitalAByte = 0x8F;
constexpr uint16_t CapitalAAcute = 0x00C1;

// The run's code page and its tables, built at the first use.
struct TCodePageTables {
  CodePage Current = CodePage::Analyser852;
  bool Built = false;
  Glyph Glyphs[256];
  // The code point of each byte as the code page itself defines it (0 for the control bytes),
  // for the way back from typed text.
  uint32_t NativeCodePoints[256];
};
TCodePageTables Tables;

// Handles code points up to U+FFFF, which covers the picture constants. U+0151 takes the two-byte
// form: 0xC0 | 5 and 0x80 | 0x11 give C5 91.
Glyph EncodeUtf8(uint32_t codePoint) {
  Glyph glyph = {};
  if (codePoint < 0x80) {
    glyph.Bytes[0] = static_cast<char>(codePoint);
    glyph.Length = 1;
  } else if (codePoint < 0x800) {
    glyph.Bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
    glyph.Bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
    glyph.Length = 2;
  } else {
    glyph.Bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    glyph.Bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    glyph.Bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    glyph.Length = 3;
  }
  return glyph;
}

// The upper half as the C library's converter defines it; '?' where it gives nothing.
void FillUpperHalf(const char* iconvName) {
  iconv_t converter = iconv_open("UTF-8", iconvName);
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    // Set first, so that each failure below leaves '?' in place. A converter that did not open
    // still runs the whole loop for this reason.
    Tables.NativeCodePoints[byte] = '?';
    if (converter == reinterpret_cast<iconv_t>(-1)) continue;
    char in[1] = {static_cast<char>(byte)};
    char out[4] = {};
    char* inPointer = in;
    char* outPointer = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    // Puts the converter back in its initial state, so one byte's failure cannot affect the next.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1)) {
      continue;
    }
    uint32_t codePoint = 0;
    if (DecodeUtf8(std::string_view(out, sizeof out - outLeft), codePoint) > 0) {
      Tables.NativeCodePoints[byte] = codePoint;
    }
  }
  if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
}

void BuildTables() {
  for (int byte = 0; byte < 0x20; ++byte) Tables.NativeCodePoints[byte] = 0;
  for (int byte = 0x20; byte < 0x7F; ++byte)
    Tables.NativeCodePoints[byte] = static_cast<uint32_t>(byte);
  Tables.NativeCodePoints[0x7F] = 0;
  FillUpperHalf(Tables.Current == CodePage::Generator437 ? "IBM437" : "IBM852");

  for (int byte = 0; byte < 256; ++byte)
    Tables.Glyphs[byte] = EncodeUtf8(Tables.NativeCodePoints[byte]);
  // The pictures must come after the loop above, which gave the control bytes a NUL glyph from
  // their code point 0.
  for (int byte = 0; byte < 0x20; ++byte) Tables.Glyphs[byte] = EncodeUtf8(ControlPictures[byte]);
  Tables.Glyphs[0x7F] = EncodeUtf8(DeletePicture);
  // Only the glyphs change here; NativeCodePoints keeps the page's own meaning, which FindByte
  // searches first.
  Tables.Glyphs[GeneratedSmallOByte] = EncodeUtf8(SmallODoubleAcute);
  Tables.Glyphs[GeneratedCapitalAByte] = EncodeUtf8(CapitalAAcute);
  Tables.Built = true;
}

void EnsureTables() {
  if (!Tables.Built) BuildTables();
}

// The byte shown with this glyph: the code page's own byte first, then the two bytes that
// generated names carry.
int FindByte(uint32_t codePoint) {
  // Zero marks bytes with no way back; without this test it would match 0x7F.
  if (codePoint == 0) return -1;
  // The upward search finds the real '?' at 0x3F before any upper byte filled with '?'.
  for (int byte = 0x20; byte < 256; ++byte) {
    if (Tables.NativeCodePoints[byte] == codePoint) return byte;
  }
  // IBM852 has this letter at 0x8B, found above; IBM437 lacks it, so there it becomes 0x93.
  if (codePoint == SmallODoubleAcute) return GeneratedSmallOByte;
  if (codePoint == CapitalAAcute) return GeneratedCapitalAByte;
  return -1;
}
}  // namespace

void SelectCodePage(CodePage codePage) {
  Tables.Current = codePage;
  // Built at once, because EnsureTables would keep an earlier page's tables.
  BuildTables();
}

std::string_view GlyphOf(uint8_t byte) {
  EnsureTables();
  return std::string_view(Tables.Glyphs[byte].Bytes, Tables.Glyphs[byte].Length);
}

std::string_view ShownOnTerminal(uint8_t byte, LineEndFold& lineEnd) {
  // The second half of a line end shows nothing, so a pair gives one newline.
  if (lineEnd.IsSecondHalf(byte)) return {};
  return LineEndFold::EndsLine(byte) ? std::string_view("\n") : GlyphOf(byte);
}

int CodePointToByte(uint32_t codePoint) {
  EnsureTables();
  return FindByte(codePoint);
}

// Returns the bytes used, 1 to 4, or 0 for empty, cut-off or malformed input, leaving codePoint
// untouched. C5 91 gives 5 from the lead, then 5 << 6 | 0x11 = 0x151.
int DecodeUtf8(std::string_view bytes, uint32_t& codePoint) {
  if (bytes.empty()) return 0;
  auto lead = static_cast<uint8_t>(bytes[0]);
  int length = 0;
  uint32_t value = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  if (static_cast<int>(bytes.size()) < length) return 0;
  for (int i = 1; i < length; ++i) {
    auto next = static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3Fu);
  }
  // Indexed by length: a value below its entry was written longer than needed, as E0 80 80 is for
  // 0. Surrogates and values past U+10FFFF are refused too.
  constexpr uint32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < Smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  codePoint = value;
  return length;
}

int CodePageToUtf8(std::string_view text, char* out, int capacity) {
  EnsureTables();
  int length = 0;
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    // Control bytes of a name go to the system as they are; only letters need converting.
    Glyph glyph = byte < 0x80 ? Glyph{{c}, 1} : Tables.Glyphs[byte];
    // Stops between characters: with one byte left, a two-byte letter is left out whole.
    if (length + glyph.Length > capacity) break;
    std::memcpy(out + length, glyph.Bytes, glyph.Length);
    length += glyph.Length;
  }
  return length;
}

int Utf8ToCodePage(std::string_view text, char* out, int capacity) {
  EnsureTables();
  int length = 0;
  size_t position = 0;
  while (position < text.size() && length < capacity) {
    uint32_t codePoint = 0;
    int step = DecodeUtf8(text.substr(position), codePoint);
    // A one-byte step is ASCII and is copied as it is, control bytes included, which FindByte
    // would refuse.
    int byte = step == 1 ? static_cast<uint8_t>(text[position]) : FindByte(codePoint);
    if (step == 0 || byte < 0) {
      // One character that cannot be converted gives up the whole conversion: the original bytes
      // replace what was already written, cut at capacity. The result is thus not a mix of
      // converted and raw text.
      length = static_cast<int>(text.size()) < capacity ? static_cast<int>(text.size()) : capacity;
      std::memcpy(out, text.data(), static_cast<size_t>(length));
      return length;
    }
    out[length++] = static_cast<char>(byte);
    position += static_cast<size_t>(step);
  }
  return length;
}
