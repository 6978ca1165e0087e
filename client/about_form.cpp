#include "client/about_form.h"

TAbout::TAbout(ui::Form* owner)
    : Form(owner, {.ClassName = "TAbout", .Caption = "About",
                   .BorderStyle = ui::BorderStyle::Dialog,
                   .Position = ui::FormPosition::MainFormCenter}) {}
