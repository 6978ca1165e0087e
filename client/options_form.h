#pragma once
// The Options dialog: every option of the client on four pages. It loads the stored settings into
// its controls and keeps them consistent while the user edits; it writes nothing itself. The main
// window reads the controls after OK (client/options_apply.h).
#include <functional>
#include <string>
#include <vector>

#include "engine/tasks.h"
#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/list_item_data.h"
#include "ui/list_view.h"
#include "ui/page_control.h"
#include "ui/panel.h"
#include "ui/string_grid.h"
#include "ui/track_bar.h"
#include "ui/up_down.h"

// Whether the NT service can be installed and controlled here: on the NT family, by an
// administrator. Elsewhere the service options are shown disabled and ignored.
bool CanRunAsService();
// Tests only: a stand-in answer for CanRunAsService while set; the program never sets it.
std::function<bool()>& CanRunAsServiceForTests();

// What a task row carries besides its texts and tick.
class TaskRowData : public ui::ListItemData {
public:
    explicit TaskRowData(bool runAsService) : RunAsService(runAsService) {}
    bool RunAsService;
};

// The task list's row data as the stored flag (a row without data runs in the window only).
bool TaskRunsAsService(const ui::ListItem& row);

class TOptions : public ui::Form {
public:
    // owner: the main window; trayPassword: the stored unlock password (empty: none).
    TOptions(ui::Form* owner, const std::string& trayPassword);

    // The schedule grid's marks in the stored form: byte c * 25 + r for cell (c, r), 1 for a
    // marked (allowed) cell, else 0; 200 bytes.
    std::string ScheduleBytes() const;
    // The task list's rows as stored tasks, in list order.
    std::vector<UserTask> Tasks() const;

    // The four pages, and the Connection page's own two.
    ui::PageControl PageControl1;
    ui::TabSheet TabSheet1, TabSheet2, TabSheet3, TabSheet4;
    ui::PageControl PageControl2;
    ui::TabSheet TabSheet5, TabSheet6;

    // "Standard": start-up, alternate port, service, unlock password.
    ui::GroupBox GroupBox1, GroupBox2, GroupBox3, GroupBox4;
    ui::CheckBox CheckBox3, CheckBox4, CheckBox1, CheckBox7;
    ui::Label Label2, Label3, Label6, Label8, Label5, Label11;
    ui::Edit Edit2, Edit3;

    // "Connection" / "Standard": the two adapter overrides and the re-check interval.
    ui::GroupBox GroupBox5, GroupBox6, GroupBox7;
    ui::CheckBox CheckBox10, CheckBox2;
    ui::Label Label15, Label1, Label16, Label17, Label7;
    ui::ComboBox ComboBox2, ComboBox1;
    ui::TrackBar TrackBar1;

    // "Connection" / "Proxy".
    ui::GroupBox GroupBox8;
    ui::CheckBox CheckBox5, CheckBox6;
    ui::Label Label18, Label12, Label4, Label13, Label14;
    ui::Edit Edit4, Edit1, Edit5, Edit6;
    ui::UpDown UpDown1;

    // "Scheduling/Autodial".
    ui::GroupBox GroupBox10, GroupBox11;
    ui::CheckBox CheckBox8, CheckBox9;
    ui::Label Label19, Label20;
    ui::StringGrid StringGrid1;

    // "Other": smooth scrolling, tasks, log size, keep-alive.
    ui::GroupBox GroupBox12, GroupBox13, GroupBox14, GroupBox15;
    ui::CheckBox CheckBox11, CheckBox12;
    ui::Label Label21, Label22, Label23, Label24, Label25;
    ui::ListView ListView1;
    ui::Button Button3, Button4, Button5;
    ui::Edit Edit7;
    ui::UpDown UpDown2;

    ui::Button Button1, Button2;

private:
    void BuildRows();
    void FormCreate(ui::Form& sender);
    void FormCloseQuery(ui::Form& sender, bool& canClose);
    bool FormMouseWheel(ui::Control& sender, ui::ShiftState shift, int wheelDelta, POINT screenPos);

    void CheckBox2Click(ui::Control& sender);
    void CheckBox5Click(ui::Control& sender);
    void CheckBox6Click(ui::Control& sender);
    void CheckBox7Click(ui::Control& sender);
    void CheckBox8Click(ui::Control& sender);
    void CheckBox10Click(ui::Control& sender);
    void TrackBar1Change(ui::Control& sender);
    void Edit1Exit(ui::Control& sender);
    void Edit7Exit(ui::Control& sender);
    void Edit1KeyPress(ui::Control& sender, char& key);
    void UpDown1ChangingEx(ui::Control& sender, bool& allowChange, int newValue, ui::UpDownDirection direction);
    void Edit4Change(ui::Control& sender);
    void Edit2Change(ui::Control& sender);
    void StringGrid1DrawCell(ui::Control& sender, ui::Canvas& canvas, int col, int row, const RECT& rect,
                             ui::GridDrawStates state);
    void StringGrid1MouseDown(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y);
    void ListView1SelectItem(ui::ListView& sender, ui::ListItem* item, bool selected);
    void ListView1DblClick(ui::Control& sender);
    void ListView1KeyUp(ui::Control& sender, WORD& key, ui::ShiftState shift);
    void Button3Click(ui::Control& sender);
    void Button4Click(ui::Control& sender);
    void Button5Click(ui::Control& sender);

    void LoadSettings();
    void FillScheduleGrid();
    void LoadTasks();
    // OK needs a proxy address when the proxy is on, and the two unlock passwords alike.
    void UpdateOkButton();
    void UpdateTaskButtons();
    // A number edit that the user left: not a number or 0 gives the default, above the up-down's
    // maximum gives the maximum.
    void MendNumberEdit(ui::Edit& edit, ui::UpDown& upDown, int defaultValue);

    const std::string trayPassword_;
};
