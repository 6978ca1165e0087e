/*
 * Shows the server's news page in a browser that fills the form; it loads once when the form is
 * created, and on closing the form frees itself and tells its host.
 */
#include "client/news_form.h"

#include "engine/settings.h"

TNews::TNews(ui::Form* owner, NewsHost& host)
    : Form(owner,
           {.ClassName = "TNews",
            .Caption = "Latest News",
            .BorderStyle = ui::BorderStyle::Sizeable,
            .BorderIcons = ui::biSystemMenu | ui::biMaximize,
            .Position = ui::FormPosition::MainFormCenter,
            .Width = 608,
            .Height = 427},
           {.OnCreate = ui::Bind(this, &TNews::FormCreate), .OnClose = ui::Bind(this, &TNews::FormClose)}),
      host_(host) {
    Build({{&WebBrowser1, this, {.Align = Alignment::Client}}});
}

void TNews::FormCreate(ui::Form&) {
    // The host's last-seen news id is read only here, at creation, so a later change reaches the
    // page only in a new window.
    WebBrowser1.Navigate("http://" + GlobalSettings->GetServerHost() + ":8245/news.php?id=" + host_.OldNewsId());
}

void TNews::FormClose(ui::Form&, ui::CloseAction& action) {
    // Free makes the form delete itself after closing, so the host must not keep using its pointer
    // after NewsClosed.
    action = ui::CloseAction::Free;
    host_.NewsClosed();
}
