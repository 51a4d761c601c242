// The analyser's texts as its report file and its screen with no terminal receive them (code
// page 852), for the runs that compare them.
#pragma once

#include <string>
#include <string_view>

namespace Report {
constexpr std::string_view CountPrompt = "Tanul\xA2k sz\xA0ma:";
constexpr std::string_view NamePrompt = " Neve:";
constexpr std::string_view IdPrompt = "Szem\x82lyi sz\xA0ma:";
constexpr std::string_view Notice = "Fut\xA0si hiba t\x94rt\x82nt!";
constexpr std::string_view FallbackBox =
    "Nem tudom az input file-t megnyitni, konzolr\xA2l olvasok...";
std::string TitleLine();           // "Iskolai adatbázis" after its blanks, CR LF
std::string StudentLine(int row);  // the running number line before a student's answers
}  // namespace Report
