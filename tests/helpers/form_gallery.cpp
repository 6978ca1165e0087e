// A window of every kind of control the forms are made of, and a modal dialog over it: what the
// window driver's test drives and photographs. Every event it sees goes to the status line.
// Usage: form_gallery.exe
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "ui/application.h"
#include "ui/button.h"
#include "ui/cursors.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/panel.h"
#include "ui/popup_menu.h"

namespace {

// The dialog: an account's e-mail address and password; OK only when both are filled in.
class GalleryDialog : public ui::Form {
public:
    // The owner is handed to the Form base together with the owner-centred position, so the dialog
    // opens over whichever form creates it; Button1Click passes the gallery.
    explicit GalleryDialog(ui::Form* owner)
        : Form(owner, {.ClassName = "TGalleryDialog", .Caption = "Orvane Pellar",
                       .BorderStyle = ui::BorderStyle::ToolWindow, .Position = ui::FormPosition::OwnerFormCenter,
                       .ClientWidth = 219, .ClientHeight = 150}) {
        // Each entry names the member to create, its parent and its properties, optionally
        // followed by event handlers. Both edits share EditChange, so a change to either one
        // decides the OK button's state again.
        Build({
            {&Label3, this, {.Left = 8, .Top = 8, .Text = "Please enter your e-mail address and"}},
            {&Label5, this, {.Left = 8, .Top = 22, .Text = "password below. Don't have an account?"}},
            {&Label1, this, {.Left = 8, .Top = 44, .Text = "&E-Mail Address"}},
            {&Edit1, this, {.Left = 8, .Top = 58, .Width = 201, .Height = 21}, {.OnChange = ui::Bind(this, &GalleryDialog::EditChange)}},
            {&Label2, this, {.Left = 8, .Top = 84, .Text = "&Password"}},
            {&Edit2, this, {.Left = 8, .Top = 98, .Width = 201, .Height = 21, .PasswordChar = '*'},
             {.OnChange = ui::Bind(this, &GalleryDialog::EditChange)}},
            {&Button1, this, {.Left = 32, .Top = 122, .Width = 75, .Height = 25, .Text = "&Ok", .Enabled = false,
                              .Default = true, .ModalResult = ui::mrOk}},
            {&Button2, this, {.Left = 112, .Top = 122, .Width = 75, .Height = 25, .Text = "&Cancel", .Cancel = true,
                              .ModalResult = ui::mrCancel}},
        });
    }
    ui::Label Label3, Label5, Label1, Label2;
    ui::Edit Edit1, Edit2;
    // Button1 starts disabled and EditChange is the only code here that enables it. The two
    // buttons carry the modal results mrOk and mrCancel.
    ui::Button Button1, Button2;

private:
    // OK is enabled only while both fields hold at least one character, and whitespace counts: a
    // single space in each edit enables it. Emptying either field disables it again.
    void EditChange(ui::Control&) { Button1.SetEnabled(!Edit1.Text().empty() && !Edit2.Text().empty()); }
};

// This is the main window the driver works with. Every handler reports through Status, and each
// report replaces the one before, so only the latest event can be read.
class Gallery : public ui::Form {
public:
    // FormCreate is bound as OnCreate; it moves labels that Build has already placed.
    Gallery()
        : Form(nullptr,
               {.ClassName = "TGallery", .Caption = "Form gallery", .Position = ui::FormPosition::ScreenCenter,
                .ClientWidth = 470, .ClientHeight = 400},
               {.OnCreate = ui::Bind(this, &Gallery::FormCreate)}) {
        // The popup menu is filled before Build, which attaches it to Label1 through PopupMenu.
        // Its handlers only write to the status line.
        Menu.Add("&Copy IP To Clipboard", [this](ui::MenuItem&) { Status("menu: copy"); });
        Menu.Add("-");
        // Add returns the new item, and clearing its Enabled field leaves "Clear" in the menu but
        // disabled.
        Menu.Add("Clear", [this](ui::MenuItem&) { Status("menu: clear"); }).Enabled = false;
        // Controls whose parent is a group box or panel take Left and Top inside that parent. The
        // Left values of Label1, Label6 and Label9 are only first positions, because FormCreate
        // moves them.
        Build({
            {&Label4, this, {.Left = 8, .Top = 9, .Text = "Account used for updates: "}},
            {&Label1, this, {.Left = 140, .Top = 9, .Text = "me@example.org", .FontStyle = ui::fsBold, .PopupMenu = &Menu}},
            {&Label5, this, {.Left = 8, .Top = 28, .Text = "To submit a bug/suggestion please "}},
            {&Label6, this, {.Left = 175, .Top = 28, .Text = "click here", .Hint = "Click to open the report page", .Link = true},
             {.OnClick = [this](ui::Control&) { Status("link"); },
              .OnMouseEnter = [this](ui::Control&) { Hover1.SetText("over the link"); }}},
            {&Label8, this, {.Left = 8, .Top = 44, .Text = "Checks take effect "}},
            {&Label9, this, {.Left = 98, .Top = 44, .Text = "immediately", .FontColor = ui::clRed}},
            {&Bevel1, this, {.Left = 8, .Top = 62, .Width = 454, .Height = 2, .Anchors = ui::akLeft | ui::akTop | ui::akRight,
                             .Shape = ui::BevelShape::TopLine}},
            {&Edit1, this, {.Left = 8, .Top = 72, .Width = 140, .Height = 21, .Text = "me@example.org"},
             {.OnChange = [this](ui::Control& e) { Status("edit: " + e.Text()); }}},
            {&Edit2, this, {.Left = 156, .Top = 72, .Width = 100, .Height = 21, .Text = "secret", .PasswordChar = '*'}},
            {&Edit3, this, {.Left = 264, .Top = 72, .Width = 60, .Height = 21, .Text = "8080", .MaxLength = 5, .NumbersOnly = true}},
            {&CheckBox1, this, {.Left = 8, .Top = 102, .Width = 121, .Height = 17, .Text = "Run on startup", .Checked = true},
             {.OnClick = [this](ui::Control&) { Status(std::string("startup: ") + (CheckBox1.Checked() ? "on" : "off")); }}},
            {&CheckBox2, this, {.Left = 140, .Top = 102, .Width = 121, .Height = 17, .Text = "View &Readme"}},
            {&GroupBox1, this, {.Left = 8, .Top = 126, .Width = 220, .Height = 70, .Text = "Task Details"}},
            {&Label10, &GroupBox1, {.Left = 10, .Top = 20, .Text = "How to run command"}},
            {&Edit4, &GroupBox1, {.Left = 10, .Top = 38, .Width = 200, .Height = 21, .Text = "\"C:\\Tools\\notify.exe\" %IP"}},
            {&GroupBox2, this, {.Left = 236, .Top = 126, .Width = 226, .Height = 70}},
            {&CheckBox3, &GroupBox2, {.Left = 8, .Top = 0, .Text = "Connect via HTTP Proxy", .AutoSize = true},
             {.OnClick = [this](ui::Control&) { Label11.SetEnabled(CheckBox3.Checked()); }}},
            {&Label11, &GroupBox2, {.Left = 10, .Top = 20, .Width = 206, .Text = "Only for address detection that does not work otherwise.",
                                    .Enabled = false, .WordWrap = true}},
            {&Panel1, this, {.Left = 8, .Top = 204, .Width = 220, .Height = 40, .BevelOuter = ui::BevelCut::Lowered}},
            {&Label12, &Panel1, {.Left = 8, .Top = 13, .Text = "A lowered panel"}},
            {&Panel2, this, {.Left = 236, .Top = 204, .Width = 226, .Height = 40, .Color = ui::clWindow}},
            {&Label13, &Panel2, {.Left = 8, .Top = 13, .Width = 210, .Text = "right-aligned", .Alignment = ui::TextAlignment::Right}},
            {&Bevel2, this, {.Left = 8, .Top = 252, .Width = 454, .Height = 80, .Shape = ui::BevelShape::Frame}},
            {&Label14, this, {.Left = 16, .Top = 260, .Width = 438,
                              .Text = "Thank you for choosing Orvane for all your DNS nameserver needs.  This paragraph "
                                      "wraps its words at the width of the label and grows in height to fit.",
                              .WordWrap = true}},
            {&Button1, this, {.Left = 226, .Top = 368, .Width = 75, .Height = 25, .Text = "&Dialog...",
                              .Anchors = ui::akRight | ui::akBottom},
             {.OnClick = ui::Bind(this, &Gallery::Button1Click)}},
            {&Button2, this, {.Left = 306, .Top = 368, .Width = 75, .Height = 25, .Text = "&Ok", .Anchors = ui::akRight | ui::akBottom,
                              .Default = true},
             {.OnClick = [this](ui::Control&) { Status("ok"); }}},
            {&Button3, this, {.Left = 386, .Top = 368, .Width = 75, .Height = 25, .Text = "&Cancel",
                              .Anchors = ui::akRight | ui::akBottom, .Cancel = true},
             {.OnClick = [this](ui::Control&) { Status("cancel"); }}},
            {&Status1, this, {.Left = 8, .Top = 340, .Width = 454, .Text = "ready",
                              .Anchors = ui::akLeft | ui::akTop | ui::akRight, .AutoSize = false}},
            // Entering the link has a line of its own: under Wine the X server's pointer can catch
            // up with a click late and enter the link once more, after the click's status.
            {&Hover1, this, {.Left = 8, .Top = 354, .Width = 370, .Text = "",
                             .Anchors = ui::akLeft | ui::akTop | ui::akRight, .AutoSize = false}},
        });
        // The list view is made with plain Win32 calls after Build, with the form's Handle() as
        // its parent.
        MakeList();
    }

    // Status1 shows the last reported event. Hover1 shows only the link-entered text, so that a
    // late mouse entry cannot overwrite the status of a click.
    ui::Label Label4, Label1, Label5, Label6, Label8, Label9, Label10, Label11, Label12, Label13, Label14, Status1, Hover1;
    ui::Bevel Bevel1, Bevel2;
    ui::Edit Edit1, Edit2, Edit3, Edit4;
    ui::CheckBox CheckBox1, CheckBox2, CheckBox3;
    ui::GroupBox GroupBox1, GroupBox2;
    ui::Panel Panel1, Panel2;
    ui::Button Button1, Button2, Button3;
    ui::PopupMenu Menu;

private:
    // All event reports pass through here and replace the previous status text.
    void Status(const std::string& text) { Status1.SetText(text); }

    // Labels that continue a sentence start where the one before ends.
    void FormCreate(ui::Form&) {
        // Each continuation label starts at the right edge of the label before it. For example, if
        // Label4 sits at 8 and is 132 wide, Label1 moves to 140.
        Label1.SetLeft(Label4.Left() + Label4.Width());
        Label6.SetLeft(Label5.Left() + Label5.Width());
        Label9.SetLeft(Label8.Left() + Label8.Width());
    }

    // The dialog is a local owned by the gallery. Its result and its Edit1 text are read before it
    // is destroyed when this method returns.
    void Button1Click(ui::Control&) {
        GalleryDialog dialog(this);
        const int result = dialog.ShowModal();
        Status("dialog: " + std::to_string(result) + " " + dialog.Edit1.Text());
    }

    // A plain list view with check boxes, for the driver's rows (the program's own list view is
    // not part of this layer).
    void MakeList() {
        // This runs before CreateWindowExA, which needs the list-view window class available.
        ui::InitCommonControlsOnce();
        // Position and size go through ui::Scaled so that the list lines up with the controls
        // Build placed. The HMENU argument is the child's control identifier.
        HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER,
                                    ui::Scaled(332), ui::Scaled(72), ui::Scaled(130), ui::Scaled(48), Handle(),
                                    reinterpret_cast<HMENU>(500), GetModuleHandleA(nullptr), nullptr);
        // Check boxes give every row a check state the driver can toggle. Full-row select lets a
        // click anywhere on a row select it.
        ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        // Only the width is set because the header is hidden; a report-mode list still needs one
        // column to show its rows.
        LVCOLUMNA column{};
        column.mask = LVCF_WIDTH;
        column.cx = ui::Scaled(105);
        SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        const char* rows[] = {"home.example.org", "office", "spare.example.org"};
        // The rows are inserted at indices 0, 1 and 2 in array order, so each row's index matches
        // its place in rows.
        for (int i = 0; i < 3; ++i) {
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            // const_cast is needed only because LVITEMA declares pszText as non-const.
            item.pszText = const_cast<char*>(rows[i]);
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        // Index 1 is "office", so the driver starts with one checked row between two unchecked
        // ones.
        ListView_SetCheckState(list, 1, TRUE);
    }
};

}  // namespace

// The gallery lives on the stack for the whole message loop. It is set as the main form before it
// is shown, and Run returns only when the application ends. The exit code is always 0.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    ui::Application& application = ui::Application::Get();
    Gallery gallery;
    application.SetMainForm(&gallery);
    gallery.Show();
    application.Run();
    return 0;
}
