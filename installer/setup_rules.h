#pragma once
// The installer's rules about names and texts, apart from any window: the product folder added
// to a folder chosen in the browser, the folder of the installed program, the version history
// that the readme ends with, and when an empty tray password is stored. Windows-free.
#include <string>

// A folder chosen in the browser, as the install folder: one that already ends in the product's
// folder word "Orvane" (any letter case) is taken without a final backslash; any other gets
// "Orvane" added below it. D:\Apps gives D:\Apps\Orvane, D:\Apps\ORVANE\ gives D:\Apps\ORVANE,
// C:\ gives C:\Orvane.
std::string WithProductFolder(std::string folder);

// The folder of a program's path, without its final backslash (C:\Apps\Orvane\Pellar20.exe gives
// C:\Apps\Orvane).
std::string FolderOfProgram(const std::string& programPath);

// The readme's last section, from its "Version History" heading to the end; empty without one.
std::string VersionHistoryOf(const std::string& readme);

// The versions before the tray password existed (and a first install) get an empty one stored.
bool StoresEmptyTrayPassword(const std::string& oldVersion);
