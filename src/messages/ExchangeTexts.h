#pragma once

#include <string>
#include <string_view>

namespace vadrel {

// The Estonian messages of the update exchange and the merge (Windows-1252),
// the program's own texts word for word: the Estonian interface and an
// Estonian locale show them as they are, the English ones in English.
inline constexpr const char* kExchangeNoConnection = "Uuendus \xE4pardus - ei saa \xFChendust serveriga.";
inline constexpr const char* kExchangeNotSent = "Uuendus \xE4pardus - ei saanud saata.";
inline constexpr const char* kExchangeNotMergeable =
    "Uuendus \xE4pardus - uuendusi ei saa sellesse s\xF5nastikku liita.";
inline constexpr const char* kExchangeNoListing = "Uuendusi ei leitud";
inline constexpr const char* kExchangeBroken = "\xDChendus katkes";
inline constexpr const char* kExchangeUpToDate = "Uuendusi pole. Teie s\xF5nastik on nii v\xE4rske kui olla saab!";
inline constexpr const char* kStatisticsHeading = "Statistika: ";
// The merge's counts: a label, then the number.
inline constexpr const char* kStatisticsRead = "loetud : ";
inline constexpr const char* kStatisticsNew = "p\xE4ris uusi : ";
inline constexpr const char* kStatisticsCovered = "kattus : ";
inline constexpr const char* kStatisticsChanged = "muutus : ";

// A message of the exchange or the merge (Windows-1252, lines ending in
// CR LF or LF) in the current message language: as it is in Estonian; in
// English each of the lines above in English. Other lines (file names,
// reasons) are kept as they are, and so is every line end.
std::string ShownExchangeText(std::string_view cp1252);

}  // namespace vadrel
