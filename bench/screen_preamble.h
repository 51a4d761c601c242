// The generator's screen up to its list, as it shows it with no terminal for the answers
// "adat" and COUNT, written through stdio: the bench writers of its bytes share it.
#pragma once

#include <cstdio>
#include <string_view>

#include "schoolgen/generator_text.h"

namespace screen_preamble_detail {
constexpr auto Title = InCodePage437("Iskolai adatbázis generálás");
constexpr auto Notice = InCodePage437(
    "\r\nTudnivalók a generált file-ról:\r\n\r\n"
    "  A file Név+Szem.szám (TElem) adatkettősökből áll.\r\n"
    "  E 2 adat szerepel majd a generált TEXT-ben, soronként 1 adattal.\r\n"
    "  Azaz 1 elem adatai 2 sorban.\r\n"
    "  Az első sorban az elemek száma.\r\n");
constexpr auto ParameterTitle =
    InCodePage437("Iskolai adatbázis-file generálása -- Alap-paraméterek");
constexpr auto CountPrompt = InCodePage437("Elemszám:");

}  // namespace screen_preamble_detail

// The typed replies are echoed.
inline void WritePreamble(FILE* screen, const char* count) {
  using namespace screen_preamble_detail;
  auto Put = [screen](std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), screen);
  };
  std::fprintf(screen, "%*s%.*s\r\n", 26, "", static_cast<int>(Title.Length), Title.Bytes);
  Put(Notice.View());
  std::fprintf(screen, "%40s\r\n", "");
  std::fprintf(screen, "%*s%.*s\r\n", 26, "", static_cast<int>(Title.Length), Title.Bytes);
  std::fprintf(screen, "%*s%.*s\r\n", 13, "", static_cast<int>(ParameterTitle.Length),
               ParameterTitle.Bytes);
  Put("Alapadat file neve (*.dat):adat\r\n");
  Put(CountPrompt.View());
  std::fprintf(screen, "%s\r\n", count);
}
