#pragma once
// The news window: the service's news page, shown in a browser control.
#include <string>

#include "ui/form.h"

// What the news window needs of the window that opens it.
class NewsHost {
public:
    virtual ~NewsHost() = default;
    // The id of the news the user has seen last.
    virtual std::string OldNewsId() = 0;
    // The news window is closing and frees itself.
    virtual void NewsClosed() = 0;
};

class TNews : public ui::Form {
public:
    explicit TNews(ui::Form* owner, NewsHost& host);

private:
    NewsHost& host_;
};
