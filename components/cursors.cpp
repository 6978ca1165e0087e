// The components' two cursors, kept in the program's resources (resources/components.rc), become
// screen cursors kHandCursor and kDragCursor before the program's main code runs.
#include "ui/cursors.h"

namespace {

const bool kRegistered = [] {
    HINSTANCE module = GetModuleHandleA(nullptr);
    ui::SetScreenCursor(ui::kHandCursor, LoadCursorA(module, "UI_HANDCUR"));
    ui::SetScreenCursor(ui::kDragCursor, LoadCursorA(module, "UI_DRAGCUR"));
    return true;
}();

}  // namespace
