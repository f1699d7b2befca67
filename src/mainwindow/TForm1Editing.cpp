#include "mainwindow/TForm1.h"

namespace vadrel {

// In-place editing, undo and the rows' pop-up commands: the change handlers
// of the row edits, the Edit menu items "on", "off", "undo", "insert record",
// "delete record", and the pop-up items before "Google". The start leaves
// them unconnected; the rows are read-only while edit mode is off.
void TForm1::SetupEditing() {}

}  // namespace vadrel
