// The directory edit on a real form under Wine: where its button sits and what it shows for each
// glyph kind, the click key, Enter and the read-only and direct-input switches from the keyboard,
// the folder browser it opens and what it does with the choice, dropped files and folders (names
// of any length), the long and short forms of its text, and a popup attached to it: where it
// shows, what closes it and whether its value is taken. Takes directory_edit.png of edits of each
// kind and directory_edit_popup.png of a popup under its edit in the working folder.
#include "components/directory_edit.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "pump.h"
#include "screen_shot.h"
#include "ui/button.h"
#include "ui/clipboard.h"
#include "ui/graphics.h"
#include "ui/label.h"
#include "user_input.h"

namespace {

using test_support::PressKey;
using test_support::PumpUntil;
using test_support::TypeText;

// A child's rectangle in its parent's client coordinates.
RECT BoundsIn(HWND parent, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int CharHeight(HGDIOBJ font) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return metrics.tmHeight;
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectA(bitmap, sizeof(info), &info);
    return {info.bmWidth, info.bmHeight};
}

// Files dropped from the shell, as the shell hands them over.
HDROP DropOf(const std::vector<std::string>& names) {
    size_t size = sizeof(DROPFILES) + 1;
    for (const auto& name : names) size += name.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    char* next = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
    for (const auto& name : names) {
        memcpy(next, name.c_str(), name.size() + 1);
        next += name.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

class DirectoryEditTest : public test_support::FormHostTest<> {
protected:
    static void SetUpTestSuite() {
        // The shell's browser needs COM on the thread, as the program has it.
        CoInitialize(nullptr);
        FormHostTest::SetUpTestSuite();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // On the system drive, where the shell's tree reaches it from My Computer.
        folder_ = std::string(temp, 2) + "\\Pellar Directory Edit Test";
        second_ = folder_ + "\\Second Folder Name";
        file_ = folder_ + "\\dropped file.txt";
        CreateDirectoryA(folder_.c_str(), nullptr);
        CreateDirectoryA(second_.c_str(), nullptr);
        CloseHandle(CreateFileA(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        // "\\" is the root of the current drive: the system's drive, as for a program started from the
        // Start menu (not the drive of the whole Unix file system, which the test starts on).
        GetCurrentDirectoryA(MAX_PATH, saved_);
        SetCurrentDirectoryA(temp);
    }
    static void TearDownTestSuite() {
        SetCurrentDirectoryA(saved_);
        DeleteFileA(file_.c_str());
        RemoveDirectoryA(second_.c_str());
        RemoveDirectoryA(folder_.c_str());
        FormHostTest::TearDownTestSuite();
        CoUninitialize();
    }
    void SetUp() override {
        SetForegroundWindow(host.Handle());
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == host.Handle(); }));
    }

    // The edit's button container and the button in it.
    static HWND Container(TDirectoryEdit& edit) { return GetWindow(edit.Handle(), GW_CHILD); }

    // Runs the edit's button while `script` drives the browser from a thread of its own.
    void RunDialog(TDirectoryEdit& edit, const std::function<void(HWND)>& script) {
        EXPECT_FALSE(dialog_driver::RunDriven([&] { edit.ClickButton(); }, script)) << "the browser stayed open";
    }

    // Keys into the focused edit; F8 after them shows that all have arrived (and all the mouse
    // did before them).
    static void Keys(ui::Control& edit, const std::function<void()>& press) {
        bool sentinel = false;
        edit.OnKeyUp = [&](ui::Control&, WORD& key, ui::ShiftState) {
            if (key == VK_F8) sentinel = true;
        };
        edit.SetFocus();
        press();
        PressKey(VK_F8);
        EXPECT_TRUE(PumpUntil([&] { return sentinel; }));
        edit.OnKeyUp = nullptr;
    }

    static inline std::string folder_, second_, file_;
    static inline char saved_[MAX_PATH] = {};
};

TEST_F(DirectoryEditTest, TheButtonSitsInsideTheRightEdgeAndTheTextStopsBeforeIt) {
    const struct {
        const char* what;
        bool shownFirst;  // the form shows before the edit is made on it
    } cases[] = {
        {"on a form that shows", true},
        // As the installer's pages are made while the wizard is still hidden.
        {"on a form that shows afterwards", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Form later(nullptr, {.ClassName = "TTestLater", .Caption = "Later", .Left = 40, .Top = 400,
                                 .Width = 300, .Height = 100});
        ui::Form& form = c.shownFirst ? host : later;
        TDirectoryEdit edit;
        edit.SetButtonWidth(20);
        form.Build({{&edit, nullptr, {.Left = 8, .Top = 24, .Width = 233, .Height = 21, .Text = "C:\\Program Files\\Orvane"}}});
        form.Show();
        const RECT container = BoundsIn(edit.Handle(), Container(edit));
        EXPECT_EQ(container.left, edit.Width() - 20 - 4);
        EXPECT_EQ(container.top, 0);
        EXPECT_EQ(container.right - container.left, 20);
        EXPECT_EQ(container.bottom - container.top, edit.Height() - 4);
        EXPECT_EQ(container.right, edit.ClientWidth());
        EXPECT_EQ(edit.Button()->Width(), 20);
        // The text stops before the button (the edit keeps its own margin inside that room).
        RECT text{};
        SendMessageA(edit.Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
        EXPECT_LE(text.right, container.left);
        const LONG withButton = text.right;

        // A width the edit cannot hold is refused; 1 or less hides the button, and the text takes the room.
        edit.SetButtonWidth(edit.ClientWidth());
        EXPECT_EQ(edit.ButtonWidth(), 20);
        edit.SetButtonWidth(1);
        EXPECT_FALSE(IsWindowVisible(Container(edit)));
        SendMessageA(edit.Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
        EXPECT_EQ(text.right, withButton + 20);
        edit.SetButtonWidth(20);
        EXPECT_TRUE(IsWindowVisible(Container(edit)));

        // Never lower than a line of its text.
        edit.SetHeight(6);
        EXPECT_EQ(edit.Height(), MinimumEditHeight(CharHeight(GetStockObject(SYSTEM_FONT)),
                                                   CharHeight(reinterpret_cast<HGDIOBJ>(SendMessageA(edit.Handle(), WM_GETFONT, 0, 0))),
                                                   GetSystemMetrics(SM_CYBORDER)));
        // Enabled with the edit.
        edit.SetEnabled(false);
        EXPECT_FALSE(IsWindowEnabled(edit.Button()->Handle()));
        edit.SetEnabled(true);
        EXPECT_TRUE(IsWindowEnabled(edit.Button()->Handle()));
        later.Hide();
    }
}

TEST_F(DirectoryEditTest, ADisabledEditShowsItsTextGreyUnlessItsBackgroundIsThatGrey) {
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT), black = RGB(0, 0, 0);
    const struct {
        const char* what;
        ui::Color background;
        COLORREF text;
    } cases[] = {
        {"on the window colour", ui::clWindow, grey},
        {"on grey", ui::clGrayText, black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDirectoryEdit edit;
        host.Build({{&edit, nullptr,
                     {.Left = 8, .Top = 24, .Width = 233, .Height = 21, .Text = "WWWW", .Enabled = false,
                      .Color = c.background}}});
        RECT format{};
        SendMessageA(edit.Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        auto count = [&](COLORREF color) {
            int n = 0;
            for (int y = format.top; y < format.bottom; ++y)
                for (int x = format.left; x < format.left + 60; ++x) n += test_support::PixelOf(edit.Handle(), x, y) == color;
            return n;
        };
        EXPECT_GT(count(c.text), 0);
        if (c.text == grey) {
            EXPECT_EQ(count(black), 0);
        }
    }
}

TEST_F(DirectoryEditTest, TheButtonShowsHintsAsTheEditDoes) {
    for (const bool show : {true, false}) {
        TDirectoryEdit edit;
        edit.SetShowHint(show);
        host.Build({{&edit, nullptr, {.Left = 8, .Top = 24, .Width = 233, .Height = 21}}});
        EXPECT_EQ(edit.Button()->ShowHint(), show);
    }
}

TEST_F(DirectoryEditTest, EachGlyphKindShowsItsPicture) {
    TDirectoryEdit edit;
    host.Build({{&edit, nullptr, {.Left = 8, .Top = 24, .Width = 233, .Height = 21}}});
    // A new edit shows the folder of the components' resources.
    EXPECT_EQ(edit.GlyphKind(), TGlyphKind::gkDefault);
    EXPECT_EQ(edit.ButtonWidth(), 21);
    ASSERT_NE(edit.Glyph(), nullptr);
    EXPECT_EQ(BitmapSize(edit.Glyph()).cx, 15);
    EXPECT_EQ(edit.Button()->NumGlyphs(), 1);

    // A picture of two glyphs, as the installer gives it.
    ui::UniqueGdiObject two(CreateBitmap(32, 16, 1, 32, nullptr));
    edit.SetGlyph(static_cast<HBITMAP>(two.Get()));
    EXPECT_EQ(edit.GlyphKind(), TGlyphKind::gkCustom);
    EXPECT_EQ(edit.Button()->NumGlyphs(), 2);

    edit.SetGlyphKind(TGlyphKind::gkDropDown);
    EXPECT_EQ(edit.ButtonWidth(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(edit.Button()->NumGlyphs(), 1);
    edit.SetNumGlyphs(3);
    EXPECT_EQ(edit.NumGlyphs(), 1);

    edit.SetButtonWidth(21);
    edit.SetGlyphKind(TGlyphKind::gkEllipsis);
    // Three black dots on white, 15 x 4, at x = 1, 6 and 11.
    ASSERT_EQ(BitmapSize(edit.Glyph()).cx, 15);
    EXPECT_EQ(BitmapSize(edit.Glyph()).cy, 4);
    ui::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(dc.Get(), edit.Glyph());
    std::string row;
    for (int x = 0; x < 15; ++x) row += GetPixel(dc.Get(), x, 1) == RGB(0, 0, 0) ? '#' : '.';
    EXPECT_EQ(row, ".##...##...##..");
    EXPECT_EQ(GetPixel(dc.Get(), 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc.Get(), 1, 2), RGB(0, 0, 0));
    SelectObject(dc.Get(), old);
}

TEST_F(DirectoryEditTest, TheClickKeyEnterAndTheSwitchesFromTheKeyboard) {
    TDirectoryEdit edit;
    ui::Button ok;
    int buttonClicks = 0, dialogs = 0, defaults = 0;
    host.Build({{&edit, nullptr, {.Left = 8, .Top = 24, .Width = 233, .Height = 21, .Text = "C:\\Apps"}},
                {&ok, nullptr, {.Left = 8, .Top = 60, .Width = 75, .Height = 25, .Text = "&Next", .Default = true},
                 {.OnClick = [&](ui::Control&) { ++defaults; }}}});
    edit.OnButtonClick = [&](ui::Control&) { ++buttonClicks; };
    // The dialog is not wanted here: the event before it says no.
    edit.OnBeforeDialog = [&](ui::Control&, std::string& name, bool& action) {
        EXPECT_EQ(name, edit.Text());
        ++dialogs;
        action = false;
    };

    const struct {
        const char* what;
        bool readOnly, directInput;
        int opens;          // the click key, a mouse click on the button and ClickButton
        std::string typed;  // the text after "x" was typed at its end
    } cases[] = {
        {"editable", false, true, 3, "C:\\Appsx"},
        {"no direct input", false, false, 3, "C:\\Apps"},
        {"read-only", true, true, 0, "C:\\Apps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        edit.SetText("C:\\Apps");
        edit.SetReadOnly(c.readOnly);
        edit.SetDirectInput(c.directInput);
        buttonClicks = dialogs = 0;
        Keys(edit, [] { PressKey(VK_DOWN, {VK_MENU}); });
        RECT button;
        GetWindowRect(edit.Button()->Handle(), &button);
        test_support::ClickAt({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
        edit.ClickButton();
        EXPECT_TRUE(PumpUntil([&] { return dialogs >= c.opens; }));
        Keys(edit, [] {
            PressKey(VK_END);
            TypeText("x");
        });
        EXPECT_EQ(dialogs, c.opens);
        EXPECT_EQ(buttonClicks, c.opens);
        EXPECT_EQ(edit.Text(), c.typed);
        // Nothing can be pasted into an edit that takes no typing.
        ui::SetClipboardText("pasted");
        SendMessageA(edit.Handle(), WM_PASTE, 0, 0);
        EXPECT_EQ(edit.Text().find("pasted") != std::string::npos, c.directInput && !c.readOnly);
    }
    // Enter in the edit presses the form's default button; no line break goes into the text.
    edit.SetReadOnly(false);
    edit.SetDirectInput(true);
    edit.SetText("C:\\Apps");
    Keys(edit, [] { PressKey(VK_RETURN); });
    EXPECT_TRUE(PumpUntil([&] { return defaults == 1; }));
    EXPECT_EQ(edit.Text(), "C:\\Apps");
}

TEST_F(DirectoryEditTest, TheBrowserStartsOnTheTextAndItsChoiceBecomesTheText) {
    TDirectoryEdit edit;
    edit.DialogKind = TDirDialogKind::dkWin32;
    edit.DialogText = "Please select a folder.";
    host.Build({{&edit, nullptr, {.Left = 8, .Top = 24, .Width = 233, .Height = 21}}});
    std::vector<std::pair<std::string, bool>> after;
    edit.OnAfterDialog = [&](ui::Control&, std::string& name, bool& action) { after.emplace_back(name, action); };

    // An empty text and no start folder: the browser starts at the drive's root; Cancel leaves the text.
    std::string start;
    RunDialog(edit, [&](HWND browser) {
        dialog_driver::WaitUntil([&] { return !(start = dialog_driver::SelectedTreeItem(browser)).empty(); });
        PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(start.substr(start.size() - std::min<size_t>(start.size(), 4)), "(C:)");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], std::make_pair(std::string("\\"), false));
    EXPECT_EQ(edit.Text(), "");

    // OK on the folder of the text: it comes back without its final backslash and is the next start.
    edit.SetText(second_ + "\\");
    RunDialog(edit, [](HWND browser) {
        if (dialog_driver::WaitTreeSelection(browser, "Second Folder Name")) PostMessageA(browser, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1], std::make_pair(second_, true));
    EXPECT_EQ(edit.Text(), second_);
    EXPECT_EQ(edit.InitialDir, second_);

    // Several folders: the choice is added after a ";". The after-event may change the name, as the
    // installer's does.
    edit.MultipleDirs = true;
    edit.SetText("C:\\A");
    // The caret at the end: nothing of the text is selected to be replaced.
    edit.SetFocus();
    SendMessageA(edit.Handle(), EM_SETSEL, 4, 4);
    edit.OnAfterDialog = [&](ui::Control&, std::string& name, bool& action) {
        if (action) name += "\\Orvane";
    };
    const std::string chosen = folder_;
    RunDialog(edit, [&](HWND browser) {
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(chosen.c_str()));
        if (dialog_driver::WaitTreeSelection(browser, "Pellar Directory Edit Test"))
            PostMessageA(browser, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(edit.Text(), "C:\\A;" + folder_ + "\\Orvane");
    EXPECT_TRUE(edit.Focused());
}

TEST_F(DirectoryEditTest, DroppedFilesAndFolders) {
    TDirectoryEdit edit;
    host.Build({{&edit, nullptr, {.Left = 8, .Top = 24, .Width = 233, .Height = 21}}});
    EXPECT_FALSE(GetWindowLongA(edit.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    edit.SetAcceptFiles(true);
    EXPECT_TRUE(GetWindowLongA(edit.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    int drops = 0;
    edit.OnDropFiles = [&](ui::Control&) { ++drops; };
    // Longer than the 255 characters a name once had room for.
    const std::string deep = "C:\\" + std::string(120, 'a') + "\\" + std::string(120, 'b') + "\\" + std::string(60, 'c');
    const struct {
        const char* what;
        bool multiple;
        std::string before;
        std::vector<std::string> dropped;
        std::string after;
    } cases[] = {
        {"three folders on one", false, "C:\\Old", {second_, folder_, "C:\\"}, second_},
        {"a file gives its folder", false, "", {file_}, folder_ + "\\"},
        {"several", true, "C:\\Old", {second_, file_}, "C:\\Old;" + second_ + ";" + folder_ + "\\"},
        {"a long name whole", false, "", {deep}, deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        edit.MultipleDirs = c.multiple;
        edit.SetText(c.before);
        drops = 0;
        EXPECT_EQ(SendMessageA(edit.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(c.dropped)), 0), 0);
        EXPECT_EQ(edit.Text(), c.after);
        EXPECT_EQ(drops, 1);
    }
}

TEST_F(DirectoryEditTest, LongAndShortFormsOfTheText) {
    TDirectoryEdit edit;
    host.Build({{&edit, nullptr, {.Left = 8, .Top = 24, .Width = 233, .Height = 21}}});
    edit.SetText(second_);
    const std::string shortForm = edit.GetShortText();
    EXPECT_EQ(shortForm, ToShortPathName(second_));
    EXPECT_EQ(shortForm.find(' '), std::string::npos);
    edit.SetText(shortForm);
    EXPECT_EQ(edit.GetLongText(), ToLongPathName(second_));
    edit.MultipleDirs = true;
    edit.SetText(shortForm + ";;" + shortForm);
    EXPECT_EQ(edit.GetLongText(), ToLongPathName(second_) + ";" + ToLongPathName(second_));
}

// --- a popup attached to the edit ----------------------------------------------------------------

// The popup of the tests: a small list in a window of its own whose value is its window text, the
// line chosen (shown highlighted). A click chooses a line and leaves the focus in the edit; the
// box below the lines is a control inside the popup.
class ListPopup : public ui::Control {
public:
    static constexpr int kLineHeight = 16, kBoxHeight = 14;
    static inline const char* const kLines[] = {"C:\\", "D:\\Data", "E:\\Backup"};

    explicit ListPopup(HWND owner, int width = 120) {
        ui::ControlArgs args;
        args.Parent = owner;
        args.Style = WS_POPUP | WS_BORDER;
        args.ExStyle = WS_EX_TOOLWINDOW;
        args.Width = width;
        args.Height = 3 * kLineHeight + kBoxHeight + 2;
        CreateHandle("PellarTestListPopup", args);
        box_.Make(Handle(), 3 * kLineHeight, width - 2);
    }
    HWND InnerBox() const { return box_.Handle(); }
    // The middle of a line on the screen.
    POINT LineOnScreen(int line) const {
        return test_support::OnScreen(Handle(), 40, line * kLineHeight + kLineHeight / 2);
    }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
        return Control::WndProc(msg, wParam, lParam);
    }
    void Paint(ui::Canvas& canvas) override {
        const std::string value = Text();
        for (int i = 0; i < 3; ++i) {
            const bool chosen = value == kLines[i];
            canvas.BrushColor = chosen ? ui::clHighlight : ui::clWindow;
            canvas.Font.SetColor(chosen ? ui::clHighlightText : ui::clWindowText);
            const RECT line{0, i * kLineHeight, ClientWidth(), (i + 1) * kLineHeight};
            canvas.TextRect(line, 4, line.top + 1, kLines[i]);
        }
    }
    void MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) override {
        if (button == ui::MouseButton::Left && y >= 0 && y < 3 * kLineHeight) SetText(kLines[y / kLineHeight]);
        Control::MouseDown(button, shift, x, y);
    }
    void TextChanged() override { Invalidate(); }

private:
    class Box : public ui::Control {
    public:
        void Make(HWND parent, int top, int width) {
            ui::ControlArgs args;
            args.Place(parent, 0, top, width, kBoxHeight);
            CreateHandle("PellarTestPopupBox", args);
        }
    };
    Box box_;
};

// An edit with the list attached, that counts what reaches it.
class ComboEdit : public TCustomComboEdit {
public:
    int PopupChanges = 0;
    bool FailReading = false;  // reading the popup's value fails

protected:
    void PopupChanged() override { ++PopupChanges; }
    std::string GetPopupValue() override {
        if (FailReading) throw std::runtime_error("the popup's value cannot be read");
        return TCustomComboEdit::GetPopupValue();
    }
};

class ComboEditTest : public DirectoryEditTest {
protected:
    void SetUp() override {
        DirectoryEditTest::SetUp();
        GetWindowRect(host.Handle(), &hostPlace_);
    }
    void TearDown() override {
        // Back where the other tests expect the form.
        MoveWindow(host.Handle(), hostPlace_.left, hostPlace_.top, hostPlace_.right - hostPlace_.left,
                   hostPlace_.bottom - hostPlace_.top, TRUE);
    }

    // The edit with its popup, a label and another edit beside it, and a default and a cancel
    // button that count their presses.
    void Build() {
        popup = std::make_unique<ListPopup>(host.Handle());
        host.Build({{&edit, nullptr, {.Left = 8, .Top = 8, .Width = 233, .Height = 21, .Text = "C:\\Apps"}},
                    {&other, nullptr, {.Left = 260, .Top = 8, .Width = 100, .Height = 21}},
                    {&label, nullptr, {.Left = 260, .Top = 60, .Text = "A label"}},
                    {&ok, nullptr, {.Left = 260, .Top = 200, .Width = 75, .Height = 25, .Text = "OK", .Default = true},
                     {.OnClick = [this](ui::Control&) { ++defaults; }}},
                    {&cancel, nullptr,
                     {.Left = 340, .Top = 200, .Width = 75, .Height = 25, .Text = "Cancel", .Cancel = true},
                     {.OnClick = [this](ui::Control&) { ++cancels; }}}});
        edit.SetGlyphKind(TGlyphKind::gkDropDown);
        edit.SetPopup(popup.get());
        edit.OnButtonClick = [this](ui::Control&) { ++buttonClicks; };
        edit.OnChange = [this](ui::Control&) { ++changes; };
        edit.SetFocus();
    }
    // Waits until all the keyboard and the mouse did so far has arrived: F8 after it, seen by
    // whichever edit has the focus.
    void Settle() {
        bool seen = false;
        auto see = [&](ui::Control&, WORD& key, ui::ShiftState) {
            if (key == VK_F8) seen = true;
        };
        edit.OnKeyUp = see;
        other.OnKeyUp = see;
        PressKey(VK_F8);
        EXPECT_TRUE(PumpUntil([&] { return seen; }));
        edit.OnKeyUp = nullptr;
        other.OnKeyUp = nullptr;
    }
    // Shown from the button, as a user opens it.
    void OpenWithButton() {
        test_support::ClickAt(Middle(edit.Button()->Handle()));
        ASSERT_TRUE(PumpUntil([&] { return edit.PopupVisible() && IsWindowVisible(popup->Handle()); }));
    }
    static POINT Middle(HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    RECT PopupRect() const {
        RECT r;
        GetWindowRect(popup->Handle(), &r);
        return r;
    }
    // The caret blinks in the edit (the test reads a pixel of it against the white ground).
    bool CaretShows() {
        POINT caret{};
        GetCaretPos(&caret);
        return test_support::PixelOf(edit.Handle(), caret.x, caret.y + 4) != RGB(255, 255, 255);
    }

    ComboEdit edit;
    ui::Edit other;
    ui::Label label;
    ui::Button ok, cancel;
    std::unique_ptr<ListPopup> popup;
    int buttonClicks = 0, changes = 0, defaults = 0, cancels = 0;

private:
    RECT hostPlace_{};
};

TEST_F(ComboEditTest, ThePopupShowsBelowOrAboveTheEditLinedUpAndOnTheScreen) {
    Build();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const struct {
        const char* what;
        POINT host;  // where the form goes
        int width;   // the popup's
        PopupAlign align;
        // Where the popup should be for the edit's rectangle on the screen and the popup's size.
        std::function<POINT(const RECT& edit, SIZE popup)> place;
    } cases[] = {
        {"below, right edges lined up", {20, 20}, 120, PopupAlign::Right,
         [](const RECT& e, SIZE p) { return POINT{e.right - p.cx, e.bottom}; }},
        {"below, left edges lined up", {20, 20}, 120, PopupAlign::Left,
         [](const RECT& e, SIZE) { return POINT{e.left, e.bottom}; }},
        {"above near the screen's bottom", {20, screenHeight - 60}, 120, PopupAlign::Right,
         [](const RECT& e, SIZE p) { return POINT{e.right - p.cx, e.top - p.cy}; }},
        {"right-aligned would start left of the screen: left edges lined up", {0, 20}, 300, PopupAlign::Right,
         [](const RECT& e, SIZE) { return POINT{e.left, e.bottom}; }},
        {"left-aligned would pass the right edge: right edges lined up", {screenWidth - 300, 20}, 300, PopupAlign::Left,
         [](const RECT& e, SIZE p) { return POINT{e.right - p.cx, e.bottom}; }},
        {"an edit partly off the screen: kept on it", {screenWidth - 100, 20}, 120, PopupAlign::Right,
         [screenWidth](const RECT& e, SIZE p) { return POINT{screenWidth - p.cx, e.bottom}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowPos(host.Handle(), nullptr, c.host.x, c.host.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetWindowPos(popup->Handle(), nullptr, 0, 0, c.width, popup->Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        edit.PopupAlignment = c.align;
        edit.ShowPopup(false);
        ASSERT_TRUE(edit.PopupVisible());
        EXPECT_TRUE(IsWindowVisible(popup->Handle()));
        // Shown without taking the focus from the edit.
        EXPECT_TRUE(edit.Focused());
        RECT e;
        GetWindowRect(edit.Handle(), &e);
        const RECT r = PopupRect();
        const POINT expected = c.place(e, {r.right - r.left, r.bottom - r.top});
        EXPECT_EQ(r.left, expected.x);
        EXPECT_EQ(r.top, expected.y);
        edit.ClosePopup(false);
        EXPECT_FALSE(IsWindowVisible(popup->Handle()));
    }
}

TEST_F(ComboEditTest, EnterTakesThePopupValueEscapeAndPressesElsewhereDoNot) {
    Build();
    const struct {
        const char* what;
        std::function<void()> close;
        bool taken;
        bool focusStays;  // in the edit afterwards
    } cases[] = {
        {"Enter", [] { PressKey(VK_RETURN); }, true, true},
        {"the click key", [] { PressKey(VK_DOWN, {VK_MENU}); }, true, true},
        {"Escape", [] { PressKey(VK_ESCAPE); }, false, true},
        {"a press on the edit", [this] { test_support::ClickAt(test_support::OnScreen(edit.Handle(), 20, 8)); },
         false, true},
        {"a press on a label of the form", [this] { test_support::ClickAt(Middle(label.Handle())); },
         false, true},
        {"a press on the form", [this] { test_support::ClickAt(test_support::OnScreen(host.Handle(), 200, 150)); },
         false, true},
        {"a press on another edit", [this] { test_support::ClickAt(Middle(other.Handle())); }, false, false},
        {"the focus going to another edit", [this] { other.SetFocus(); }, false, false},
        {"Tab", [] { PressKey(VK_TAB); }, false, false},
        {"a cancel-mode notice from the system", [this] { SendMessageA(edit.Handle(), WM_CANCELMODE, 0, 0); },
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        edit.SetText("C:\\Apps");
        SendMessageA(edit.Handle(), EM_SETMODIFY, FALSE, 0);
        edit.SetFocus();
        changes = defaults = cancels = 0;
        OpenWithButton();
        EXPECT_EQ(popup->Text(), "C:\\Apps");
        // A line chosen in the popup: it stays open, and the edit keeps the focus.
        test_support::ClickAt(popup->LineOnScreen(1));
        ASSERT_TRUE(PumpUntil([&] { return popup->Text() == "D:\\Data"; }));
        EXPECT_TRUE(edit.PopupVisible());
        EXPECT_TRUE(edit.Focused());

        c.close();
        Settle();
        EXPECT_FALSE(edit.PopupVisible());
        EXPECT_FALSE(IsWindowVisible(popup->Handle()));
        EXPECT_EQ(edit.Text(), c.taken ? "D:\\Data" : "C:\\Apps");
        EXPECT_EQ(changes, c.taken ? 1 : 0);
        EXPECT_EQ(SendMessageA(edit.Handle(), EM_GETMODIFY, 0, 0) != 0, c.taken);
        EXPECT_EQ(edit.Focused(), c.focusStays);
        if (c.taken) {
            DWORD start = 0, end = 0;
            SendMessageA(edit.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, edit.Text().size());
        }
        // Enter and Escape closed the popup and went no further.
        EXPECT_EQ(defaults, 0);
        EXPECT_EQ(cancels, 0);
    }
    // With no popup showing they are the form's again.
    edit.SetFocus();
    Keys(edit, [] { PressKey(VK_RETURN); });
    EXPECT_TRUE(PumpUntil([&] { return defaults == 1; }));
}

TEST_F(ComboEditTest, PressesInsideThePopupAndNoticesFromItsOwnControlsKeepItOpen) {
    Build();
    OpenWithButton();
    test_support::ClickAt(Middle(popup->InnerBox()));
    test_support::ClickAt(popup->LineOnScreen(2));
    Keys(edit, [] {});
    EXPECT_EQ(popup->Text(), "E:\\Backup");
    EXPECT_TRUE(edit.PopupVisible());
    const struct {
        const char* what;
        HWND sender;
    } own[] = {
        {"the edit", edit.Handle()},
        {"its button", edit.Button()->Handle()},
        {"the popup", popup->Handle()},
        {"a control inside the popup", popup->InnerBox()},
    };
    for (const auto& c : own) {
        SendMessageA(edit.Handle(), WM_CANCELMODE, 0, reinterpret_cast<LPARAM>(c.sender));
        EXPECT_TRUE(edit.PopupVisible()) << c.what;
    }
    SendMessageA(edit.Handle(), WM_CANCELMODE, 0, reinterpret_cast<LPARAM>(label.Handle()));
    EXPECT_FALSE(edit.PopupVisible());
    EXPECT_EQ(edit.Text(), "C:\\Apps");
}

TEST_F(ComboEditTest, TheButtonTogglesThePopupAndAPressThatClosesItClicksNothing) {
    Build();
    OpenWithButton();
    EXPECT_EQ(buttonClicks, 1);
    test_support::ClickAt(popup->LineOnScreen(2));
    ASSERT_TRUE(PumpUntil([&] { return popup->Text() == "E:\\Backup"; }));
    // The press closes the popup taking its value; its click does not open it again.
    test_support::ClickAt(Middle(edit.Button()->Handle()));
    Keys(edit, [] {});
    EXPECT_FALSE(edit.PopupVisible());
    EXPECT_FALSE(IsWindowVisible(popup->Handle()));
    EXPECT_EQ(edit.Text(), "E:\\Backup");
    EXPECT_EQ(buttonClicks, 1);
    // The next click opens it again, and the button's action from code closes it with its value.
    OpenWithButton();
    EXPECT_EQ(buttonClicks, 2);
    EXPECT_EQ(popup->Text(), "E:\\Backup");
    popup->SetText("C:\\");
    edit.ClickButton();
    EXPECT_FALSE(edit.PopupVisible());
    EXPECT_EQ(edit.Text(), "C:\\");
    EXPECT_EQ(buttonClicks, 3);
}

TEST_F(ComboEditTest, ReadOnlyEditsOpenNoPopupAndAlwaysEnableLetsTheButtonWork) {
    Build();
    const struct {
        const char* what;
        bool readOnly, alwaysEnable;
        int clicks;  // of a click on the button, the click key and ClickButton
        bool shows;  // after the click on the button
    } cases[] = {
        {"editable", false, false, 3, true},
        {"read-only", true, false, 0, false},
        {"read-only, always enabled", true, true, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        edit.SetReadOnly(c.readOnly);
        edit.AlwaysEnable = c.alwaysEnable;
        buttonClicks = 0;
        test_support::ClickAt(Middle(edit.Button()->Handle()));
        Settle();
        EXPECT_EQ(edit.PopupVisible(), c.shows);
        edit.ClosePopup(false);
        // The click key opens it, ClickButton closes it again where it can show at all.
        PressKey(VK_DOWN, {VK_MENU});
        Settle();
        EXPECT_EQ(edit.PopupVisible(), c.shows);
        edit.ClickButton();
        EXPECT_EQ(buttonClicks, c.clicks);
        EXPECT_FALSE(edit.PopupVisible());
        edit.ShowPopup(false);
        EXPECT_EQ(edit.PopupVisible(), !c.readOnly);
        edit.ClosePopup(false);
    }
}

TEST_F(ComboEditTest, TheTextGoesToThePopupAndItsChangesToPopupChanged) {
    Build();
    // An empty text is an empty value, whatever the popup held.
    edit.SetText("");
    popup->SetText("C:\\");
    edit.ShowPopup(false);
    EXPECT_EQ(popup->Text(), "");
    edit.ClosePopup(false);

    // Typed while the popup shows: the popup hears of it, OnChange does not; a text the popup's
    // value does not replace stays.
    edit.SetText("C:\\Apps");
    changes = 0;
    edit.ShowPopup(false);
    EXPECT_EQ(popup->Text(), "C:\\Apps");
    Keys(edit, [] {
        PressKey(VK_END);
        TypeText("x");
    });
    EXPECT_EQ(edit.Text(), "C:\\Appsx");
    EXPECT_EQ(edit.PopupChanges, 1);
    EXPECT_EQ(changes, 0);
    Keys(edit, [] { PressKey(VK_ESCAPE); });
    EXPECT_FALSE(edit.PopupVisible());
    EXPECT_EQ(edit.Text(), "C:\\Appsx");
    // Closed, the changes are OnChange's again.
    Keys(edit, [] { TypeText("y"); });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit.PopupChanges, 1);
    // The same value again changes nothing.
    edit.ShowPopup(false);
    edit.ClosePopup(true);
    EXPECT_EQ(changes, 1);
}

TEST_F(ComboEditTest, AReadOnlyShowingKeepsTypingOutAndHidesTheCaretUntilItCloses) {
    Build();
    edit.SetText("");
    edit.SetFocus();
    auto caretShows = [&] { return CaretShows(); };
    EXPECT_TRUE(PumpUntil(caretShows));

    edit.ShowPopup(true);
    EXPECT_TRUE(GetWindowLongA(edit.Handle(), GWL_STYLE) & ES_READONLY);
    EXPECT_FALSE(edit.ReadOnly());  // the edit's own switch stays as it was
    Keys(edit, [] { TypeText("x"); });
    EXPECT_EQ(edit.Text(), "");
    EXPECT_EQ(edit.PopupChanges, 0);
    // Hidden once: the caret is off now, and one showing brings it back at once.
    EXPECT_FALSE(caretShows());
    ShowCaret(edit.Handle());
    EXPECT_TRUE(caretShows());
    HideCaret(edit.Handle());

    Keys(edit, [] { PressKey(VK_ESCAPE); });
    EXPECT_FALSE(edit.PopupVisible());
    EXPECT_FALSE(GetWindowLongA(edit.Handle(), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(PumpUntil(caretShows));
    Keys(edit, [] { TypeText("x"); });
    EXPECT_EQ(edit.Text(), "x");

    // An edit that takes no typing stays so after a popup.
    edit.SetDirectInput(false);
    edit.ShowPopup(true);
    edit.ClosePopup(false);
    EXPECT_TRUE(GetWindowLongA(edit.Handle(), GWL_STYLE) & ES_READONLY);
    edit.SetDirectInput(true);
}

TEST_F(ComboEditTest, ClosingEndsThePopupEvenWhenItsValueCannotBeRead) {
    Build();
    edit.ShowPopup(true);
    edit.FailReading = true;
    EXPECT_THROW(edit.ClosePopup(true), std::runtime_error);
    EXPECT_FALSE(edit.PopupVisible());
    EXPECT_FALSE(IsWindowVisible(popup->Handle()));
    EXPECT_FALSE(GetWindowLongA(edit.Handle(), GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(edit.Text(), "C:\\Apps");
    edit.FailReading = false;
    // A popup that goes while it shows leaves the edit as it was, its caret too.
    edit.SetFocus();
    edit.ShowPopup(true);
    EXPECT_FALSE(CaretShows());
    popup.reset();
    EXPECT_EQ(edit.Popup(), nullptr);
    EXPECT_FALSE(edit.PopupVisible());
    EXPECT_FALSE(GetWindowLongA(edit.Handle(), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(PumpUntil([&] { return CaretShows(); }));
    edit.ClickButton();
    EXPECT_EQ(buttonClicks, 1);
}

TEST_F(ComboEditTest, AShowingPopupClosesWhenItIsReplacedOrItsEditGoes) {
    Build();
    ListPopup second(host.Handle());
    const struct {
        const char* what;
        ui::Control* replacement;
    } cases[] = {
        {"another popup", &second},
        {"none", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        edit.SetPopup(popup.get());
        edit.SetText("C:\\Apps");
        OpenWithButton();
        popup->SetText("D:\\Data");
        changes = defaults = 0;
        edit.SetPopup(c.replacement);
        // Closed without its value.
        EXPECT_FALSE(edit.PopupVisible());
        EXPECT_FALSE(IsWindowVisible(popup->Handle()));
        EXPECT_EQ(edit.Text(), "C:\\Apps");
        // The edit's keys and its change event are its own again.
        Keys(edit, [] {
            PressKey(VK_END);
            TypeText("x");
        });
        EXPECT_EQ(changes, 1);
        Keys(edit, [] { PressKey(VK_RETURN); });
        EXPECT_TRUE(PumpUntil([&] { return defaults == 1; }));
        // The button shows what is attached now.
        test_support::ClickAt(Middle(edit.Button()->Handle()));
        Settle();
        EXPECT_EQ(edit.PopupVisible(), c.replacement != nullptr);
        EXPECT_EQ(IsWindowVisible(second.Handle()) != FALSE, c.replacement != nullptr);
        EXPECT_FALSE(IsWindowVisible(popup->Handle()));
        edit.ClosePopup(false);
    }

    // An edit that goes takes its showing popup off the screen.
    {
        ComboEdit gone;
        host.Build({{&gone, nullptr, {.Left = 8, .Top = 60, .Width = 233, .Height = 21, .Text = "C:\\"}}});
        gone.SetPopup(popup.get());
        gone.SetFocus();
        gone.ShowPopup(false);
        ASSERT_TRUE(IsWindowVisible(popup->Handle()));
    }
    EXPECT_FALSE(IsWindowVisible(popup->Handle()));
}

TEST_F(ComboEditTest, Screenshot) {
    Build();
    OpenWithButton();
    test_support::ClickAt(popup->LineOnScreen(1));
    ASSERT_TRUE(PumpUntil([&] { return popup->Text() == "D:\\Data"; }));
    EXPECT_TRUE(test_support::ScreenShot(host.Handle(), "directory_edit_popup"));
    edit.ClosePopup(false);
}

TEST_F(DirectoryEditTest, Screenshot) {
    TDirectoryEdit installer, plain, ellipsis, dropDown, disabled, readOnly;
    installer.SetButtonWidth(20);
    ui::UniqueGdiObject glyph(LoadBitmapA(GetModuleHandleA(nullptr), "FEDITBMP"));
    host.Build({
        {&installer, nullptr, {.Left = 8, .Top = 8, .Width = 233, .Height = 21, .Text = "C:\\Program Files\\Orvane"}},
        {&plain, nullptr, {.Left = 8, .Top = 38, .Width = 233, .Height = 21, .Text = "default folder picture"}},
        {&ellipsis, nullptr, {.Left = 8, .Top = 68, .Width = 233, .Height = 21, .Text = "ellipsis"}},
        {&dropDown, nullptr, {.Left = 8, .Top = 98, .Width = 233, .Height = 21, .Text = "drop-down arrow"}},
        {&disabled, nullptr, {.Left = 8, .Top = 128, .Width = 233, .Height = 21, .Text = "disabled", .Enabled = false}},
        {&readOnly, nullptr, {.Left = 8, .Top = 158, .Width = 233, .Height = 21, .Text = "read-only", .ReadOnly = true}},
    });
    // The installer's edit shows the two-glyph folder; here the default picture twice over stands
    // in, on the magenta that the pictures take for transparent.
    ui::UniqueGdiObject two(CreateBitmap(32, 16, 1, 32, nullptr));
    {
        ui::UniqueMemoryDc from(CreateCompatibleDC(nullptr)), to(CreateCompatibleDC(nullptr));
        HGDIOBJ oldFrom = SelectObject(from.Get(), glyph.Get()), oldTo = SelectObject(to.Get(), two.Get());
        RECT all{0, 0, 32, 16};
        ui::UniqueGdiObject magenta(CreateSolidBrush(RGB(255, 0, 255)));
        FillRect(to.Get(), &all, static_cast<HBRUSH>(magenta.Get()));
        BitBlt(to.Get(), 0, 1, 15, 13, from.Get(), 0, 0, SRCCOPY);
        BitBlt(to.Get(), 16, 1, 15, 13, from.Get(), 0, 0, NOTSRCCOPY);
        SelectObject(from.Get(), oldFrom);
        SelectObject(to.Get(), oldTo);
    }
    installer.SetGlyph(static_cast<HBITMAP>(two.Get()));
    ellipsis.SetGlyphKind(TGlyphKind::gkEllipsis);
    dropDown.SetGlyphKind(TGlyphKind::gkDropDown);
    // An edit made disabled shows its button disabled too.
    EXPECT_FALSE(IsWindowEnabled(disabled.Button()->Handle()));
    SetFocus(host.Handle());
    EXPECT_TRUE(test_support::ScreenShot(host.Handle(), "directory_edit"));
}

}  // namespace
