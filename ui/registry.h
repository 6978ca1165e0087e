#pragma once
// A registry key held open by an object: a root hive and a current key below it, typed reads and
// writes of its values. Reading a value stored with another type, or a value that is missing from
// a typed (non-string) read, raises RegistryError.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ui {

class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Registry {
public:
    explicit Registry(HKEY root = HKEY_CURRENT_USER);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    HKEY RootKey() const { return root_; }
    // Closes the current key and switches the hive.
    void SetRootKey(HKEY root);
    HKEY CurrentKey() const { return key_; }
    const std::string& CurrentPath() const { return path_; }
    // Off: every write is flushed to disk at once.
    bool LazyWrite = true;

    // A path that starts with "\" counts from the root, any other from the current key.
    bool OpenKey(const std::string& path, bool canCreate);
    bool OpenKeyReadOnly(const std::string& path);
    void CloseKey();
    bool KeyExists(const std::string& path);
    bool DeleteKey(const std::string& path);  // also deletes its subkeys
    std::vector<std::string> GetKeyNames();
    std::vector<std::string> GetValueNames();

    bool ValueExists(const std::string& name);
    bool DeleteValue(const std::string& name);
    void RenameValue(const std::string& oldName, const std::string& newName);
    // The registry type of a value, or REG_NONE when it is missing.
    DWORD DataType(const std::string& name);

    // A missing string value reads as the empty text.
    std::string ReadString(const std::string& name);
    void WriteString(const std::string& name, const std::string& value);
    int ReadInteger(const std::string& name);
    void WriteInteger(const std::string& name, int value);
    bool ReadBool(const std::string& name);
    void WriteBool(const std::string& name, bool value);
    std::string ReadBinaryData(const std::string& name);
    void WriteBinaryData(const std::string& name, const std::string& bytes);

private:
    HKEY BaseKey(bool relative) const;
    std::string ReadRaw(const std::string& name, DWORD expectedType, bool missingIsEmpty);
    void WriteRaw(const std::string& name, DWORD type, const void* data, DWORD size);

    HKEY root_;
    HKEY key_ = nullptr;
    std::string path_;
};

}  // namespace ui
