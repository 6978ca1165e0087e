#include "components/cursors.h"

#include <map>

namespace {

std::map<int, HCURSOR>& Table() {
    static std::map<int, HCURSOR> table;
    return table;
}

// Registers the two cursors before the program's main code runs.
const bool registered = [] {
    HINSTANCE module = GetModuleHandleA(nullptr);
    SetScreenCursor(crHandCursor, LoadCursorA(module, "UI_HANDCUR"));
    SetScreenCursor(crDragCursor, LoadCursorA(module, "UI_DRAGCUR"));
    return true;
}();

}  // namespace

HCURSOR ScreenCursor(int id) {
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : it->second;
}

void SetScreenCursor(int id, HCURSOR cursor) { Table()[id] = cursor; }
