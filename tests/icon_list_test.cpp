// Icons and the icon list under Wine: pictures kept byte for byte, change events, stream layout,
// index errors.
#include "components/icon_list.h"

#include <gtest/gtest.h>

#include "components/icon_file.h"

namespace {

// A 16 x 16 picture: the left half one colour, the right half transparent.
std::string IconImage(uint32_t colour) {
    // The pixels start as zero, so every pixel outside the painted left half has alpha 0.
    IconPicture p{16, 16, std::vector<uint32_t>(256)};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) p.Pixels[y * 16 + x] = colour;
    return EncodeIconFile({p});
}

MemoryStream StreamOf(const std::string& data) {
    MemoryStream s;
    s.Write(data.data(), data.size());
    // Rewinding is needed, since after writing, the position is at the end and a read would find
    // nothing.
    s.Seek(0, Stream::Origin::Beginning);
    return s;
}

std::string Saved(const TIcon& icon) {
    MemoryStream s;
    icon.SaveToStream(s);
    return s.Data();
}

std::string Saved(const TIconList& list) {
    MemoryStream s;
    list.SaveToStream(s);
    return s.Data();
}

// Loads the icon from a fresh stream holding exactly the given bytes.
void Load(TIcon& icon, const std::string& image) {
    MemoryStream s = StreamOf(image);
    icon.LoadFromStream(s);
}

// A list whose change events are counted.
struct CountedList {
    TIconList list;
    int changes = 0;
    CountedList() {
        // The hook captures `this`, so a CountedList must stay where it was constructed; the check
        // confirms the event names this very list.
        list.OnChange = [this](TIconList& sender) {
            EXPECT_EQ(&sender, &list);
            ++changes;
        };
    }
};

TEST(Icon, KeepsItsImageByteForByte) {
    TIcon icon;
    int changes = 0;
    icon.OnChange = [&](TIcon&) { ++changes; };
    // An empty icon saves as zero bytes.
    EXPECT_TRUE(icon.Empty());
    EXPECT_EQ(Saved(icon), "");
    const std::string image = IconImage(0xFF2040C0);
    Load(icon, image);
    // One load fires exactly one change.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(icon.Empty());
    EXPECT_NE(icon.Handle(), nullptr);
    EXPECT_EQ(Saved(icon), image);
}

TEST(Icon, ABadImageLeavesThePictureAsItWas) {
    TIcon icon;
    const std::string image = IconImage(0xFF00A000);
    Load(icon, image);
    int changes = 0;
    icon.OnChange = [&](TIcon&) { ++changes; };
    std::string broken = image;
    broken[2] = 2;  // a cursor
    // The empty string, plain text and an image whose type field says cursor must each throw
    // EInvalidGraphic.
    for (const std::string& bad : {std::string(), std::string("not an icon"), broken}) {
        MemoryStream s = StreamOf(bad);
        EXPECT_THROW(icon.LoadFromStream(s), EInvalidGraphic);
    }
    // No change fired and the saved bytes are still the first image, so a failed load alters
    // nothing.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Saved(icon), image);
}

TEST(Icon, APictureFromAHandleSavesItsPixels) {
    const std::string image = IconImage(0xFFC03010);
    auto entries = ParseIconFile(image);
    ASSERT_TRUE(entries);
    // The handle is made from the picture's own bitmap data inside the file, found through its
    // directory entry's offset and size, with TRUE asking for an icon at 16 by 16.
    HICON handle = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(image.data())) + (*entries)[0].Offset,
                                            (*entries)[0].Size, TRUE, 0x00030000, 16, 16, LR_DEFAULTCOLOR);
    ASSERT_NE(handle, nullptr);
    TIcon icon;
    icon.SetHandle(handle);
    std::string saved = Saved(icon);
    auto savedEntries = ParseIconFile(saved);
    ASSERT_TRUE(savedEntries);
    ASSERT_EQ(savedEntries->size(), 1u);
    EXPECT_EQ((*savedEntries)[0].Width, 16);
    // Same colour bits and mask as the picture it was made from.
    EXPECT_EQ(saved.substr((*savedEntries)[0].Offset), image.substr((*entries)[0].Offset));
}

TEST(Icon, AssignCopiesThePicture) {
    TIcon a, b;
    Load(a, IconImage(0xFF102030));
    int changes = 0;
    b.OnChange = [&](TIcon&) { ++changes; };
    b.Assign(&a);
    EXPECT_EQ(changes, 1);
    EXPECT_NE(b.Handle(), a.Handle());  // its own handle, freed with it
    EXPECT_EQ(Saved(b), Saved(a));
    // Assigning nothing empties the icon and still counts as one change.
    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(changes, 2);
}

TEST(IconList, EveryOperationFiresOneChange) {
    TIcon picture;
    Load(picture, IconImage(0xFF0000FF));
    const std::string image = IconImage(0xFFFF0000);
    const struct {
        const char* what;
        std::function<void(TIconList&)> op;
    } cases[] = {
        {"Add", [&](TIconList& l) { l.Add(&picture); }},
        {"Add nothing", [&](TIconList& l) { l.Add(nullptr); }},
        {"AddIcon", [&](TIconList& l) { l.AddIcon(nullptr); }},
        {"Insert", [&](TIconList& l) { l.Insert(1, &picture); }},
        {"Delete", [&](TIconList& l) { l.Delete(0); }},
        {"Exchange", [&](TIconList& l) { l.Exchange(0, 1); }},
        {"Move", [&](TIconList& l) { l.Move(0, 1); }},
        {"Put existing", [&](TIconList& l) { l.Put(0, &picture); }},
        {"Put appending", [&](TIconList& l) { l.Put(2, &picture); }},
        {"Clear", [&](TIconList& l) { l.Clear(); }},
        {"Assign list", [&](TIconList& l) {
             // Assigning a one-entry list replaces both entries and fires only once.
             TIconList other;
             other.Add(&picture);
             l.Assign(&other);
         }},
        {"Assign icon", [&](TIconList& l) { l.Assign(picture); }},
        {"Assign nothing", [&](TIconList& l) { l.Assign(static_cast<const TIconList*>(nullptr)); }},
        {"Assign itself", [&](TIconList& l) { l.Assign(&l); }},
        {"LoadFromStream", [&](TIconList& l) {
             MemoryStream s;
             TIconList other;
             other.Add(&picture);
             other.Add(nullptr);
             other.SaveToStream(s);
             // Rewinds so the load reads the list from its start.
             s.Seek(0, Stream::Origin::Beginning);
             l.LoadFromStream(s);
         }},
        {"a picture changed in place", [&](TIconList& l) { Load(*l.Get(0), image); }},
        {"an empty update bracket", [&](TIconList& l) {
             // Even an empty bracket fires one change when it closes.
             l.BeginUpdate();
             l.EndUpdate();
         }},
        {"nested brackets", [&](TIconList& l) {
             // Two changes happen inside nested brackets, and the single event comes when the
             // outer bracket closes.
             l.BeginUpdate();
             l.BeginUpdate();
             l.Add(&picture);
             l.EndUpdate();
             l.Delete(0);
             l.EndUpdate();
         }},
    };
    // Each case gets a fresh list of two entries, so indexes 0 and 1 exist, and the count is reset
    // after the set-up adds.
    for (const auto& c : cases) {
        CountedList counted;
        counted.list.Add(&picture);
        counted.list.Add(&picture);
        counted.changes = 0;
        c.op(counted.list);
        EXPECT_EQ(counted.changes, 1) << c.what;
    }
}

TEST(IconList, ClearOfAnEmptyListStillFiresOnce) {
    CountedList counted;
    counted.list.Clear();
    EXPECT_EQ(counted.changes, 1);
    // Four zero bytes are a list of count 0, and loading it still fires once.
    MemoryStream s = StreamOf(std::string(4, '\0'));
    counted.list.LoadFromStream(s);
    EXPECT_EQ(counted.changes, 2);
}

TEST(IconList, DestructionFiresNothing) {
    int changes = 0;
    {
        TIconList list;
        list.Add(nullptr);
        // The hook is set after the add, so only destruction could fire it.
        list.OnChange = [&](TIconList&) { ++changes; };
    }
    EXPECT_EQ(changes, 0);
}

TEST(IconList, StreamOfOneEmptyIcon) {
    TIconList list;
    // Add(nullptr) stores an empty icon object, unlike AddIcon(nullptr).
    list.Add(nullptr);  // an empty icon object
    // A 4-byte little-endian count of 1, then a size of 0 for the empty picture.
    EXPECT_EQ(Saved(list), std::string("\1\0\0\0\0\0\0\0", 8));
    TIconList empty;
    EXPECT_EQ(Saved(empty), std::string(4, '\0'));
    MemoryStream s = StreamOf(Saved(list));
    TIconList loaded;
    loaded.LoadFromStream(s);
    ASSERT_EQ(loaded.GetCount(), 1);
    // Loading a size of 0 gives an entry with no object, not an empty icon.
    EXPECT_EQ(loaded.Get(0), nullptr);  // no icon object at all
}

TEST(IconList, StreamKeepsPicturesByteForByte) {
    TIcon a, b;
    Load(a, IconImage(0xFF00FF00));
    Load(b, IconImage(0xFF808080));
    TIconList list;
    list.Add(&a);
    // Adds an entry with no icon object, which saves as size 0.
    list.AddIcon(nullptr);
    list.Add(&b);
    const std::string saved = Saved(list);
    MemoryStream s = StreamOf(saved);
    TIconList loaded;
    loaded.LoadFromStream(s);
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(Saved(*loaded.Get(0)), Saved(a));
    EXPECT_EQ(loaded.Get(1), nullptr);
    EXPECT_EQ(Saved(*loaded.Get(2)), Saved(b));
    // Saving the loaded list again reproduces the stream exactly.
    EXPECT_EQ(Saved(loaded), saved);
}

TEST(IconList, ABadPictureInTheStreamKeepsTheOnesBeforeIt) {
    TIcon a;
    Load(a, IconImage(0xFF00FF00));
    TIconList source;
    source.Add(&a);
    source.Add(&a);
    std::string data = Saved(source);
    // After the 4-byte count, each entry is a 4-byte size and an image, and both are the same
    // length (data.size() - 4) / 2; the second image therefore begins at 8 + half, and its byte 2
    // is the type field.
    data[8 + (data.size() - 4) / 2 + 2] = 2;  // the second picture says it is a cursor
    CountedList counted;
    counted.list.Add(&a);
    counted.list.Add(&a);
    counted.list.Add(&a);
    counted.changes = 0;
    MemoryStream s = StreamOf(data);
    EXPECT_THROW(counted.list.LoadFromStream(s), EInvalidGraphic);
    // The three old entries are gone, and only the picture read before the bad one remains.
    EXPECT_EQ(counted.list.GetCount(), 1);
    // The load fires a single change even though it throws.
    EXPECT_EQ(counted.changes, 1);
}

TEST(IconList, PutCopiesIntoTheEntrysOwnIcon) {
    TIcon a, b;
    Load(a, IconImage(0xFF0000FF));
    Load(b, IconImage(0xFFFF00FF));
    TIconList list;
    // An index equal to the count appends.
    list.Put(0, &a);  // Index = count appends
    ASSERT_EQ(list.GetCount(), 1);
    TIcon* kept = list.Get(0);
    // The list holds its own icon, which Put fills with a copy of the picture.
    EXPECT_NE(kept, &a);
    list.Put(0, &b);
    EXPECT_EQ(list.Get(0), kept);  // the same object, with the new picture
    EXPECT_EQ(Saved(*kept), Saved(b));
    list.AddIcon(nullptr);
    // Put on an entry without an object creates one.
    list.Put(1, &a);  // an empty entry gets an icon object
    ASSERT_NE(list.Get(1), nullptr);
    EXPECT_EQ(Saved(*list.Get(1)), Saved(a));
    // Index 3 is past a count of 2.
    EXPECT_THROW(list.Put(3, &a), EListError);
}

TEST(IconList, IndexesOutsideTheListRaise) {
    TIconList list;
    list.Add(nullptr);
    list.Add(nullptr);
    const struct {
        const char* what;
        std::function<void()> op;
    } cases[] = {
        {"Get -1", [&] { list.Get(-1); }},
        {"Get count", [&] { list.Get(2); }},
        {"Delete count", [&] { list.Delete(2); }},
        {"Exchange", [&] { list.Exchange(0, 2); }},
        {"Move to count", [&] { list.Move(0, 2); }},
        {"Move from -1", [&] { list.Move(-1, 0); }},
        {"Insert past count", [&] { list.Insert(3, nullptr); }},
        {"Put past count", [&] { list.Put(3, nullptr); }},
    };
    // Every out-of-range call throws EListError, and the count afterwards shows that none of them
    // changed the list.
    for (const auto& c : cases) EXPECT_THROW(c.op(), EListError) << c.what;
    EXPECT_EQ(list.GetCount(), 2);
    // Insert allows an index equal to the count, but Get, Delete and Move do not.
    list.Insert(2, nullptr);  // at the end is allowed
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(IconList, MoveExchangeAndIndexOf) {
    TIconList list;
    for (int i = 0; i < 3; ++i) list.Add(nullptr);
    TIcon* first = list.Get(0);
    TIcon* last = list.Get(2);
    // Move(0, 2) turns [first, middle, last] into [middle, last, first].
    list.Move(0, 2);
    EXPECT_EQ(list.IndexOf(first), 2);
    EXPECT_EQ(list.IndexOf(last), 1);
    // Exchange(0, 2) then gives [first, last, middle].
    list.Exchange(0, 2);
    EXPECT_EQ(list.IndexOf(first), 0);
    TIcon stranger;
    EXPECT_EQ(list.IndexOf(&stranger), -1);
    // Hooks go with the icons: a moved picture still reports its change.
    int changes = 0;
    list.OnChange = [&](TIconList&) { ++changes; };
    // Index 2 now holds the middle icon, moved twice, and its change still reaches the list.
    Load(*list.Get(2), IconImage(0xFF112233));
    EXPECT_EQ(changes, 1);
}

TEST(IconList, AssignMakesCopies) {
    TIcon a;
    Load(a, IconImage(0xFF445566));
    TIconList source;
    source.Add(&a);
    source.AddIcon(nullptr);
    TIconList copy;
    // The copy's earlier entry is replaced, not kept.
    copy.Add(nullptr);
    copy.Assign(&source);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_NE(copy.Get(0), source.Get(0));
    EXPECT_EQ(Saved(*copy.Get(0)), Saved(a));
    ASSERT_NE(copy.Get(1), nullptr);  // an empty source entry becomes an empty icon
    EXPECT_TRUE(copy.Get(1)->Empty());
    // Assigning the list to itself keeps its entries.
    copy.Assign(&copy);
    EXPECT_EQ(copy.GetCount(), 2);
    // Assigning nothing clears the list.
    copy.Assign(static_cast<const TIconList*>(nullptr));
    EXPECT_EQ(copy.GetCount(), 0);
}

TEST(IconList, StoredBesideAnAncestorOnlyWhenItsIconsDiffer) {
    TIconList empty, one, other;
    one.Add(nullptr);
    other.Add(nullptr);
    // Entries are stored when their count differs from the ancestor's or any entry is a different
    // object; an empty list with no ancestor stores nothing.
    EXPECT_FALSE(empty.IconsStored(nullptr));
    EXPECT_TRUE(one.IconsStored(nullptr));
    EXPECT_FALSE(one.IconsStored(&one));    // the same icon objects
    EXPECT_TRUE(one.IconsStored(&other));   // other objects, even with the same pictures
    EXPECT_TRUE(one.IconsStored(&empty));   // counts differ
    EXPECT_FALSE(empty.IconsStored(&one));
    EXPECT_FALSE(empty.IconsStored(&empty));
}

TEST(IconList, ResourcesLoadThroughTheSystemsIconLoader) {
    TIconList list;
    list.AddResource(GetModuleHandleA("user32.dll"), MAKEINTRESOURCEA(32512));  // the application icon
    // A missing resource still inserts an entry, but an empty one, and it pushes the loaded icon
    // to index 1.
    list.InsertResource(0, GetModuleHandleA(nullptr), "NO_SUCH_ICON");
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.Get(0)->Empty());
    EXPECT_FALSE(list.Get(1)->Empty());
    // Index 3 is past the count of 2, so it throws before any loading.
    EXPECT_THROW(list.InsertResource(3, nullptr, "X"), EListError);
}

}  // namespace
