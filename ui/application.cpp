#include "ui/application.h"

#include <windows.h>

#include <stdexcept>

namespace ui {

Application& Application::Get() {
    static Application application;
    return application;
}

bool PeekAndDispatch(bool& quit) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        quit = true;
        return true;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

void Application::ProcessMessages() {
    while (!terminated_ && PeekAndDispatch(terminated_)) {
    }
}

void Application::HandleMessage() {
    if (terminated_) return;
    if (!PeekAndDispatch(terminated_)) {
        WaitMessage();
        PeekAndDispatch(terminated_);
    }
}

void Application::Run() {
    while (!terminated_) HandleMessage();
}

void Application::HandleException() {
    try {
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error("Unexpected error"));
    }
}

void Application::ShowException(const std::exception& error) {
    if (OnException)
        OnException(error);
    else
        MessageBoxA(nullptr, error.what(), "Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void Application::Terminate() {
    PostQuitMessage(0);
}

}  // namespace ui
