#pragma once
// What the installer does with files: the data it carries as resources, a file written so that a
// failed write leaves the old one in place, and the program folder, which an administrator's
// install makes one that only administrators and the system may change (the client's service
// runs from it as the system).
#include <optional>
#include <string>

// The bytes of one of this program's "DATA" resources; nothing when it is missing.
std::optional<std::string> DataResource(const char* name);

// Writes `bytes` to a file beside `path` that then takes the path's place: whatever fails, the
// file that was at `path` stays. False, with what went wrong in `failure`, when it did not work.
bool WriteProgramFile(const std::string& path, const std::string& bytes, std::string& failure);

// Creates a folder (one level). For an administrator, one that administrators and the system may
// change and everyone else may only read and run from; for any other user a plain one with what
// it inherits, since that list would shut its own creator out. Where the system has no access
// lists (the 95 family), always a plain one.
bool CreateProgramFolder(const std::string& folder, bool byAdministrator);
