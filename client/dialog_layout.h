#pragma once
// What the small dialogs share: labels that read on as one sentence, and the web pages their
// links open.
#include <initializer_list>
#include <string>

#include "ui/control.h"

// Moves each control of a row so that it starts where the one before it ends (a link inside a
// sentence, a row of labels); the first stays where it is.
void PlaceInLine(std::initializer_list<ui::Control*> row);

// A page of the service's web site (the WebHost setting): "http://" + host + path.
std::string ServicePage(const std::string& path);
// The maker's home page and the address that mail about the program goes to.
extern const char kMakerHomePage[];
extern const char kContactAddress[];
