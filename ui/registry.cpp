/*
 * Wraps the Win32 registry API around one open key. OpenKey and OpenKeyReadOnly resolve a path
 * against the root hive or the current key, then swap in the new handle and path. Value operations
 * act on the current key; with none open they return empty, false or REG_NONE, or they throw.
 * Typed reads and writes go through ReadRaw and WriteRaw, which check the stored type, size the
 * buffer from a first query and raise RegistryError on failure. LazyWrite decides whether each
 * write and each close flushes the key. DeleteKey removes a whole subtree by recursion.
 */
#include "ui/registry.h"

#include <cstring>

#include "ui/unique_handle.h"

namespace ui {

namespace {

struct SplitPath {
    bool relative;
    std::string rest;
};

SplitPath Split(const std::string& path) {
    // For example, "\Software\X" gives {false, "Software\X"} and "Sub" gives {true, "Sub"}.
    if (!path.empty() && path[0] == '\\') return {false, path.substr(1)};
    return {true, path};
}

// Subkeys are deleted depth first because RegDeleteKeyA fails on a key that still has subkeys.
// Index 0 is enumerated each time, since every deletion shifts the remaining subkeys down.
LONG DeleteTree(HKEY parent, const std::string& name) {
    UniqueKey key;
    LONG rc = RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, key.Receive());
    if (rc != ERROR_SUCCESS) return rc;
    char sub[256];
    for (;;) {
        DWORD len = sizeof(sub);
        if (RegEnumKeyExA(key.Get(), 0, sub, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // A child that cannot be deleted ends the loop. The RegDeleteKeyA below then fails as
        // well, and that failure is what gets returned.
        if (DeleteTree(key.Get(), sub) != ERROR_SUCCESS) break;
    }
    return RegDeleteKeyA(parent, name.c_str());
}

}  // namespace

Registry::Registry(HKEY root) : root_(root) {}

Registry::~Registry() { CloseKey(); }

void Registry::SetRootKey(HKEY root) {
    if (root == root_) return;
    CloseKey();
    root_ = root;
}

// A relative path with no key open counts from the root.
HKEY Registry::BaseKey(bool relative) const { return relative && key_ ? key_ : root_; }

bool Registry::OpenKey(const std::string& path, bool canCreate) {
    SplitPath p = Split(path);
    HKEY opened = nullptr;
    LONG rc;
    if (canCreate) {
        // RegCreateKeyExA opens the key if it exists and otherwise creates it, together with any
        // missing keys along the path.
        rc = RegCreateKeyExA(BaseKey(p.relative), p.rest.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &opened, nullptr);
    } else {
        rc = RegOpenKeyExA(BaseKey(p.relative), p.rest.c_str(), 0, KEY_ALL_ACCESS, &opened);
    }
    // On failure the current key and path stay as they were.
    if (rc != ERROR_SUCCESS) return false;
    // For example, with path_ "Software\App", "Cfg" gives "Software\App\Cfg" and "\Other" gives
    // "Other". This is computed before CloseKey, which clears path_.
    std::string newPath = p.relative && key_ && !path_.empty() ? path_ + "\\" + p.rest : p.rest;
    // The old key is closed only after the new one is open, since the old key may have served as
    // the base.
    CloseKey();
    key_ = opened;
    path_ = newPath;
    return true;
}

bool Registry::OpenKeyReadOnly(const std::string& path) {
    SplitPath p = Split(path);
    HKEY opened = nullptr;
    if (RegOpenKeyExA(BaseKey(p.relative), p.rest.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    std::string newPath = p.relative && key_ && !path_.empty() ? path_ + "\\" + p.rest : p.rest;
    CloseKey();
    key_ = opened;
    path_ = newPath;
    return true;
}

void Registry::CloseKey() {
    if (key_) {
        if (!LazyWrite) RegFlushKey(key_);
        RegCloseKey(key_);
        key_ = nullptr;
    }
    // The path is cleared even when no key was open.
    path_.clear();
}

bool Registry::KeyExists(const std::string& path) {
    SplitPath p = Split(path);
    UniqueKey key;
    // Only read access is tried, so a key that exists but refuses reading counts as missing.
    return RegOpenKeyExA(BaseKey(p.relative), p.rest.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

bool Registry::DeleteKey(const std::string& path) {
    SplitPath p = Split(path);
    return DeleteTree(BaseKey(p.relative), p.rest) == ERROR_SUCCESS;
}

std::vector<std::string> Registry::GetKeyNames() {
    std::vector<std::string> names;
    if (!key_) return names;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof(name);
        // The index grows until enumeration fails, so an error partway through ends the list
        // early.
        if (RegEnumKeyExA(key_, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, len);
    }
    return names;
}

std::vector<std::string> Registry::GetValueNames() {
    std::vector<std::string> names;
    if (!key_) return names;
    char name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof(name);
        if (RegEnumValueA(key_, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, len);
    }
    return names;
}

// A value stored with the type REG_NONE also counts as missing.
bool Registry::ValueExists(const std::string& name) { return DataType(name) != REG_NONE; }

DWORD Registry::DataType(const std::string& name) {
    DWORD type = REG_NONE;
    if (!key_ || RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
        return REG_NONE;
    return type;
}

bool Registry::DeleteValue(const std::string& name) {
    return key_ && RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS;
}

void Registry::RenameValue(const std::string& oldName, const std::string& newName) {
    // Renaming a missing value, or renaming onto a name already in use, does nothing and raises
    // nothing.
    if (!key_ || !ValueExists(oldName) || ValueExists(newName)) return;
    DWORD type = DataType(oldName);
    std::string data = ReadRaw(oldName, type, false);
    // The value is written before the old one is deleted, so a failed write throws and leaves the
    // old value in place.
    WriteRaw(newName, type, data.data(), static_cast<DWORD>(data.size()));
    DeleteValue(oldName);
}

std::string Registry::ReadRaw(const std::string& name, DWORD expectedType, bool missingIsEmpty) {
    DWORD type = REG_NONE, size = 0;
    // The first query passes no buffer and only learns the value's type and size.
    if (!key_ || RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        if (missingIsEmpty) return {};
        throw RegistryError("Failed to get data for '" + name + "'");
    }
    // REG_SZ and REG_EXPAND_SZ are accepted for each other. An expandable string is returned
    // unexpanded.
    bool stringType = type == REG_SZ || type == REG_EXPAND_SZ;
    bool wantString = expectedType == REG_SZ || expectedType == REG_EXPAND_SZ;
    if (type != expectedType && !(stringType && wantString))
        throw RegistryError("Invalid data type for '" + name + "'");
    std::string data(size, '\0');
    // A size of 0 skips the second query and reads as empty data.
    if (size && RegQueryValueExA(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                 &size) != ERROR_SUCCESS)
        throw RegistryError("Failed to get data for '" + name + "'");
    // The second query reports the bytes actually copied, and the data is trimmed to that count.
    data.resize(size);
    return data;
}

void Registry::WriteRaw(const std::string& name, DWORD type, const void* data, DWORD size) {
    if (!key_ || RegSetValueExA(key_, name.c_str(), 0, type, static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
        throw RegistryError("Failed to set data for '" + name + "'");
    // With LazyWrite off, each successful write is flushed immediately.
    if (!LazyWrite) RegFlushKey(key_);
}

std::string Registry::ReadString(const std::string& name) {
    std::string data = ReadRaw(name, REG_SZ, true);
    // The stored terminator (and anything a careless writer left after one) is not text.
    size_t end = data.find('\0');
    if (end != std::string::npos) data.resize(end);
    return data;
}

void Registry::WriteString(const std::string& name, const std::string& value) {
    // The stored size includes the terminator, so "abc" is stored as 4 bytes.
    WriteRaw(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

int Registry::ReadInteger(const std::string& name) {
    std::string data = ReadRaw(name, REG_DWORD, false);
    DWORD value = 0;
    // A REG_DWORD whose data is not exactly 4 bytes is reported as a type error.
    if (data.size() != sizeof(value)) throw RegistryError("Invalid data type for '" + name + "'");
    memcpy(&value, data.data(), sizeof(value));
    // The bits are kept as they are, so 0xFFFFFFFF reads as -1 and round-trips through
    // WriteInteger.
    return static_cast<int>(value);
}

void Registry::WriteInteger(const std::string& name, int value) {
    DWORD v = static_cast<DWORD>(value);
    WriteRaw(name, REG_DWORD, &v, sizeof(v));
}

// A missing value raises RegistryError, because ReadInteger does not treat missing as empty.
bool Registry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

void Registry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

std::string Registry::ReadBinaryData(const std::string& name) { return ReadRaw(name, REG_BINARY, false); }

void Registry::WriteBinaryData(const std::string& name, const std::string& bytes) {
    WriteRaw(name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

}  // namespace ui
