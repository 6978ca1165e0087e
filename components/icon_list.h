#pragma once
// An ordered list of icons that it owns: the tray's animation frames. Every change of the list,
// or of a picture in it, fires OnChange once; BeginUpdate and EndUpdate hold the event back and
// fire it once at the end. The list stores itself as one block of bytes (see icon_list_stream.h).
#include <windows.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/stream.h"
#include "components/icon.h"

// An index outside the list.
class EListError : public std::out_of_range {
public:
    explicit EListError(int index) : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")") {}
};

class TIconList {
public:
    TIconList() = default;
    ~TIconList();
    TIconList(const TIconList&) = delete;
    TIconList& operator=(const TIconList&) = delete;

    void BeginUpdate() { ++batchDepth_; }
    void EndUpdate();

    int GetCount() const { return static_cast<int>(entries_.size()); }
    // The icon at Index; nullptr for an entry without one.
    TIcon* Get(int index) const;
    // Copies the picture into the entry's own icon object (one is made for an empty entry);
    // Index = count appends.
    void Put(int index, const TIcon* icon);
    // Appends a copy of the icon (an empty icon for nullptr) and returns its index.
    int Add(const TIcon* icon);
    // Appends an icon loaded from a module's icon resource.
    int AddResource(HINSTANCE instance, const char* name);
    // Appends the icon object itself (an entry without picture for nullptr).
    int AddIcon(std::unique_ptr<TIcon> icon);
    void Insert(int index, const TIcon* icon);
    void InsertResource(int index, HINSTANCE instance, const char* name);
    void Delete(int index);
    void Clear();
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    int IndexOf(const TIcon* icon) const;

    // Copies the other list's pictures (nullptr clears), or makes this a list of one icon.
    void Assign(const TIconList* source);
    void Assign(const TIcon& source);

    void LoadFromStream(Stream& stream);
    void SaveToStream(Stream& stream) const;
    void ReadData(Stream& stream) { LoadFromStream(stream); }
    void WriteData(Stream& stream) const { SaveToStream(stream); }
    // Whether the list must be stored beside an ancestor's (nullptr: none): only when it holds
    // other icon objects than the ancestor, or, without a comparable ancestor, any entry at all.
    bool IconsStored(const TIconList* ancestor) const;

    std::function<void(TIconList& sender)> OnChange;

private:
    // Holds the change event back for the length of a scope and fires it once at the end.
    class Batch {
    public:
        explicit Batch(TIconList& list) : list_(list) { list_.BeginUpdate(); }
        ~Batch() { list_.EndUpdate(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TIconList& list_;
    };

    void Changed();
    void Hook(TIcon* icon);
    void CheckIndex(int index, int limit) const;
    std::unique_ptr<TIcon> CopyOf(const TIcon* icon) const;
    std::unique_ptr<TIcon> FromResource(HINSTANCE instance, const char* name) const;

    std::vector<std::unique_ptr<TIcon>> entries_;
    int batchDepth_ = 0;
};
