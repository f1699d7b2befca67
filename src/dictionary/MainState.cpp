#include "dictionary/MainState.h"

#include "collation/Profiles.h"

namespace vadrel {

MainState::MainState() {
    ApplyDesignedProperties(srt1);
    InstallProfile(srt1, Profile(1));
}

}  // namespace vadrel
