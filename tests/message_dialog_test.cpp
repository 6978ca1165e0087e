// The message dialogs on real windows under Wine: title, icon, text and buttons of each kind, and
// the answer of every key a user may press, Escape on a box without Cancel among them.
#include "ui/message_dialog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "real_input.h"
#include "test_form.h"

namespace {

// What the driver's callback saw of one dialog before and after pressing its key; it is filled in
// there and checked only once the inner block holding the driver has ended.
struct Box {
    HWND owner = nullptr;
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    bool icon = false;
    bool left = false;  // the key did not end it
};

// EnumChildWindows calls this once per child. Visible buttons append their labels in enumeration
// order, an SS_ICON static sets icon only if it really holds an icon, and the last non-empty text
// static becomes text. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectChild(HWND child, LPARAM p) {
    auto* box = reinterpret_cast<Box*>(p);
    char cls[32] = "", text[512] = "";
    GetClassNameA(child, cls, sizeof cls);
    GetWindowTextA(child, text, sizeof text);
    if (lstrcmpiA(cls, "Button") == 0 && IsWindowVisible(child)) box->buttons.push_back(text);
    if (lstrcmpiA(cls, "Static") == 0) {
        if (GetWindowLongA(child, GWL_STYLE) & SS_ICON)
            box->icon = box->icon || SendMessageA(child, STM_GETICON, 0, 0) != 0;
        else if (text[0])
            box->text = text;
    }
    return TRUE;
}

TEST(MessageDlg, KindsShowTheirTitleIconAndButtons) {
    TestForm form("message dialog test", 300, 200);
    SetForegroundWindow(form.Handle());
    // The owner check at the end expects the dialog to belong to the active window, so the form
    // must be active before any case runs.
    ASSERT_TRUE(test_support::PumpUntil([&] { return GetActiveWindow() == form.Handle(); }));
    const std::string question =
        "Are you sure you want to enable this option?  Doing so can have undesired effects, such as a program being "
        "run as the system, with no way to shut down the program.";
    // Each case pairs a dialog kind with one key and the answer expected. Escape answers IDNO on
    // Yes/No, and IDOK on the OK-only box.
    const struct {
        ui::MsgDlgType type;
        ui::MsgDlgButtons buttons;
        const char* title;
        std::vector<std::string> labels;
        WORD key;
        int answer;
    } cases[] = {
        {ui::MsgDlgType::Confirmation, ui::MsgDlgButtons::YesNo, "Confirm", {"&Yes", "&No"}, VK_RETURN, IDYES},
        {ui::MsgDlgType::Confirmation, ui::MsgDlgButtons::YesNo, "Confirm", {"&Yes", "&No"}, 'N', IDNO},
        {ui::MsgDlgType::Confirmation, ui::MsgDlgButtons::YesNo, "Confirm", {"&Yes", "&No"}, VK_ESCAPE, IDNO},
        {ui::MsgDlgType::Error, ui::MsgDlgButtons::Ok, "Error", {"OK"}, VK_ESCAPE, IDOK},
        {ui::MsgDlgType::Warning, ui::MsgDlgButtons::Ok, "Warning", {"OK"}, VK_RETURN, IDOK},
        {ui::MsgDlgType::Information, ui::MsgDlgButtons::Ok, "Information", {"OK"}, VK_RETURN, IDOK},
    };
    for (const auto& c : cases) {
        int answer = 0;
        Box seen;
        {
            // Captured on this thread, so the callback waits for a dialog of the thread that calls
            // MessageDlg.
            const DWORD thread = GetCurrentThreadId();
            dialog_driver::Driver driver([&] {
                HWND box = dialog_driver::WaitForDialog(thread);
                // With no dialog found, Box stays empty and the expectations below fail.
                if (!box) return;
                seen.title = dialog_driver::TextOf(box);
                seen.owner = GetWindow(box, GW_OWNER);
                EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&seen));
                real_input::Key(c.key);
                seen.left = dialog_driver::CancelIfLeft(box);
            });
            // MessageDlg runs its modal loop here while the callback inspects the dialog and
            // presses the key; its result is the answer that key chose.
            answer = ui::MessageDlg(question, c.type, c.buttons);
        }
        EXPECT_FALSE(seen.left) << c.title << " " << c.key;
        EXPECT_EQ(answer, c.answer) << c.title << " " << c.key;
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.text, question);
        EXPECT_EQ(seen.buttons, c.labels);
        EXPECT_TRUE(seen.icon) << c.title;
        EXPECT_EQ(seen.owner, form.Handle()) << "modal to the window in front";
    }
}

}  // namespace
