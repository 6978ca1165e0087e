#pragma once
// A canvas with fixed, simple metrics for layout tests and the fuzz run: every character is 6
// pixels wide (a blank 3), text is size + 5 pixels high, images are 16 x 16. It writes down what
// is drawn.
#include <string>
#include <string_view>
#include <vector>

#include "components/console_layout.h"

class FixedCanvas : public ConsoleCanvas {
public:
    struct Text {
        Rect Bounds;
        int X, Y;
        std::string Value;
        ui::FontData Font;
        ui::Color Brush;
    };
    struct Image {
        int X, Y, Index;
        ui::Color Background;
    };
    struct Line {
        int X1, X2, Y;
    };

    bool Images = true;
    std::vector<Text> Texts;
    std::vector<Rect> Fills;
    std::vector<Image> Drawn;
    std::vector<Line> Lines;
    ui::Color ImageBk = ui::clNone;

    int TextWidth(std::string_view text) override {
        int w = 0;
        for (char c : text) w += c == ' ' ? 3 : 6;
        return w;
    }
    int TextHeight(std::string_view) override {
        int size = Font.Size;
        if (size < 1) size = 1;
        if (size > 1000) size = 1000;
        return size + 5;
    }
    void FillRect(const Rect& r) override { Fills.push_back(r); }
    void TextRect(const Rect& r, int x, int y, std::string_view text) override {
        Texts.push_back({r, x, y, std::string(text), Font, BrushColor});
    }
    void HorizontalLine(int x1, int x2, int y) override { Lines.push_back({x1, x2, y}); }
    bool HasImages() const override { return Images; }
    int ImageWidth() const override { return 16; }
    int ImageHeight() const override { return 16; }
    void SetImageBkColor(ui::Color color) override { ImageBk = color; }
    void DrawImage(int x, int y, int index) override { Drawn.push_back({x, y, index, ImageBk}); }
    void Reset() {
        Texts.clear();
        Fills.clear();
        Drawn.clear();
        Lines.clear();
    }
};
