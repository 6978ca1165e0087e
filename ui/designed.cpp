/*
 * Scales designed distances from 96 pixels per inch to the screen's, and turns a form's row into
 * its window's creation arguments. ScaledDesign copies a row and scales its place, size, column
 * widths and grid defaults, but leaves kUnset sizes unset. RowArgs reads such a scaled row and
 * fills an unset width or height by scaling the kind's default size itself.
 */
#include "ui/designed.h"

#include "ui/graphics.h"

namespace ui {

// MulDiv rounds the result: 75 at 120 pixels per inch is 93.75, which becomes 94.
int ScaleDesigned(int value, int pixelsPerInch) { return MulDiv(value, pixelsPerInch, 96); }

int Scaled(int value) { return ScaleDesigned(value, ScreenPixelsPerInch()); }

DesignedValues ScaledDesign(const DesignedValues& design) {
    DesignedValues scaled = design;
    auto scale = [](auto& value) {
        // kUnset is skipped so the marker is not scaled into an ordinary negative size.
        if (const int designed = value; designed != DesignedValues::kUnset) value = Scaled(designed);
    };
    scale(scaled.Left);
    scale(scaled.Top);
    scale(scaled.Width);
    scale(scaled.Height);
    for (ListColumn& column : scaled.Columns) scale(column.Width);
    scale(scaled.DefaultColWidth);
    scale(scaled.DefaultRowHeight);
    return scaled;
}

ControlArgs RowArgs(HWND parent, const DesignedValues& design, SIZE defaultSize, bool tabStop, DWORD style,
                    DWORD exStyle) {
    ControlArgs args;
    args.Parent = parent;
    args.Left = design.Left;
    args.Top = design.Top;
    args.Width = design.Width != DesignedValues::kUnset ? int{design.Width} : Scaled(defaultSize.cx);
    args.Height = design.Height != DesignedValues::kUnset ? int{design.Height} : Scaled(defaultSize.cy);
    args.Style = WS_CHILD | WS_CLIPSIBLINGS | style | (design.Visible ? WS_VISIBLE : 0);
    if (design.TabStop.value_or(tabStop)) args.Style |= WS_TABSTOP;
    if (!design.Enabled) args.Style |= WS_DISABLED;
    args.ExStyle = exStyle;
    args.Text = design.Text;
    return args;
}

}  // namespace ui
