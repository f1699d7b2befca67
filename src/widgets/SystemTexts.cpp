// The core's messages in the interface's language.

#include "widgets/SystemTexts.h"

#include "messages/ExchangeTexts.h"
#include "widgets/Cp1252.h"

namespace vadrel {

QString ShownSystemText(const std::string& message) { return Cp1252ToQString(ShownExchangeText(message)); }

}  // namespace vadrel
