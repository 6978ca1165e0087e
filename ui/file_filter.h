#pragma once
// A file dialog's filter as our forms write it ("Programs (*.exe)|*.exe|All Files (*.*)|*.*":
// pairs of a description and its patterns, all split by "|") in the system's form: each part
// ended by a NUL, the whole ended by a second NUL. Windows-free.
#include <string>
#include <string_view>

namespace ui {

// A last description without patterns is left out; an empty filter gives an empty text (no
// filter at all).
std::string SystemFileFilter(std::string_view filter);

}  // namespace ui
