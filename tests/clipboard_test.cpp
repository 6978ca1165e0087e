// The clipboard as text, through the system's own clipboard.
#include "ui/clipboard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

TEST(Clipboard, TextGoesInWholeAndReplacesWhatWasThere) {
    const std::string texts[] = {"192.168.100.200", "two\r\nlines", "", "p&ss w%rd \"quoted\""};
    for (const std::string& text : texts) {
        ASSERT_TRUE(ui::SetClipboardText(text)) << text;
        EXPECT_EQ(ui::ClipboardText(), text);
    }
    // Another program reads it as plain text.
    ASSERT_TRUE(ui::SetClipboardText("10.0.0.1"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "10.0.0.1");
    GlobalUnlock(data);
    CloseClipboard();
}

}  // namespace
