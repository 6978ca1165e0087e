#include "client/options_apply.h"

#include <windows.h>

#include <cstdint>

#include "client/options_form.h"
#include "engine/program_window.h"
#include "engine/settings.h"
#include "engine/tasks.h"
#include "engine/update_engine.h"
#include "ui/application.h"

namespace {

constexpr int kIntervalStepMs = 300000;
// How long the removal waits for the service to stop before it deletes it.
constexpr unsigned kServiceStopWaitMs = 30000;

const char kServiceNotInstalled[] = "The Pellar service could not be installed.";
const char kServiceNotStarted[] = "The Pellar service could not be started.";
const char kServiceNotRemoved[] = "The Pellar service could not be removed.";

// The up-downs hold 1 to 32767; stored as the 16-bit numbers they were.
int UpDownNumber(const ui::UpDown& upDown) { return static_cast<int16_t>(upDown.Position()); }

void ReportServiceFailure(const char* text) {
    UpdateEngine->Log(text);
    ui::Application::Get().ShowMessageBox(text, ProgramWindowCaption(), MB_OK | MB_ICONERROR);
}

void ApplyConnection(const TOptions& options) {
    TGlobals& settings = *GlobalSettings;
    settings.SetAltPort(options.CheckBox4.Checked());
    settings.SetUseProxy(options.CheckBox5.Checked());
    settings.SetProxyAddress(options.Edit4.Text());
    settings.SetProxyPort(std::to_string(UpDownNumber(options.UpDown1)));
    settings.SetProxyAuth(options.CheckBox6.Checked());
    settings.SetProxyUsername(options.Edit5.Text());
    settings.SetProxyPassword(options.Edit6.Text());
}

// Only on the NT family for an administrator; elsewhere the box means nothing.
void ApplyService(bool runAsService) {
    if (!CanRunAsService()) return;
    TGlobals& settings = *GlobalSettings;
    if (runAsService) {
        // An installed service starts again, to read the new settings; the restart waits for the
        // stop, since a service that is still stopping cannot start.
        if (settings.ServiceInstalled()) {
            if (!settings.RestartService()) ReportServiceFailure(kServiceNotStarted);
            return;
        }
        if (!settings.InstallService(ServiceCommandLineForTests())) {
            ReportServiceFailure(kServiceNotInstalled);
            return;
        }
        ui::Application::Get().ProcessMessages();
        if (!settings.StartService()) ReportServiceFailure(kServiceNotStarted);
    } else if (settings.ServiceRunning()) {
        // An installed service that does not run is left installed.
        settings.StopService();
        settings.WaitServiceStopped(kServiceStopWaitMs);
        if (!settings.RemoveService()) ReportServiceFailure(kServiceNotRemoved);
    }
}

void ApplyAdapters(const TOptions& options) {
    UpdateEngine->SetAdapter(options.CheckBox2.Checked() ? options.ComboBox1.ItemIndex() : -1);
    UpdateEngine->SetConAdapter(options.CheckBox10.Checked() ? options.ComboBox2.ItemIndex() : -1);
}

// The page goes back to 0 however the dialog ended.
struct PageReset {
    OptionsHost& host;
    ~PageReset() { host.SetOptionsPage(0); }
};

}  // namespace

std::string& ServiceCommandLineForTests() {
    static std::string commandLine;
    return commandLine;
}

int ShowOptions(OptionsHost& host) {
    PageReset reset{host};
    TOptions options(host.OptionsOwner(), host.GetTrayPassword());
    options.PageControl1.SetActivePageIndex(host.OptionsPage());
    const int result = options.ShowModal();
    if (result == ui::mrOk) ApplyOptions(options, host);
    return result;
}

void ApplyOptions(const TOptions& options, OptionsHost& host) {
    TPellarGlobals& engine = *UpdateEngine;
    engine.ScheduleNoticeHour = -1;
    host.ObeyScheduleAgain();
    engine.SetExternalUpdate(std::to_string(options.TrackBar1.Position() * kIntervalStepMs));
    host.SetTrayPassword(options.Edit3.Text());
    ApplyConnection(options);
    engine.SetLogSizeLimit(UpDownNumber(options.UpDown2));
    GlobalSettings->SetRunAtStartup(options.CheckBox3.Checked());
    engine.SetStayOnline(options.CheckBox12.Checked());
    host.SetStayOnlineTimer(engine.GetStayOnline());
    engine.SetScheduleList(options.ScheduleBytes());
    engine.SetUseScheduleList(options.CheckBox8.Checked());
    engine.SetAllowSmoothScrolling(options.CheckBox11.Checked());
    engine.SetAllowAutodial(options.CheckBox9.Checked());
    ApplyService(options.CheckBox1.Checked());
    ApplyAdapters(options);
    WriteTasks(options.Tasks());
    host.CheckRemoteIP();
}
