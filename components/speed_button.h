#pragma once
// A push button that draws itself entirely: a glyph of up to five pictures (one per drawing
// state) and an optional caption, a raised or sunken frame, an optional flat look that shows the
// frame only under the mouse, groups in which one button stays down, an optional drop-down menu
// with a small arrow mark, and an optional timer that clicks again while the button is held.
// A press clicks on its release, and only when the mouse is released over the button.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "components/button_glyph.h"
#include "components/speed_button_layout.h"
#include "ui/control.h"
#include "ui/designed.h"
#include "ui/unique_handle.h"

namespace ui {
class Canvas;
class PopupMenu;
class Timer;
}  // namespace ui

class TSpeedButton : public ui::Control {
public:
    TSpeedButton();
    explicit TSpeedButton(HWND parent, int left = 0, int top = 0, int width = 25, int height = 25);
    ~TSpeedButton() override;

    void MakeWindow(HWND parent, const ui::DesignedValues& design) override;
    // The row's Text is the caption, its Picture the glyph (a picture it names that cannot be
    // loaded: std::runtime_error); Flat and Transparent as the row says.
    void ApplyDesign(const ui::DesignedValues& design) override;

    // The window's text; the character after a single "&" is its accelerator.
    std::string Caption() const;
    void SetCaption(const std::string& caption);

    // The button's own copy of its glyph bitmap (see TButtonGlyph::SetGlyph).
    HBITMAP Glyph() const { return glyph_.Glyph(); }
    void SetGlyph(HBITMAP bitmap);
    int NumGlyphs() const { return glyph_.NumGlyphs(); }
    void SetNumGlyphs(int value);

    TAlignment Alignment() const { return glyph_.Alignment; }
    void SetAlignment(TAlignment value);
    bool WordWrap() const { return glyph_.WordWrap; }
    void SetWordWrap(bool value);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout value);
    // Pixels from the edge to the glyph; -1 centres. Values below -1 are refused.
    int Margin() const { return margin_; }
    void SetMargin(int value);
    // Pixels between glyph and caption; -1 spreads them evenly.
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    TButtonStyle Style() const { return style_; }
    void SetStyle(TButtonStyle value);
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    // A flat button shows its glyph in greys while the mouse is not over it.
    bool GrayedInactive() const { return grayedInactive_; }
    void SetGrayedInactive(bool value);
    // Shows what lies behind the button instead of the button face.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);

    // Buttons of one parent with the same GroupIndex (not 0) form a group in which at most one is
    // down; with AllowAllUp the down one can be released too.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool value);
    bool Down() const { return down_; }
    void SetDown(bool value);

    // Shown below (or beside) the button when it is pressed; the button does not own it.
    ui::PopupMenu* DropDownMenu() const { return dropDownMenu_; }
    void SetDropDownMenu(ui::PopupMenu* menu);
    TDropDownMenuPos MenuPosition() const { return menuPosition_; }
    void SetMenuPosition(TDropDownMenuPos value) { menuPosition_ = value; }
    // Draws the arrow mark beside glyph or caption while a menu is set.
    bool MarkDropDown() const { return markDropDown_; }
    void SetMarkDropDown(bool value);
    // Shows the drop-down menu now; false when there is none.
    bool CheckMenuDropDown();

    // While held, the button clicks after InitPause ms and then every RepeatInterval ms.
    bool AllowTimer() const { return allowTimer_; }
    void SetAllowTimer(bool value);
    std::uint16_t InitPause = 500;
    std::uint16_t RepeatInterval = 100;

    // What the button shows now; an embedding control reads it for its own painting.
    ButtonState DrawingState() const { return drawingState_; }
    bool MouseOver() const { return mouseOver_; }

    // Given to the form that holds the button when it is clicked, 0 too (a modal form ends with a
    // result other than 0).
    int ModalResult = 0;
    // Sets the form's ModalResult, then runs the button's action (OnClick); also for others to run.
    void Click() override;
    // A character typed for the form's dialog keys: the caption's accelerator clicks an enabled
    // button. True when it was handled; otherwise it goes on to the rest of the form.
    bool DialogChar(char key) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Notification(ui::Component* component) override;
    void Paint(ui::Canvas& canvas) override;
    // Draws glyph, caption and mark for `state` inside the frame.
    virtual void DrawCaptionAndGlyph(ui::Canvas& canvas, const RECT& rect, ButtonState state, bool drawMark);
    void MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;
    void MouseMove(ui::ShiftState shift, int x, int y) override;
    void MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;
    void DblClick() override;
    virtual void MouseEnter();
    void MouseLeave() override;

private:
    bool Enabled() const;
    bool Inside(int x, int y) const;
    template <class T>
    void Change(T& field, T value);
    void PaintFrame(ui::Canvas& canvas, RECT& r) const;
    UINT CaptionAlignmentFlags() const;
    POINT MenuPoint() const;
    void FinishPress(int x, int y);
    void AfterPress();
    bool ShowMenu(bool onPress);
    void StartRepeat();
    void RepeatTick();
    void RefreshHover();
    void SetMouseOver(bool over);
    void NotifyGroup();
    void GroupChanged(const TSpeedButton& sender);

    TButtonGlyph glyph_;
    ui::UniqueGdiObject offscreen_;  // the whole button, drawn first and shown in one step
    ButtonPoint offscreenSize_;
    int groupIndex_ = 0;
    TButtonStyle style_ = TButtonStyle::bsAutoDetect;
    bool down_ = false;
    bool held_ = false;
    bool flat_ = false;
    bool mouseOver_ = false;
    bool allowAllUp_ = false;
    TButtonLayout layout_ = TButtonLayout::blGlyphTop;
    int spacing_ = 1;
    int margin_ = -1;
    bool transparent_ = false;
    bool markDropDown_ = true;
    ui::PopupMenu* dropDownMenu_ = nullptr;
    TDropDownMenuPos menuPosition_ = TDropDownMenuPos::dmpBottom;
    bool grayedInactive_ = true;
    bool pressHandling_ = false;
    std::unique_ptr<ui::Timer> repeatTimer_;
    bool allowTimer_ = false;
    ButtonState drawingState_ = ButtonState::Up;
};
