// A fresh dictionary state with the designed collation.

#include "dictionary/MainState.h"

#include "collation/Profiles.h"

namespace vadrel {

MainState::MainState() {
    ApplyDesignedProperties(entries);
    InstallProfile(entries, Profile(1));
}

}  // namespace vadrel
