#pragma once
// A font description: face name, size in points, text colour and styles.
// Windows-free, so that text layout can work with it; the system font object behind it comes
// from ui/graphics.h.
#include <functional>
#include <string>

#include "ui/color.h"

namespace ui {

enum FontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using FontStyles = unsigned;

struct FontData {
    std::string Name = "MS Sans Serif";
    int Size = 8;  // points
    ui::Color Color = clWindowText;
    FontStyles Style = 0;

    bool operator==(const FontData&) const = default;
};

class Font {
public:
    Font() = default;
    explicit Font(FontData data) : data_(std::move(data)) {}
    // A copy takes the description, not the change handler.
    Font(const Font& other) : data_(other.data_) {}
    Font& operator=(const Font&) = delete;

    const FontData& Data() const { return data_; }
    const std::string& Name() const { return data_.Name; }
    int Size() const { return data_.Size; }
    ui::Color Color() const { return data_.Color; }
    FontStyles Style() const { return data_.Style; }

    void SetName(const std::string& name);
    void SetSize(int size);
    void SetColor(ui::Color color);
    void SetStyle(FontStyles style);
    // Takes every part of another description; one change event when anything differs.
    void Assign(const FontData& data);
    void Assign(const Font& other) { Assign(other.data_); }

    // Fired after every change of the description.
    std::function<void()> OnChange;

private:
    void Changed();

    FontData data_;
};

}  // namespace ui
