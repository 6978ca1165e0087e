/*
 * Default bodies for the front end's optional calls: most do nothing or answer empty, false, null
 * or zero. Stopping, ProcessMessages and Terminate pass through to the application object, so a
 * front end overrides only what differs.
 */
#include "engine/front_end.h"

#include "ui/application.h"

// A front end overrides what it has; the rest does nothing.
void FrontEnd::AddLogLine(const std::string&) {}
void FrontEnd::RequestStarting() {}
void FrontEnd::RequestFinished() {}
void FrontEnd::SetTrayHint(const std::string&) {}
void FrontEnd::SetItemIcon(TUpdateItem&, int) {}
bool FrontEnd::RunsEveryTask() const { return false; }
// True once the application has been told to terminate, which makes the engine's waits give up.
bool FrontEnd::Stopping() { return ui::Application::Get().Terminated(); }
void FrontEnd::ProcessMessages() { ui::Application::Get().ProcessMessages(); }
std::string FrontEnd::ExpiredMessage() { return ""; }
void FrontEnd::Terminate() { ui::Application::Get().Terminate(); }
void FrontEnd::ExitProgram() {}
HWND FrontEnd::ItemDoneWindow() { return nullptr; }
void FrontEnd::ExternalUpdateChanged(const std::string&) {}
void FrontEnd::SmoothScrollingChanged(bool) {}
int FrontEnd::ConsolePanelHeight() { return 0; }
