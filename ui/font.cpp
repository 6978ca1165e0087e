/*
 * Each setter copies the description, changes one part and hands the copy to Assign, so every
 * change goes through Assign's equality check before OnChange runs.
 */
#include "ui/font.h"

namespace ui {

void Font::SetName(const std::string& name) {
    FontData d = data_;
    d.Name = name;
    Assign(d);
}

void Font::SetSize(int size) {
    FontData d = data_;
    d.Size = size;
    Assign(d);
}

void Font::SetColor(ui::Color color) {
    FontData d = data_;
    d.Color = color;
    Assign(d);
}

void Font::SetStyle(FontStyles style) {
    FontData d = data_;
    d.Style = style;
    Assign(d);
}

void Font::Assign(const FontData& data) {
    // Setting a value equal to the current one fires no change.
    if (data == data_) return;
    data_ = data;
    Changed();
}

void Font::Changed() {
    if (OnChange) OnChange();
}

}  // namespace ui
