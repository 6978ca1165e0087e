// Shows the drawn pictures at their own size the way the programs draw them, through image lists
// with the magenta mask and as icons, on the button face's grey and on white. With
// "--shot <file>" it writes <file> once the window has been painted (the test script then takes
// its screenshot) and ends by itself.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "client/resources/picture_ids.h"
#include "installer/resources/picture_ids.h"
#include "test_form.h"
#include "ui/graphics.h"
#include "ui/image_list.h"
#include "ui/timer.h"
#include "ui/unique_handle.h"

namespace {

// An image list of a bitmap resource cut into pictures of the given size.
std::unique_ptr<ui::ImageList> Pictures(int id, int width, int height) {
    auto list = std::make_unique<ui::ImageList>(width, height);
    ui::UniqueGdiObject bitmap(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    list->AddMasked(static_cast<HBITMAP>(bitmap.Get()), ui::clFuchsia);
    return list;
}

HICON Icon(int id, int size) {
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
}

class Board : public ui::Control {
public:
    explicit Board(const ui::ControlArgs& args) { CreateHandle("PellarPictureBoard", args); }
    ~Board() override {
        for (HICON icon : {pellar16_, pellar32_, setup16_, setup32_}) DestroyIcon(icon);
    }

protected:
    void Paint(ui::Canvas& canvas) override {
        HDC dc = canvas.Handle();
        canvas.BrushColor = ui::clWhite;
        canvas.FillRect(RECT{0, 40, ClientWidth(), 80});
        canvas.FillRect(RECT{0, 136, ClientWidth(), 184});
        // The row images, the way the host list and the log show them.
        for (int row : {0, 1})
            for (int i = 0; i < rows_->Count(); ++i) rows_->Draw(dc, 12 + 22 * i, 12 + 40 * row, i);
        // The two icons at both sizes.
        for (int row : {0, 1}) {
            int y = 100 + 52 * row;
            DrawIconEx(dc, 12, y, pellar16_, 16, 16, 0, nullptr, DI_NORMAL);
            DrawIconEx(dc, 40, y - 8, pellar32_, 32, 32, 0, nullptr, DI_NORMAL);
            DrawIconEx(dc, 90, y, setup16_, 16, 16, 0, nullptr, DI_NORMAL);
            DrawIconEx(dc, 118, y - 8, setup32_, 32, 32, 0, nullptr, DI_NORMAL);
            // Both pictures of each two-glyph button bitmap.
            for (int i = 0; i < 2; ++i) {
                help_->Draw(dc, 180 + 22 * i, y, i);
                directory_->Draw(dc, 240 + 22 * i, y, i);
            }
        }
        logo_->Draw(dc, 12, 200, 0);
        intro_->Draw(dc, 130, 200, 0);
        canvas.FillRect(RECT{260, 196, ClientWidth(), ClientHeight()});
        logo_->Draw(dc, 264, 200, 0);
    }

private:
    std::unique_ptr<ui::ImageList> rows_ = Pictures(IDB_LIST_IMAGES, 16, 16);
    std::unique_ptr<ui::ImageList> help_ = Pictures(IDB_HELP_GLYPH, 16, 16);
    std::unique_ptr<ui::ImageList> directory_ = Pictures(IDB_DIRECTORY_GLYPH, 16, 16);
    std::unique_ptr<ui::ImageList> logo_ = Pictures(IDB_ABOUT_LOGO, 96, 112);
    std::unique_ptr<ui::ImageList> intro_ = Pictures(IDB_INTRO_PICTURE, 112, 110);
    HICON pellar16_ = Icon(IDI_PELLAR, 16), pellar32_ = Icon(IDI_PELLAR, 32);
    HICON setup16_ = Icon(IDI_SETUP, 16), setup32_ = Icon(IDI_SETUP, 32);
};

}  // namespace

int main(int argc, char** argv) {
    const char* shot = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--shot") == 0) shot = argv[i + 1];

    TestForm form("Pellar pictures", 450, 360);
    form.OnMessage = [](UINT msg) {
        if (msg == WM_CLOSE) ui::Application::Get().Terminate();
    };
    ui::ControlArgs args;
    args.Parent = form.Handle();
    args.Width = form.ClientWidth();
    args.Height = form.ClientHeight();
    Board board(args);
    board.Repaint();

    ui::Timer ready(1000, shot != nullptr);
    ready.OnTimer = [&](ui::Timer& t) {
        t.SetEnabled(false);
        if (FILE* f = std::fopen(shot, "w")) {
            std::fputs("ready\n", f);
            std::fclose(f);
        }
    };
    ui::Timer quit(6000, shot != nullptr);
    quit.OnTimer = [&](ui::Timer&) { ui::Application::Get().Terminate(); };
    ui::Application::Get().Run();
    return 0;
}
