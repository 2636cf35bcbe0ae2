// Tests of ShredderObject under Wine on Wine's file system: its commands
// and parameter keys, the "Mode" setting read through the configuration
// store of the registered Groundwork module at every command, a file held
// open by another holder, and the registered Shredder.dll through COM.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/clients.h"
#include "security/shredder/shredderobject.h"
#include "testing/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

int32_t Address(const void* p)
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p));
}

// Counts the notifications by code.
struct Counts {
    int starts = 0, positions = 0;
    ProgressSink record;
    Counts()
    {
        std::memset(&record, 0, sizeof record);
        record.pfnSink = &Counts::Call;
        record.dwExtra = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
    }
    static uint32_t Call(uint32_t code, uint32_t, uint32_t, uint32_t extra)
    {
        Counts* c = reinterpret_cast<Counts*>(static_cast<uintptr_t>(extra));
        c->starts += code == PROGRESS_START;
        c->positions += code == PROGRESS_SETPOS;
        return 0;
    }
};

class ShredderObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(MakeScratchFolder("vx_shro", &m_dir, &m_root));
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "shredder test";
        CParamList init;
        init.SetInt(APIKEY_CLIENTBLOCK, Address(&m_block));
        ASSERT_EQ(Call(APICMD_INIT, &init), 0u) << "is Groundwork registered?";
    }
    void TearDown() override
    {
        CParamList none;
        Call(APICMD_EXIT, &none);
        RemoveScratchFolder(m_dir);
        CoUninitialize();
    }

    uint32_t Call(uint32_t command, CParamList* params)
    {
        DWORD result = 0xDEAD;
        EXPECT_EQ(m_object.API(command, 0, params, &result), S_OK) << command;
        return result;
    }
    // One shredding command with key 100 = the path and key 20 = the sink.
    uint32_t Shred(uint32_t command, const std::string& rel, const ProgressSink* sink = nullptr,
                   int keep = -1)
    {
        CParamList params;
        params.SetString(SHREDDERKEY_PATH, (m_root + rel).c_str());
        params.SetInt(APIKEY_PROGRESS, Address(sink));
        if (keep >= 0)
            params.SetByte(SHREDDERKEY_KEEPFOLDER, static_cast<uint8_t>(keep));
        return Call(command, &params);
    }

    fs::path F(const std::string& rel) const { return fs::path(m_root + rel); }
    void MakeFile(const std::string& rel, size_t size = 5000)
    {
        FILE* f = std::fopen((m_root + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        std::string content(size, 'S');
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    size_t Entries() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
    std::string m_root;
    ClientBlock m_block;
    CShredderObject m_object;
};

} // namespace

TEST_F(ShredderObjectTest, ModeOneMeansThreePassesAnythingElseOne)
{
    CVerdanixConfigClient config;
    ASSERT_EQ(config.Create(&m_block), 1);
    struct Case {
        bool stored;
        int32_t mode;
        int passes;
    } cases[] = {{false, 0, 1}, {true, 1, 3}, {true, 0, 1}, {true, 2, 1}, {true, 1, 3}};
    for (const Case& c : cases) {
        // The object reads the setting at every command.
        if (c.stored)
            ASSERT_EQ(config.SetInt(kShredderSection, kShredderModeValue, c.mode), 0u);
        else
            config.DeleteValue(kShredderSection, kShredderModeValue);
        MakeFile("f.txt", 500); // one block per pass on any volume
        Counts counts;
        EXPECT_EQ(Shred(SHREDDERCMD_SHREDFILE, "f.txt", &counts.record), 0u) << c.mode;
        EXPECT_EQ(counts.starts, c.passes == 3 ? 4 : 1) << c.mode;
        EXPECT_EQ(counts.positions, c.passes == 3 ? 3 + 2 : 1) << c.mode;
        EXPECT_EQ(Entries(), 0u);
    }
    config.DeleteValue(kShredderSection, kShredderModeValue);
    config.Release();
}

TEST_F(ShredderObjectTest, CommandsAndKeys)
{
    MakeFile("f.txt", 10);
    fs::create_directories(F("d/sub"));
    MakeFile("d/sub/g", 10);
    fs::create_directories(F("e"));
    MakeFile("e/h", 10);

    EXPECT_EQ(Shred(SHREDDERCMD_SHREDFILE, "f.txt"), 0u); // no sink: allowed
    EXPECT_FALSE(fs::exists(F("f.txt")));
    EXPECT_EQ(Shred(SHREDDERCMD_SHREDFILE, "f.txt"), 30u);
    EXPECT_EQ(Shred(SHREDDERCMD_SHREDFOLDER, "d/", nullptr, 1), 0u);
    EXPECT_TRUE(fs::is_empty(F("d")));
    EXPECT_EQ(Shred(SHREDDERCMD_SHREDFOLDER, "d/"), 0u); // no key 200: not kept
    EXPECT_FALSE(fs::exists(F("d")));
    EXPECT_EQ(Shred(SHREDDERCMD_SHREDFOLDER, "d/"), 221u);
    EXPECT_EQ(Shred(SHREDDERCMD_SHREDPATH, "e"), 0u);
    EXPECT_EQ(Shred(SHREDDERCMD_SHREDPATH, "e"), 30u);
    EXPECT_EQ(Entries(), 0u);

    CParamList none;
    EXPECT_EQ(Call(999, &none), 0u); // any other command
    EXPECT_EQ(Call(SHREDDERCMD_SHREDFILE, &none), 30u); // no path at all
}

TEST_F(ShredderObjectTest, AFileHeldOpenStaysWithItsFoldersAndIsTheAnswer)
{
    fs::create_directories(F("t/sub"));
    MakeFile("t/held.txt", 10);
    MakeFile("t/a", 10);
    MakeFile("t/sub/b", 10);
    std::string native = m_root + "t/held.txt";
    std::replace(native.begin(), native.end(), '/', '\\');
    HANDLE h = ::CreateFileA(native.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Shred(SHREDDERCMD_SHREDFOLDER, "t/"), 203u);
    ::CloseHandle(h);
    EXPECT_EQ(fs::file_size(F("t/held.txt")), 10u);
    EXPECT_FALSE(fs::exists(F("t/a")));
    EXPECT_FALSE(fs::exists(F("t/sub")));
    EXPECT_EQ(std::distance(fs::directory_iterator(F("t")), fs::directory_iterator()), 1);
}

TEST_F(ShredderObjectTest, RegisteredModuleThroughCom)
{
    MakeFile("f.txt");
    fs::create_directories(F("d/sub"));
    MakeFile("d/sub/g");
    CShredderClient shredder;
    ASSERT_EQ(shredder.Create(&m_block), 1) << "is Shredder.dll registered?";
    Counts counts;
    EXPECT_EQ(shredder.ShredFile((m_root + "f.txt").c_str(), &counts.record), 0u);
    EXPECT_GE(counts.starts, 1);
    EXPECT_EQ(shredder.ShredFolder((m_root + "d/").c_str(), nullptr, 0), 0u);
    EXPECT_EQ(Entries(), 0u);
    EXPECT_EQ(shredder.ShredFile((m_root + "f.txt").c_str(), nullptr), 30u);
    shredder.Release();
}
