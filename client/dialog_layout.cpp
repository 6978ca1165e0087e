/*
 * Holds the maker's page and contact address, lines up controls left to right, and builds service
 * page URLs from the WebHost setting.
 */
#include "client/dialog_layout.h"

#include "engine/settings.h"

const char kMakerHomePage[] = "http://www.halvorn.net/";
const char kContactAddress[] = "pellar@halvorn.net";

void PlaceInLine(std::initializer_list<ui::Control*> row) {
    const ui::Control* before = nullptr;
    for (ui::Control* control : row) {
        // For example, Label2 at Left 335 and 77 pixels wide puts Label3 at 412.
        if (before) control->SetLeft(before->Left() + before->Width());
        before = control;
    }
}

std::string ServicePage(const std::string& path) { return "http://" + GlobalSettings->GetWebHost() + path; }
