#pragma once
// Protection of stored secrets with the system's data protection (machine scope, so that the
// service reads what the window program wrote). The library is loaded at run time: the 95 family
// has none, and there secrets stay in their plain form.
#include <optional>
#include <string>

// True when the system can protect data.
bool CanProtectSecrets();
// The protected blob of the bytes, or nothing when protection is not available or fails.
std::optional<std::string> ProtectSecret(const std::string& bytes);
// The bytes of a protected blob, or nothing when it cannot be opened.
std::optional<std::string> UnprotectSecret(const std::string& blob);
