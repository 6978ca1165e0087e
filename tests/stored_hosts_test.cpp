// The "Hosts" and "Checked" values as the service reads them.
#include "engine/stored_hosts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

StoredHost Host(const std::string& name) { return {false, name, {name}}; }
StoredHost Group(const std::string& name, std::vector<std::string> members) { return {true, name, members}; }

struct HostsCase {
    std::string text;
    std::vector<StoredHost> entries;
};

std::string Describe(const std::vector<StoredHost>& entries) {
    std::string out;
    for (const auto& e : entries) {
        out += (e.IsGroup ? "group '" : "host '") + e.Name + "' [";
        for (const auto& h : e.Hosts) out += "'" + h + "' ";
        out += "] ";
    }
    return out;
}

TEST(ParseStoredHosts, ReadsGroupsAndHostsInFirstOccurrenceOrder) {
    const HostsCase cases[] = {
        {"#,home|office,pc1|office,pc2|", {Host("home"), Group("office", {"pc1", "pc2"})}},
        {"pc1|", {Host("pc1")}},  // no group token reads as "#"
        {"a,x|b,y|a,z|", {Group("a", {"x", "z"}), Group("b", {"y"})}},  // a group is created once
        {"#,home|#,home|", {Host("home"), Host("home")}},              // hosts are never merged
        {"", {}},
        {"-.myhost|", {Host("-.myhost")}},  // names keep every character
        {"Office,pc1|office,pc2|", {Group("Office", {"pc1"}), Group("office", {"pc2"})}},  // case counts
        {"a,x|#,h|a,y|", {Group("a", {"x", "y"}), Host("h")}},
        {"a,x|h|", {Group("a", {"x"}), Host("h")}},  // "|" ends the group: the next record stands alone
        // Text edited by hand is read by the same rules, never rejected.
        {"just text", {Host("just text")}},
        {"a,x|b,y", {Group("a", {"x"}), Group("b", {"y"})}},  // the end closes the last host token
        {"a,", {Group("a", {})}},
        {",pc|", {Group("", {"pc"})}},  // an empty token before "," is a group token, not "#"
        {"||", {Host(""), Host("")}},
        {"a,b,c|", {Group("a", {}), Group("b", {"c"})}},  // a second "," switches the group
        {"g,\xe9t\xe9|", {Group("g", {"\xe9t\xe9"})}},
    };
    for (const auto& c : cases) {
        auto entries = ParseStoredHosts(c.text);
        EXPECT_EQ(entries, c.entries) << "'" << c.text << "' gave " << Describe(entries);
    }
}

struct CheckedCase {
    std::string text;
    std::vector<std::string> names;
};

TEST(SplitCheckedNames, SplitsAtEachBar) {
    const CheckedCase cases[] = {
        {"office|pc3|", {"office", "pc3"}},
        {"", {}},
        {"a||b|", {"a", "", "b"}},  // two bars in a row: an empty name
        {"|", {""}},
        {"a|b", {"a", "b"}},  // the end closes an unfinished name
        {"-.myhost|", {"-.myhost"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCheckedNames(c.text), c.names) << c.text;
}

// The lookups over owned items, as the service holds them, with empty slots between.
struct ItemsFixture : ::testing::Test {
    std::vector<std::unique_ptr<StoredHost>> items;

    void Load(const std::string& text) {
        items.clear();
        items.push_back(nullptr);
        for (auto& e : ParseStoredHosts(text)) {
            items.push_back(std::make_unique<StoredHost>(e));
            items.push_back(nullptr);
        }
    }
    int IndexOf(const StoredHost* found) const {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].get() == found) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(ItemsFixture, FindsByExactNameAndKind) {
    Load("#,both|both,x|#,home|#,home|#,-.dash|");
    struct Case {
        std::string name;
        bool isGroup;
        int index;
    } cases[] = {
        {"both", false, 1}, {"both", true, 3}, {"home", false, 5},  // the first of two
        {"Home", false, -1}, {"home", true, -1}, {"-.dash", false, 9}, {"dash", false, -1}, {"", false, -1},
    };
    for (const auto& c : cases) {
        const StoredHost* found = FindStoredItem(items, c.name, c.isGroup);
        if (c.index < 0)
            EXPECT_EQ(found, nullptr) << c.name;
        else
            EXPECT_EQ(IndexOf(found), c.index) << c.name;
    }
}

TEST_F(ItemsFixture, CheckedNameTicksAGroupBeforeAHost) {
    Load("#,home|office,pc1|#,office|");
    std::vector<std::string> ticked;
    for (const auto& name : SplitCheckedNames("office|home|ghost||"))
        if (auto item = FindCheckedItem(items, name)) ticked.push_back((item->IsGroup ? "g:" : "h:") + item->Name);
    EXPECT_EQ(ticked, (std::vector<std::string>{"g:office", "h:home"}));
}

}  // namespace
