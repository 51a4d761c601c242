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

bool IsFemale = false;

namespace {
constexpr auto WifeSuffix = InCodePage437("né");
constexpr auto WifeSuffixAndBlank = InCodePage437("né ");

constexpr uint16_t FamilyRows = 55;
constexpr uint16_t WomensRows = LastWomansRow;
constexpr uint16_t MensRows = 58 - LastWomansRow;
constexpr uint16_t AllGivenRows = 58;

// Rows are short: a fixed block carries any of them in one load and store, and the length
// decides what counts. Near the capacity the exact copy takes over.
constexpr int RowBlock = 16;
[[gnu::always_inline]] inline void AppendRow(BoundedText<40>& name, const BoundedText<40>& row) {
  if (row.Length <= RowBlock && name.Length + RowBlock <= 40) [[likely]] {
    std::memcpy(name.Bytes + name.Length, row.Bytes, RowBlock);
    name.Length = static_cast<uint8_t>(name.Length + row.Length);
  } else {
    name.Append(row.View());
  }
}

[[gnu::always_inline]] inline void AppendBlank(BoundedText<40>& name) {
  if (name.Length < 40) [[likely]]
    name.Bytes[name.Length++] = ' ';
}

// Each shape's draws are taken from the state the name starts from, the `Drawn` draws before
// them counted, and the state after its last is stored back once.
// Nagyné Farkas Anna: her own family name and a woman's given name follow his family name.
template <int Drawn>
void AppendOwnName(BoundedText<40>& name, uint32_t state) {
  int familyRow = IntOfState(StateAfter<Drawn + 1>(state), FamilyRows) + 1;
  int givenRow = IntOfState(StateAfter<Drawn + 2>(state), WomensRows) + 1;
  RandomState = StateAfter<Drawn + 2>(state);
  name.Append(WifeSuffixAndBlank.View());
  AppendRow(name, FamilyNames[familyRow]);
  AppendBlank(name);
  AppendRow(name, GivenNames[givenRow]);
}

// Nagy Ferencné: a man's given name with the suffix.
template <int Drawn>
void AppendHusbandsName(BoundedText<40>& name, uint32_t state) {
  int givenRow = IntOfState(StateAfter<Drawn + 1>(state), MensRows) + LastWomansRow + 1;
  RandomState = StateAfter<Drawn + 1>(state);
  AppendBlank(name);
  AppendRow(name, GivenNames[givenRow]);
  name.Append(WifeSuffix.View());
}

template <int Drawn>
void AppendPlainName(BoundedText<40>& name, uint32_t state) {
  int givenRow = IntOfState(StateAfter<Drawn + 1>(state), AllGivenRows) + 1;
  RandomState = StateAfter<Drawn + 1>(state);
  IsFemale = givenRow <= LastWomansRow;
  AppendBlank(name);
  AppendRow(name, GivenNames[givenRow]);
}
}  // namespace

bool IsMarriedDraw(double fraction) {
  return fraction < 0.14;
}
bool IsOwnNameDraw(double fraction) {
  return fraction < 0.2;
}

void RandomName(BoundedText<40>& name) {
  uint32_t state = RandomState;
  name.Length = 0;
  AppendRow(name, FamilyNames[IntOfState(StateAfter<1>(state), FamilyRows) + 1]);
  if (IsMarriedDraw(FractionOfState(StateAfter<2>(state)))) {
    IsFemale = true;
    if (IsOwnNameDraw(FractionOfState(StateAfter<3>(state)))) {
      AppendOwnName<3>(name, state);
    } else {
      AppendHusbandsName<3>(name, state);
    }
  } else {
    AppendPlainName<2>(name, state);
  }
}
