#pragma once
// The installer's one window: a wizard of four pages (Introduction, Installer Setup, Changes,
// Copy Files) switched by its Next button. Showing the Copy Files page does the install: it ends
// an older client and its service, writes the client and its readme, makes the Start-menu group
// and the uninstall entry, adjusts two of the client's settings and starts the service again when
// it had been running. Finish (or closing the finished wizard) starts the client and opens the
// readme as the user chose.
#include <string>

#include "components/directory_edit.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/page_control.h"

// The installer's name in its message boxes.
extern const char kInstallerTitle[];

class TOrvaneInstaller : public ui::Form {
public:
    TOrvaneInstaller();

    ui::PageControl PageControl1;
    ui::TabSheet* TabSheet1 = nullptr;
    ui::TabSheet* TabSheet2 = nullptr;
    ui::Label Label1;
    ui::Button Button1;
    ui::Image Image1;
    TDirectoryEdit DirectoryEdit1;
    ui::Label Label2;
    ui::CheckBox CheckBox1;
    ui::CheckBox CheckBox2;
    ui::Label Label3;
    ui::TabSheet* TabSheet3 = nullptr;
    ui::Button Button2;
    ui::Label Label4;
    ui::Label Label5;
    ui::Label Label6;
    ui::Label Label7;
    ui::Label Label8;
    ui::CheckBox CheckBox3;
    ui::Label Label9;
    ui::Label Label10;
    ui::TabSheet* TabSheet4 = nullptr;
    ui::Memo Memo1;
    ui::CheckBox CheckBox4;

    // Writes the client, its readme and the entries; false (with what failed in `failure`) when
    // a file could not be written or an entry not made.
    bool InstallFiles(std::string& failure);

private:
    void FormCreate(ui::Form& sender);
    void TabSheet2Show(ui::Control& sender);
    void Button1Click(ui::Control& sender);
    void DirectoryEdit1AfterDialog(ui::Control& sender, std::string& name, bool& action);
    void TabSheet3Show(ui::Control& sender);
    void Button2Click(ui::Control& sender);
    void FormCloseQuery(ui::Form& sender, bool& canClose);
    void FormClose(ui::Form& sender, ui::CloseAction& action);

    // The steps of the Copy Files page.
    bool EndOldVersion(const std::string& oldVersion);
    void EndOldClient(const std::string& oldVersion);
    void EndOldService();
    void AfterInstall(bool installed, const std::string& failure);
    bool RestartService(bool installed, std::string& problem);
    void Failed(const std::string& failure);
    // The steps of InstallFiles.
    bool WriteFiles(const std::string& dir, std::string& failure);
    void AddProgramGroup(const std::string& dir);
    void WriteUninstallEntry(const std::string& dir);
    void AdjustClientSettings();

    std::string Dir() const { return DirectoryEdit1.Text(); }
    static void SetBold(ui::Label& label, bool bold);

    bool installing_ = false;       // the Copy Files page is at work: the window stays
    bool finished_ = false;         // everything is in place: closing asks nothing
    bool serviceWasRunning_ = false;
    std::string oldServiceCommand_;  // how the service ran before it was stopped
    std::string oldVersion_;
};

// The installer's program body: the settings store, the wizard and the message loop.
int InstallerMain();
