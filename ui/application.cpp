#include "ui/application.h"

#include <windows.h>

namespace ui {

Application& Application::Get() {
    static Application application;
    return application;
}

bool Application::DispatchOne() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

void Application::ProcessMessages() {
    while (!terminated_ && DispatchOne()) {
    }
}

void Application::HandleMessage() {
    if (terminated_) return;
    if (!DispatchOne()) {
        WaitMessage();
        DispatchOne();
    }
}

void Application::Run() {
    while (!terminated_) HandleMessage();
}

void Application::Terminate() {
    PostQuitMessage(0);
}

}  // namespace ui
