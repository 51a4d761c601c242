/*
 * Joins rows of the name tables into the text of a drawn name. PutNamePieces empties the target,
 * appends the family row and then, by the draw's shape, blanks, wife suffixes and further rows in
 * reading order. The rows are already fixed in the NameDraw, so no random state is read or stepped
 * here and the same draw gives the same text each time.
 */
#include "schoolgen/names.h"

#include <cstring>

#include "schoolgen/generator_text.h"
#include "schoolgen/random.h"

// clang-format off
const TNameTable55 FamilyNames = {{
    NameRow("Nagy"),     NameRow("Kovács"),   NameRow("Tóth"),     NameRow("Szabó"),
    NameRow("Horváth"),  NameRow("Lukács"),   NameRow("Varga"),    NameRow("Lázár"),
    NameRow("Kiss"),     NameRow("Molnár"),   NameRow("Németh"),   NameRow("Papp"),
    NameRow("Juhász"),   NameRow("Fekete"),   NameRow("Mészáros"), NameRow("Kormos"),
    NameRow("Farkas"),   NameRow("Oláh"),     NameRow("Simon"),    NameRow("Rácz"),
    NameRow("Barna"),    NameRow("Fehér"),    NameRow("Balázs"),   NameRow("Balogh"),
    NameRow("Török"),    NameRow("Pintér"),   NameRow("Bognár"),   NameRow("Soós"),
    NameRow("Vörös"),    NameRow("Sipos"),    NameRow("Fodor"),    NameRow("Orbán"),
    NameRow("Gál"),      NameRow("Boros"),    NameRow("Bodnár"),   NameRow("Jakab"),
    NameRow("Farkas"),   NameRow("Vass"),     NameRow("Deák"),     NameRow("Pásztor"),
    NameRow("Halász"),   NameRow("Dudás"),    NameRow("Magyar"),   NameRow("Szekeres"),
    NameRow("Sárközi"),  NameRow("Ferenczi"), NameRow("Major"),    NameRow("Kun"),
    NameRow("Katona"),   NameRow("Bárány"),   NameRow("Ödön"),     NameRow("Tök"),
    NameRow("Szilágyi"), NameRow("Áron"),     NameRow("Ákos"),
}};

// The order of the rows carries meaning: row 20, the second Katalin, is the last woman's name and
// row 21, Dezső, the first man's. A row added or moved across that border needs LastWomansRow and
// the row counts to follow. József stands in four rows, so a husband's name draws it 4 times in
// 38.
const TNameTable58 GivenNames = {{
    NameRow("Ágota"),   NameRow("Erika"),   NameRow("Júlia"),    NameRow("Andrea"),
    NameRow("Enikő"),   NameRow("Éva"),     NameRow("Zsuzsanna"), NameRow("Margit"),
    NameRow("Ágnes"),   NameRow("Nóra"),    NameRow("Anna"),     NameRow("Katalin"),
    NameRow("Gabriella"), NameRow("Irma"),  NameRow("Anikó"),    NameRow("Ágnes"),
    NameRow("Kamilla"), NameRow("Éva"),     NameRow("Tünde"),    NameRow("Katalin"),
    NameRow("Dezső"),   NameRow("Sándor"),  NameRow("Gyula"),    NameRow("Károly"),
    NameRow("Ernő"),    NameRow("Elemér"),  NameRow("Gábor"),    NameRow("Ferenc"),
    NameRow("József"),  NameRow("István"),  NameRow("Aladár"),   NameRow("Gábor"),
    NameRow("Gyula"),   NameRow("Emil"),    NameRow("Miklós"),   NameRow("József"),
    NameRow("Lajos"),   NameRow("Gyula"),   NameRow("József"),   NameRow("Endre"),
    NameRow("Ferenc"),  NameRow("György"),  NameRow("Attila"),   NameRow("Pál"),
    NameRow("Antal"),   NameRow("Ottó"),    NameRow("János"),    NameRow("Sándor"),
    NameRow("Lajos"),   NameRow("László"),  NameRow("István"),   NameRow("Kálmán"),
    NameRow("Béla"),    NameRow("József"),  NameRow("Ferenc"),   NameRow("Ödön"),
    NameRow("Áron"),    NameRow("Ákos"),
}};
// clang-format on

namespace {
constexpr auto WifeSuffix = InCodePage437("né");
// The blank belongs to the suffix here because her own family name follows it.
constexpr auto WifeSuffixAndBlank = InCodePage437("né ");

// Rows are short: a fixed block carries any of them in one load and store, and the length
// decides what counts. Near the capacity the exact copy takes over.
constexpr int RowBlock = 16;
void AppendRow(BoundedText<40>& name, const BoundedText<40>& row) {
  if (row.Length <= RowBlock && name.Length + RowBlock <= 40) [[likely]] {
    std::memcpy(name.Bytes + name.Length, row.Bytes, RowBlock);
    // Only the row's own length is added, so leftover bytes of the block lie past the end and the
    // next piece overwrites them. After "Nagy " a block for "Ferenc" fills bytes 5 to 20, the
    // length becomes 11, and "né" goes in at byte 11.
    name.Length = static_cast<uint8_t>(name.Length + row.Length);
  } else {
    name.Append(row.View());
  }
}

void AppendBlank(BoundedText<40>& name) {
  if (name.Length < 40) name.Bytes[name.Length++] = ' ';
}
}  // namespace

void PutNamePieces(const NameDraw& draw, BoundedText<40>& name) {
  name.Length = 0;
  AppendRow(name, FamilyNames[draw.Family]);
  switch (draw.Shape) {
    case NameShape::Plain:
      AppendBlank(name);
      AppendRow(name, GivenNames[draw.Given]);
      break;
    case NameShape::Husbands:  // Nagy Ferencné
      AppendBlank(name);
      AppendRow(name, GivenNames[draw.Given]);
      name.Append(WifeSuffix.View());
      break;
    case NameShape::OwnName:  // Nagyné Farkas Anna
      name.Append(WifeSuffixAndBlank.View());
      // The longest names stay within 40 bytes: Szilágyiné Szilágyi Zsuzsanna takes 8 + 3 + 8 + 1
      // + 9 = 29.
      AppendRow(name, FamilyNames[draw.OwnFamily]);
      AppendBlank(name);
      AppendRow(name, GivenNames[draw.Given]);
      break;
  }
}
