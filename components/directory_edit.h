#pragma once
// A single-line edit with a small push button inside its right edge; the button (or the click
// key, Alt+Down) opens a directory dialog and puts the folder chosen into the edit. Three layers:
//   TCustomComboEdit  the edit and its button: glyph kinds, click key, read-only and direct-input
//                     switches, the text kept clear of the button, and a popup control that can
//                     be attached to drop down under the edit (the installer attaches none);
//   TFileDirEdit      the dialog's before and after events, dropped files, the default folder
//                     picture ("FEDITBMP" of the components' resources);
//   TDirectoryEdit    the directory dialog itself, several folders in one text (";"), and the
//                     long and short forms of the paths.
// A row of a form's table makes one (its Text, Alignment, ReadOnly and the usual values); the
// edit's own properties may be set before or after.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "components/combo_edit_layout.h"
#include "components/folder_browser.h"
#include "components/speed_button.h"
#include "ui/edit.h"
#include "ui/unique_handle.h"

class TCustomComboEdit;

// The edit's button: a speed button whose left edge blends with the edit's sunken border.
// A press that closes the edit's popup takes the popup's value, and the click of that press is
// swallowed, so that it does not open the popup again.
class TEditButton : public TSpeedButton {
public:
    TEditButton(TCustomComboEdit& edit, HWND container);

    void Click() override;

protected:
    void Paint(ui::Canvas& canvas) override;
    void MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;

private:
    TCustomComboEdit& edit_;
    bool swallowNextClick_ = false;
};

class TCustomComboEdit : public ui::Edit {
public:
    TCustomComboEdit();
    ~TCustomComboEdit() override;

    // Runs the button's action as a press of the button does, unless the edit is read-only (and
    // not AlwaysEnable).
    void ClickButton() { ClickIfEditable(); }
    void ClickIfEditable();
    // The button works in a read-only edit too.
    bool AlwaysEnable = false;

    // The button's width; 1 or less hides it. A width not below the edit's client width is refused.
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int width);
    std::string ButtonHint() const;
    void SetButtonHint(const std::string& hint);
    // The button's picture (a copy is kept); setting one makes the glyph kind gkCustom.
    HBITMAP Glyph() const;
    void SetGlyph(HBITMAP bitmap);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int count);
    TGlyphKind GlyphKind() const { return glyphKind_; }
    void SetGlyphKind(TGlyphKind kind);

    // A shortcut (a virtual key, plus 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt) that acts as a press
    // of the button.
    WORD ClickKey = 0x8000 | VK_DOWN;
    // Typing, cutting and pasting are allowed; the button works either way.
    bool DirectInput() const { return directInput_; }
    void SetDirectInput(bool directInput);
    // Neither typing nor the button change the text.
    virtual bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // With the focus from the keyboard, the whole text is selected.
    bool AutoSelect = true;

    std::function<void(ui::Control& sender)> OnButtonClick;

    // The button, for a look at how it shows (none before the window exists).
    TEditButton* Button() const { return button_.get(); }

    // A control that drops down under the edit when the button is pressed, and closes with the
    // button again, Enter (taking its value into the text), Escape, a press elsewhere or the
    // edit's losing the focus (without taking it). The edit does not own it; it should be a
    // window of its own (WS_POPUP) that shows without taking the focus from the edit. None by
    // default: the button only runs OnButtonClick.
    ui::Control* Popup() const { return popup_; }
    void SetPopup(ui::Control* popup);
    bool PopupVisible() const { return popupVisible_; }
    PopupAlign PopupAlignment = PopupAlign::Right;
    // Shows the popup with the text as its value, under (or above) the edit, and keeps the focus
    // in the edit; `readOnly`: no typing into the edit while it shows. Nothing when the edit is
    // read-only, no popup is attached or it shows already.
    virtual void ShowPopup(bool readOnly);
    // Hides a showing popup; with `takeValue` its value becomes the text (when AcceptPopupValue
    // agrees and the edit is not read-only).
    void ClosePopup(bool takeValue) { EndPopup(takeValue, true); }

    void MakeWindow(HWND parent, const ui::DesignedValues& design) override;
    void ApplyDesign(const ui::DesignedValues& design) override;

protected:
    // Set while a dialog of the edit runs: the focus coming back from it is no entering of the
    // edit, and the text stays unselected (a choice may be added to it).
    bool returningFromDialog_ = false;
    // A press of the button: OnButtonClick, then the popup closes (taking its value) if it
    // shows, or shows.
    virtual void ButtonClicked();
    // The popup's part: show it at a point of the screen without activating it, hide it, agree
    // to a value, put a value into the text (when it differs: the edit is marked modified and
    // OnChange fires), hand the popup its value and read it back (here the popup's window text),
    // and hear of the text's changing while it shows (nothing here; OnChange waits).
    virtual void ShowPopupAt(POINT place);
    virtual void HidePopup();
    virtual bool AcceptPopupValue(const std::string& value) {
        (void)value;
        return true;
    }
    virtual void ApplyPopupValue(const std::string& value);
    virtual void SetPopupValue(const std::string& value);
    virtual std::string GetPopupValue();
    virtual void PopupChanged() {}
    // The picture of gkDefault, and how many glyphs it holds; none here.
    virtual HBITMAP GetDefaultBitmap() { return nullptr; }
    int DefaultGlyphCount = 1;

    DWORD EditStyle(const ui::DesignedValues& design) const override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Resize() override;
    void MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;
    void CommandNotify(WORD code) override;
    void Notification(ui::Component* component) override;

private:
    class Container;
    class PressWatch;

    bool KeyDown(WPARAM key);
    bool PopupKey(WPARAM key) const;
    bool PaintDisabledText();
    void GotFocus();
    void MakeCaret();
    void EndPopup(bool takeValue, bool refocus);
    void AfterPopup(bool refocus);
    bool OwnOrPopupWindow(HWND window) const;
    void ApplyReadOnly();
    void PlaceButton();
    void SetEditRect();
    void RefreshGlyph();
    void ApplyGlyph();
    int TextHeight() const;

    std::unique_ptr<Container> container_;
    std::unique_ptr<TEditButton> button_;
    ui::UniqueGdiObject glyph_;  // the button's picture, also before the button exists
    ui::UniqueGdiObject ellipsis_;
    int numGlyphs_ = 1;
    int buttonWidth_ = 21;
    bool fixedWidth_ = false;  // the drop-down arrow's width follows the system's scroll bars
    std::string buttonHint_;
    TGlyphKind glyphKind_ = TGlyphKind::gkCustom;
    bool directInput_ = true;
    bool readOnly_ = false;
    ui::Control* popup_ = nullptr;
    bool popupVisible_ = false;
    bool applyingValue_ = false;
    std::unique_ptr<PressWatch> pressWatch_;  // while the popup shows
};

// The directory dialog's events: the folder (in and out) and whether to go on (in and out).
using TExecOpenDialogEvent = std::function<void(ui::Control& sender, std::string& name, bool& action)>;

class TFileDirEdit : public TCustomComboEdit {
public:
    TFileDirEdit();
    ~TFileDirEdit() override;

    // Folders and files dropped from the shell are taken (ReceiveDroppedName).
    bool AcceptFiles() const { return acceptFiles_; }
    void SetAcceptFiles(bool accept);
    // The text holds several folders, separated by ";".
    bool MultipleDirs = false;
    // The program's help for the dialog; 0 is none.
    int HelpContext = 0;

    // The text with every path in its long or short form.
    virtual std::string GetLongText() = 0;
    virtual std::string GetShortText() = 0;

    TExecOpenDialogEvent OnBeforeDialog;
    TExecOpenDialogEvent OnAfterDialog;
    std::function<void(ui::Control& sender)> OnDropFiles;

    void MakeWindow(HWND parent, const ui::DesignedValues& design) override;

protected:
    virtual void BeginDroppedNames() {}
    virtual void ReceiveDroppedName(const std::string& name) = 0;
    virtual void NotifyBeforeDialog(std::string& name, bool& action);
    virtual void NotifyAfterDialog(std::string& name, bool& action);
    HBITMAP GetDefaultBitmap() override;
    DWORD EditStyle(const ui::DesignedValues& design) const override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void DroppedFiles(HDROP drop);

    bool acceptFiles_ = false;
};

enum class TDirDialogKind { dkToolkit, dkWin32 };

class TDirectoryEdit : public TFileDirEdit {
public:
    // The shell's folder browser (dkWin32) or the plain chooser with DialogOptions (dkToolkit).
    TDirDialogKind DialogKind = TDirDialogKind::dkToolkit;
    TSelectDirOpts DialogOptions = 0;
    // The browser's prompt (dkWin32).
    std::string DialogText;
    // Where the dialog starts when the text is empty; the last folder chosen.
    std::string InitialDir;

    std::string GetLongText() override;
    std::string GetShortText() override;

protected:
    void ButtonClicked() override;
    void ReceiveDroppedName(const std::string& name) override;

private:
    void TakeName(const std::string& name);
};
