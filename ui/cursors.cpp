#include "ui/cursors.h"

#include <map>

namespace ui {

namespace {

// Filled before the program's main code runs, read afterwards: the main thread's only.
std::map<int, HCURSOR>& Table() {
    static std::map<int, HCURSOR> table;
    return table;
}

}  // namespace

HCURSOR ScreenCursor(int id) {
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : it->second;
}

void SetScreenCursor(int id, HCURSOR cursor) { Table()[id] = cursor; }

HCURSOR HandCursor() {
    static const HCURSOR system = LoadCursor(nullptr, IDC_HAND);
    return system ? system : ScreenCursor(kHandCursor);
}

}  // namespace ui
