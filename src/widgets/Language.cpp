// Installing translations and keeping the chosen language.

#include "widgets/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include "messages/MessageLanguage.h"

namespace vadrel {

namespace {

// Loads the translators for the interface language and stores the user's choice in QSettings.
// InstallTranslations owns two static translators, one for the program and one for Qt, and drops
// both before it loads new ones. SetChosenLanguage only stores its value; a language takes effect
// through InstallTranslations, where an empty string falls back to the locale.
QSettings UserSettings() { return QSettings(QStringLiteral("vadrel"), QStringLiteral("vadrel")); }

}  // namespace

// Keeps the part before the underscore: "et_EE" gives "et", while "C" has none and comes back
// whole.
QString DesktopLanguage() { return QLocale().name().section(QLatin1Char('_'), 0, 0); }

void InstallTranslations(const QString& language) {
    static QTranslator* program = nullptr;
    static QTranslator* qt = nullptr;
    // The pointers go back to null so that the early return for English below leaves nothing
    // dangling for the next call.
    for (QTranslator** t : {&program, &qt}) {
        if (*t) QCoreApplication::removeTranslator(*t);
        delete *t;
        *t = nullptr;
    }
    const QString lang = language.isEmpty() ? DesktopLanguage() : language;
    // The core's messages shown in the window follow its language.
    SetMessageLanguage(LanguageOfLocaleName(lang.toStdString()));
    if (lang.isEmpty() || lang == QLatin1String("en") || lang == QLatin1String("C")) return;
    program = new QTranslator;
    if (program->load(QStringLiteral(":/translations/vadrel_%1.qm").arg(lang))) {
        QCoreApplication::installTranslator(program);
    }
    // Qt's own translation where the system has one, else the program's.
    qt = new QTranslator;
    if (qt->load(QStringLiteral("qtbase_%1").arg(lang), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qt->load(QStringLiteral(":/translations/qt_%1.qm").arg(lang)))
        QCoreApplication::installTranslator(qt);
}

QString ChosenLanguage() { return UserSettings().value(QStringLiteral("Language")).toString(); }

void SetChosenLanguage(const QString& language) {
    QSettings s = UserSettings();
    s.setValue(QStringLiteral("Language"), language);
}

}  // namespace vadrel
