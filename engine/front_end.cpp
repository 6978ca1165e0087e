#include "engine/front_end.h"

#include "ui/application.h"

// A front end overrides what it has; the rest does nothing.
void TFrontEnd::AddLogLine(const std::string&) {}
void TFrontEnd::RequestStarting() {}
void TFrontEnd::RequestFinished() {}
void TFrontEnd::SetTrayHint(const std::string&) {}
void TFrontEnd::SetItemIcon(TUpdateItem&, int) {}
bool TFrontEnd::Stopping() { return ui::Application::Get().Terminated(); }
void TFrontEnd::ProcessMessages() { ui::Application::Get().ProcessMessages(); }
std::string TFrontEnd::ExpiredMessage() { return ""; }
void TFrontEnd::Terminate() { ui::Application::Get().Terminate(); }
void TFrontEnd::ExitProgram() {}
HWND TFrontEnd::ItemDoneWindow() { return nullptr; }
void TFrontEnd::ExternalUpdateChanged(const std::string&) {}
void TFrontEnd::SmoothScrollingChanged(bool) {}
int TFrontEnd::ConsolePanelHeight() { return 0; }
