/*
 * Keeps its entries as owned TIcon objects and links each one's OnChange to the list's Changed, so
 * a picture edited in place also reaches the list's listeners. batchDepth_ counts open BeginUpdate
 * calls: Changed stays silent while it is above zero, and EndUpdate fires once when it returns to
 * zero. Batch ties that pair to a scope, so the batch also ends when an exception leaves it. Add,
 * Insert and Put copy pictures, while AddIcon takes the object itself over.
 */
#include "components/icon_list.h"

#include <utility>

#include "components/icon_list_stream.h"

TIconList::~TIconList() {
    // With the handler gone, the Changed calls made by Clear reach nobody.
    OnChange = nullptr;  // the list's end is no change anybody listens for
    Clear();
}

void TIconList::EndUpdate() {
    // Must pair with BeginUpdate: the change fires only when the depth drops back to exactly zero.
    if (--batchDepth_ == 0) Changed();
}

void TIconList::Changed() {
    if (batchDepth_ == 0 && OnChange) OnChange(*this);
}

void TIconList::Hook(TIcon* icon) {
    // This replaces any handler the icon had; the lambda holds this, and Delete clears it before
    // an icon leaves the list.
    if (icon) icon->OnChange = [this](TIcon&) { Changed(); };
}

void TIconList::CheckIndex(int index, int limit) const {
    if (index < 0 || index >= limit) throw EListError(index);
}

std::unique_ptr<TIcon> TIconList::CopyOf(const TIcon* icon) const {
    auto copy = std::make_unique<TIcon>();
    copy->Assign(icon);
    return copy;
}

std::unique_ptr<TIcon> TIconList::FromResource(HINSTANCE instance, const char* name) const {
    auto icon = std::make_unique<TIcon>();
    icon->SetHandle(static_cast<HICON>(LoadImageA(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    return icon;
}

TIcon* TIconList::Get(int index) const {
    CheckIndex(index, GetCount());
    return entries_[index].get();
}

void TIconList::Put(int index, const TIcon* icon) {
    // The batch turns the possible append, the new object and the Assign's own OnChange into one
    // event.
    Batch batch(*this);
    CheckIndex(index, GetCount() + 1);
    if (index == GetCount()) Add(nullptr);
    if (!entries_[index]) entries_[index] = std::make_unique<TIcon>();
    Hook(entries_[index].get());
    entries_[index]->Assign(icon);
}

int TIconList::Add(const TIcon* icon) { return AddIcon(CopyOf(icon)); }

int TIconList::AddResource(HINSTANCE instance, const char* name) { return AddIcon(FromResource(instance, name)); }

int TIconList::AddIcon(std::unique_ptr<TIcon> icon) {
    Hook(icon.get());
    entries_.push_back(std::move(icon));
    Changed();
    return GetCount() - 1;
}

void TIconList::Insert(int index, const TIcon* icon) {
    CheckIndex(index, GetCount() + 1);
    auto copy = CopyOf(icon);
    Hook(copy.get());
    entries_.insert(entries_.begin() + index, std::move(copy));
    Changed();
}

void TIconList::InsertResource(int index, HINSTANCE instance, const char* name) {
    CheckIndex(index, GetCount() + 1);
    auto icon = FromResource(instance, name);
    Hook(icon.get());
    entries_.insert(entries_.begin() + index, std::move(icon));
    Changed();
}

void TIconList::Delete(int index) {
    CheckIndex(index, GetCount());
    std::unique_ptr<TIcon> icon = std::move(entries_[index]);
    if (icon) icon->OnChange = nullptr;
    entries_.erase(entries_.begin() + index);
    icon.reset();
    Changed();
}

void TIconList::Clear() {
    Batch batch(*this);
    // Runs backwards so that each index is still valid when it is deleted; the batch fires once,
    // even for a list that was already empty.
    for (int i = GetCount() - 1; i >= 0; --i) Delete(i);
}

void TIconList::Exchange(int index1, int index2) {
    CheckIndex(index1, GetCount());
    CheckIndex(index2, GetCount());
    std::swap(entries_[index1], entries_[index2]);
    Changed();
}

void TIconList::Move(int curIndex, int newIndex) {
    CheckIndex(curIndex, GetCount());
    CheckIndex(newIndex, GetCount());
    std::unique_ptr<TIcon> icon = std::move(entries_[curIndex]);
    entries_.erase(entries_.begin() + curIndex);
    // newIndex is the place in the final list: [A, B, C] with Move(0, 2) gives [B, C, A].
    entries_.insert(entries_.begin() + newIndex, std::move(icon));
    Changed();
}

int TIconList::IndexOf(const TIcon* icon) const {
    for (int i = 0; i < GetCount(); ++i)
        if (entries_[i].get() == icon) return i;
    return -1;
}

void TIconList::Assign(const TIconList* source) {
    Batch batch(*this);
    if (source == this) return;  // clearing first would lose the very pictures to copy
    Clear();
    if (source)
        for (const auto& icon : source->entries_) Add(icon.get());
}

void TIconList::Assign(const TIcon& source) {
    Batch batch(*this);
    Clear();
    Add(&source);
}

void TIconList::LoadFromStream(Stream& stream) {
    Batch batch(*this);
    Clear();
    // An image that fails to load throws out of here, keeping the entries read so far, and the
    // batch still fires one change.
    ReadIconListData(stream, [this](const std::string* image) {
        if (!image) {
            AddIcon(nullptr);
            return;
        }
        // TIcon reads the rest of a stream as its image, so each entry gets a stream of only its
        // own bytes, rewound to the start.
        MemoryStream scratch;
        scratch.Write(image->data(), image->size());
        scratch.Seek(0, Stream::Origin::Beginning);
        auto icon = std::make_unique<TIcon>();
        icon->LoadFromStream(scratch);
        AddIcon(std::move(icon));
    });
}

void TIconList::SaveToStream(Stream& stream) const {
    std::vector<std::string> images;
    for (const auto& icon : entries_) {
        MemoryStream scratch;
        if (icon && !icon->Empty()) icon->SaveToStream(scratch);
        // An empty string keeps the place of an entry without a picture, so loading gives back the
        // same count and order.
        images.push_back(scratch.Data());
    }
    WriteIconListData(stream, images);
}

bool TIconList::IconsStored(const TIconList* ancestor) const {
    // Compares objects, not pictures: the same count and the same pointer at every place means
    // nothing to store, while a list holding copies of the ancestor's pictures still counts as
    // different.
    if (ancestor && ancestor->GetCount() == GetCount() && GetCount() > 0) {
        for (int i = 0; i < GetCount(); ++i)
            if (entries_[i].get() != ancestor->entries_[i].get()) return true;
        return false;
    }
    return GetCount() > 0;
}
