// The tray window program's life: the main window as the application's main form, and the
// message loop until the program is told to end.
#include "client/window_program.h"

#include <memory>

#include "client/main_window.h"
#include "ui/application.h"

int RunWindowProgramLife() {
    ui::Application& application = ui::Application::Get();
    std::unique_ptr<TPellar> window;
    try {
        window = std::make_unique<TPellar>();
    } catch (...) {
        // A start that failed is reported, and the program ends without its window.
        application.HandleException();
        return 1;
    }
    // A start that ended the program (a retired version, a cancelled first run) shows nothing.
    if (window->Started() && !application.Terminated()) {
        window->Show();
        application.Run();
    }
    window.reset();
    return 0;
}
