// The core's messages (exchange, merge) shown in the interface's language.
#pragma once

#include <QString>
#include <string>

namespace vadrel {

// A message of the exchange or the merge (Windows-1252 bytes, its lines in
// the program's Estonian) as the interface shows it: the Estonian texts as
// they are in the Estonian interface, in English in the English one (the
// core's message language, which the interface's language sets). Lines
// it does not know (file names, reasons) are shown as they are.
QString ShownSystemText(const std::string& message);

}  // namespace vadrel
