#pragma once
// The about box: the logo, the program's name and version, the credits, a word of thanks and a
// footer of links to the maker, the service and the contact address. Link labels tell by their
// Tag what they open: 1 a mail to the contact address, 2 the maker's home page, 3 the service's.
#include <string>

#include "components/url_launcher.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/panel.h"

class TAbout : public ui::Form {
public:
    explicit TAbout(ui::Form* owner);

    // Puts `text` into Label9 at its width and fits the box's height to it; the footer follows
    // the bottom edge.
    void ShowThanks(const std::string& text);

    ui::Image Image1;
    ui::Bevel Bevel1, Bevel2, Bevel3;
    ui::Label Label1;
    // The credits, one row of labels each.
    ui::Label Label2, Label3, Label4, Label5, Label6, Label7;
    ui::Label Label9;
    // The footer row.
    ui::Label Label10, Label11, Label12, Label13, Label14, Label15;
    TLumeUrl LumeUrl1;

private:
    void FormCreate(ui::Form& sender);
    void Label3Click(ui::Control& sender);
    void Image1Click(ui::Control& sender);
};
