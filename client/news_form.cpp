#include "client/news_form.h"

TNews::TNews(ui::Form* owner, NewsHost& host)
    : Form(owner, {.ClassName = "TNews", .Caption = "News"}), host_(host) {}
