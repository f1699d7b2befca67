// A dictionary's settings file (its .ini): the fonts, language names,
// bookmark, menu ticks and web lookups that belong to one dictionary, read into
// and written from the dictionary in memory.
#pragma once

#include "dictionary/MainState.h"

namespace vadrel {

// The address a "WWW" line without "=" opens: an online dictionary page.
inline constexpr const char* kDefaultLookupUrl = "http://www.eki.ee/dict/ies/";

// The font sizes (points) the settings file may set for the rows.
inline constexpr int kSmallestFontSize = 4;
inline constexpr int kLargestFontSize = 96;

// Reads SettingsFile into the state: Dicver, UpdatePolicy, BookmarkIndex
// (pushed onto Bookmarks), the three ticks, language names and fonts, and
// WebNames/WebUrls (replacing those of the file loaded before), and for a
// wide dictionary its languages ([Source] and [Destination] Language=, BCP
// 47; the entries reordered when the source differs). The window
// applies the ticks, fonts and lookup items afterwards.
void LoadSettingsValues(MainState& s);

// Writes the state's settings into SettingsFile, keeping whatever else the
// file holds; BookmarkIndex becomes the row of the newest bookmark as the
// list stands now (0 when none). A wide dictionary's languages are written
// too; a classic dictionary's file gets no such key.
// Throws IoError (also for an empty SettingsFile).
void SaveSettingsValues(MainState& s);

}  // namespace vadrel
