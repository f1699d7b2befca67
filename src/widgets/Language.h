// The interface's language: installing the translations of the program and of
// Qt, and the user's choice of language kept between runs.
#pragma once

#include <QString>

namespace vadrel {

// The interface's language: "et" (Estonian) or "en" (English, the texts of
// the program's source). Empty means the desktop's, from the locale.
// Installs the program's translation and Qt's own (its dialogs' buttons and
// captions) where the system has one; a language without a translation
// leaves the English texts. Replaces whatever was installed before; call it
// before the windows are made.
void InstallTranslations(const QString& language);

// The language named by the locale, as InstallTranslations takes it.
QString DesktopLanguage();

// Where the user's choice is kept between runs (the desktop's settings,
// key "Language"; empty: the desktop's).
QString ChosenLanguage();
void SetChosenLanguage(const QString& language);

}  // namespace vadrel
