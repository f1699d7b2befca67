// File names between Qt and the core, as the file system's own bytes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace vadrel {

// File names travel as the file system's own bytes; only dictionary text is
// Windows-1252.
inline std::string ToPath(const QString& name) { return QFile::encodeName(name).toStdString(); }
inline QString FromPath(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }

}  // namespace vadrel
