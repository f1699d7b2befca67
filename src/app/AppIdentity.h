// The program's identity on the desktop: its menu entry and window icon.
#pragma once

namespace vadrel {

// Ties the running program to its installed menu entry and gives its
// windows the program's icon (built into the program, so that it shows in
// a task bar whether or not the program is installed). Call after the
// application object exists.
void IdentifyApplication();

}  // namespace vadrel
