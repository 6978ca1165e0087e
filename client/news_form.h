#pragma once
// The news window: the update server's news page in a browser that fills the window. Shown
// without waiting; it frees itself when closed and tells the window that opened it.
#include <string>

#include "ui/form.h"
#include "ui/web_browser.h"

// What the news window needs of the window that opens it.
class NewsHost {
public:
    virtual ~NewsHost() = default;
    // The id of the last news the user has seen ("0" when none).
    virtual std::string OldNewsId() = 0;
    // The news window is closing and frees itself.
    virtual void NewsClosed() = 0;
};

class TNews : public ui::Form {
public:
    explicit TNews(ui::Form* owner, NewsHost& host);

    ui::WebBrowser WebBrowser1;

private:
    void FormCreate(ui::Form& sender);
    void FormClose(ui::Form& sender, ui::CloseAction& action);

    NewsHost& host_;
};
