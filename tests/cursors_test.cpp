// The components' own cursors: in the program's resources, and registered as 14000 and 14001
// before the program's code runs; in Pellar20.exe as in every program that links the components.
#include "ui/cursors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "ui/unique_handle.h"

namespace {

struct CursorFacts {
    int width, height;
    DWORD hotX, hotY;
};

CursorFacts FactsOf(HCURSOR cursor) {
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(cursor, &info));
    BITMAP mask{};
    GetObjectA(info.hbmMask, sizeof(mask), &mask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    int height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;  // monochrome: mask over colours
    return {mask.bmWidth, height, info.xHotspot, info.yHotspot};
}

// The cursor drawn on white: what the picture leaves white, black or as it was.
COLORREF PixelOf(HCURSOR cursor, int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r{0, 0, 32, 32};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    DrawIconEx(dc, 0, 0, cursor, 32, 32, 0, nullptr, DI_NORMAL);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return c;
}

TEST(Cursors, BothAreRegisteredFromTheProgramsResources) {
    const struct {
        int id;
        const char* resource;
        DWORD hotX, hotY;
        POINT white, black, clear;
    } cases[] = {
        // The hand points up; its hot spot is the finger tip.
        {ui::kHandCursor, "UI_HANDCUR", 5, 0, {5, 1}, {4, 1}, {0, 0}},
        // The arrow points up-left; a box hangs below it.
        {ui::kDragCursor, "UI_DRAGCUR", 0, 0, {1, 2}, {0, 0}, {20, 2}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(FindResourceA(nullptr, c.resource, reinterpret_cast<LPCSTR>(RT_GROUP_CURSOR)), nullptr) << c.resource;
        HCURSOR cursor = ui::ScreenCursor(c.id);
        ASSERT_NE(cursor, nullptr) << c.id;
        EXPECT_EQ(cursor, LoadCursorA(GetModuleHandleA(nullptr), c.resource)) << c.resource;
        CursorFacts f = FactsOf(cursor);
        EXPECT_EQ(f.width, 32);
        EXPECT_EQ(f.height, 32);
        EXPECT_EQ(f.hotX, c.hotX) << c.resource;
        EXPECT_EQ(f.hotY, c.hotY) << c.resource;
        EXPECT_EQ(PixelOf(cursor, c.white.x, c.white.y), RGB(255, 255, 255)) << c.resource;
        EXPECT_EQ(PixelOf(cursor, c.black.x, c.black.y), RGB(0, 0, 0)) << c.resource;
        EXPECT_EQ(PixelOf(cursor, c.clear.x, c.clear.y), RGB(128, 128, 128)) << c.resource;
    }
    EXPECT_EQ(ui::ScreenCursor(14002), nullptr);
}

std::string ThisFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

TEST(Cursors, TheProgramHoldsBothAndRegistersThem) {
    const std::string program = ThisFolder() + "..\\client\\Pellar20.exe";
    ui::UniqueModule module(LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module) << program;
    std::ifstream file(program, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* name : {"UI_HANDCUR", "UI_DRAGCUR"}) {
        HRSRC group = FindResourceA(module.Get(), name, reinterpret_cast<LPCSTR>(RT_GROUP_CURSOR));
        ASSERT_NE(group, nullptr) << name;
        EXPECT_GT(SizeofResource(module.Get(), group), 0u) << name;
        // The start-up code that registers the cursor names it in plain text; the resources
        // themselves spell their names in UTF-16.
        EXPECT_NE(bytes.find(std::string(name) + '\0'), std::string::npos) << name;
    }
}

}  // namespace
