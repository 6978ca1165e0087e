// Local adapter addresses from the project's stand-in IP helper library (loaded from its own folder
// in place of the system's), scripted through the environment; and a library of that name planted
// beside a program, which must never be loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using test_support::EngineFixture;
using test_support::ReadFileText;
using test_support::ThisFolder;
using Strings = std::vector<std::string>;

class Adapters : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stubAdapters_ = true;
        Script("", "");
    }
    void TearDown() override {
        Script("", "");
        EngineFixture::TearDown();
    }
    static void Script(const char* adapters, const char* probe) {
        SetEnvironmentVariableA("PELLAR_STUB_ADAPTERS", *adapters ? adapters : nullptr);
        SetEnvironmentVariableA("PELLAR_STUB_PROBE", *probe ? probe : nullptr);
    }
};

TEST_F(Adapters, TheStandInLibraryIsLoaded) {
    // Without it these tests would read the container's own adapters.
    Script("Stub adapter=127.0.0.9", "");
    TPellarGlobals& engine = StartEngine();
    ASSERT_TRUE(engine.HasAdaptersInfo());
    EXPECT_EQ(engine.GetAdapterIPs(false), Strings{"127.0.0.9"});
}

TEST_F(Adapters, EveryAddressOfEveryAdapterInOrder) {
    Script("First card=127.0.1.1,127.0.1.2;Second card=127.0.2.1;Unplugged=", "");
    TPellarGlobals& engine = StartEngine();
    EXPECT_EQ(engine.GetAdapterIPs(false), (Strings{"127.0.1.1", "127.0.1.2", "127.0.2.1", "0.0.0.0"}));
    EXPECT_EQ(engine.GetAdapterIPs(true), (Strings{"127.0.1.1 | First card", "127.0.1.2 | First card",
                                                   "127.0.2.1 | Second card", "0.0.0.0 | Unplugged"}));
}

TEST_F(Adapters, TheListIsReadAgainAtEveryCall) {
    Script("A=127.0.1.1,127.0.1.2", "");
    TPellarGlobals& engine = StartEngine();
    Strings before = engine.GetAdapterIPs(false);
    Script("A=127.0.1.2", "");
    EXPECT_EQ(engine.GetAdapterIPs(false), Strings{"127.0.1.2"});
    EXPECT_EQ(before.size(), 2u) << "a list obtained earlier does not change under its holder";
}

TEST_F(Adapters, FailingProbeMeansNoAdapterTable) {
    struct Case {
        const char* adapters;
        const char* probe;
    } cases[] = {
        {"A=127.0.1.1", "nosize"},
        {"A=127.0.1.1", "nodata"},
        {"A=127.0.1.1", "unsupported"},
        {"", ""},  // no adapter at all: the size query answers "no data"
    };
    for (const Case& c : cases) {
        Script(c.adapters, c.probe);
        TPellarGlobals& engine = StartEngine();
        EXPECT_FALSE(engine.HasAdaptersInfo()) << c.probe;
        // The library is not asked again: adapters that appear later are not read from it.
        Script("Later=127.0.3.1", "");
        for (const std::string& entry : engine.GetAdapterIPs(false)) EXPECT_NE(entry, "127.0.3.1") << c.probe;
        for (const std::string& entry : engine.GetAdapterIPs(true))
            EXPECT_NE(entry.find(" | Unidentified"), std::string::npos) << entry;
        FreeUpdateEngine();
    }
}

TEST_F(Adapters, StoredIndexesThatNameNoAddressFallBackToMinusOne) {
    Script("A=127.0.1.1,127.0.1.2;B=127.0.2.1", "");
    TPellarGlobals& engine = StartEngine();
    struct Case {
        const char* name;
        int (TPellarGlobals::*get)();
        void (TPellarGlobals::*set)(int);
    } settings[] = {{"Adapter", &TPellarGlobals::GetAdapter, &TPellarGlobals::SetAdapter},
                    {"ConAdapter", &TPellarGlobals::GetConAdapter, &TPellarGlobals::SetConAdapter}};
    for (const Case& s : settings) {
        EXPECT_EQ((engine.*s.get)(), -1) << s.name << " missing";
        EXPECT_EQ(Settings().ReadInteger(s.name), -1) << s.name << " written back";
        struct Stored {
            int stored, read;
        } values[] = {{0, 0}, {2, 2}, {3, -1}, {5, -1}, {-1, -1}, {-2, -1}};
        for (const Stored& v : values) {
            (engine.*s.set)(v.stored);
            EXPECT_EQ(Settings().ReadInteger(s.name), v.stored) << s.name;
            EXPECT_EQ((engine.*s.get)(), v.read) << s.name << " " << v.stored;
            EXPECT_EQ(Settings().ReadInteger(s.name), v.read) << s.name << " " << v.stored;
        }
    }
}

TEST_F(Adapters, ALibraryPlantedBesideTheProgramIsNeverLoaded) {
    // A program in a folder of its own, with the stand-in beside it under the system library's name.
    std::string folder = test_support::FreshFolder("planted_iphlpapi") + "\\";
    ASSERT_TRUE(CopyFileA((ThisFolder() + "adapter_list.exe").c_str(), (folder + "adapter_list.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((test_support::StubAdaptersFolder() + "\\iphlpapi.dll").c_str(),
                          (folder + "iphlpapi.dll").c_str(), FALSE));
    Script("Planted=127.0.9.9", "");
    auto run = [&](const std::string& arguments) {
        std::string output = folder + "out.txt";
        DeleteFileA(output.c_str());
        HANDLE process = test_support::StartProgram("\"" + folder + "adapter_list.exe\" \"" + output + "\" " + arguments, folder);
        EXPECT_EQ(test_support::WaitProgram(process, 30000), 0u) << arguments;
        if (process) CloseHandle(process);
        return ReadFileText(output);
    };
    // A load by name finds the planted library: the plant is one that would work ...
    std::string byName = run("--by-name");
    // ... but the engine's list never comes from it.
    std::string listed = run("");
    EXPECT_EQ(byName, folder + "iphlpapi.dll\r\n");
    EXPECT_EQ(listed.find("127.0.9.9"), std::string::npos) << listed;
    test_support::RemoveTree(folder.substr(0, folder.size() - 1));
}

}  // namespace
