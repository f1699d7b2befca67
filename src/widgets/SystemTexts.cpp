#include "widgets/SystemTexts.h"

#include <QCoreApplication>
#include <QStringList>
#include <iterator>

#include "widgets/Cp1252.h"

namespace vadrel {

namespace {

// The Estonian texts the core writes and the English they are translated
// from; the Estonian translation gives each back word for word.
struct Known {
    const char* estonian;  // as the core writes it, UTF-8 here
    const char* english;
};

const Known kWholeLines[] = {
    {"Uuendus \xC3\xA4pardus - ei saa \xC3\xBC" "hendust serveriga.",
     QT_TRANSLATE_NOOP("SystemTexts", "Update failed - cannot connect to the server.")},
    {"Uuendus \xC3\xA4pardus - ei saanud saata.", QT_TRANSLATE_NOOP("SystemTexts", "Update failed - could not send.")},
    {"Uuendus \xC3\xA4pardus - uuendusi ei saa sellesse s\xC3\xB5nastikku liita.",
     QT_TRANSLATE_NOOP("SystemTexts", "Update failed - updates cannot be merged into this dictionary.")},
    {"Uuendusi ei leitud", QT_TRANSLATE_NOOP("SystemTexts", "No updates found")},
    {"\xC3\x9Chendus katkes", QT_TRANSLATE_NOOP("SystemTexts", "Connection lost")},
    {"Uuendusi pole. Teie s\xC3\xB5nastik on nii v\xC3\xA4rske kui olla saab!",
     QT_TRANSLATE_NOOP("SystemTexts", "No updates. Your dictionary is as fresh as it can be!")},
    {"Statistika: ", QT_TRANSLATE_NOOP("SystemTexts", "Statistics: ")},
};

// Lines of the merge's statistics: a label, " : " and a count.
const Known kCounts[] = {
    {"loetud : ", QT_TRANSLATE_NOOP("SystemTexts", "read : %1")},
    {"p\xC3\xA4ris uusi : ", QT_TRANSLATE_NOOP("SystemTexts", "new : %1")},
    {"kattus : ", QT_TRANSLATE_NOOP("SystemTexts", "already there : %1")},
    {"muutus : ", QT_TRANSLATE_NOOP("SystemTexts", "changed : %1")},
};

QString Translated(const char* english) { return QCoreApplication::translate("SystemTexts", english); }

QString ShownLine(const QString& line) {
    for (const Known& k : kWholeLines)
        if (line == QString::fromUtf8(k.estonian)) return Translated(k.english);
    for (const Known& k : kCounts) {
        const QString label = QString::fromUtf8(k.estonian);
        if (!line.startsWith(label)) continue;
        bool number = false;
        const QString count = line.mid(label.size());
        count.toLongLong(&number);
        if (number) return Translated(k.english).arg(count);
    }
    return line;
}

}  // namespace

QString ShownSystemText(const std::string& message) {
    const QString text = Cp1252ToQString(message);
    // Lines end in CR LF or LF; each keeps its end.
    QString shown;
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0) end = text.size();
        qsizetype lineEnd = end;
        if (lineEnd > from && text[lineEnd - 1] == QLatin1Char('\r')) --lineEnd;
        shown += ShownLine(text.mid(from, lineEnd - from));
        shown += text.mid(lineEnd, end - lineEnd + (end < text.size() ? 1 : 0));
        from = end + 1;
    }
    return shown;
}

}  // namespace vadrel
