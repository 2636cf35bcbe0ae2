// Sending a file by mail under Wine: each case sets the machine's "MAPI"
// value the way it needs (it is put back as it was afterwards), and the code
// loads the test tree's stand-in "mapi32.dll" from the test program's own
// folder, where the system looks first (Wine is told to prefer it to its
// built-in library); the stand-in records the call and gives the answer the
// test sets.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/mapimail.h"
#include "common/tests/mapistandin.h"
#include "testing/mapivalue.h"
#include "testing/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

// What the value is set to for a case.
enum class Mapi { Absent, Text1, Text0, TextOther, Number1 };

bool SetMapi(Mapi how)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kMessagingKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = ERROR_SUCCESS;
    const DWORD one = 1;
    switch (how) {
    case Mapi::Absent:
        ::RegDeleteValueA(key, kMapiValue);
        break;
    case Mapi::Text1:
        rc = ::RegSetValueExA(key, kMapiValue, 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
        break;
    case Mapi::Text0:
        rc = ::RegSetValueExA(key, kMapiValue, 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 2);
        break;
    case Mapi::TextOther:
        rc = ::RegSetValueExA(key, kMapiValue, 0, REG_SZ, reinterpret_cast<const BYTE*>("1 "), 3);
        break;
    case Mapi::Number1:
        rc = ::RegSetValueExA(key, kMapiValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                              sizeof one);
        break;
    }
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

class SendFileByMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved.Save();
        ASSERT_TRUE(MakeScratchFolder("vx_mail", &m_dir, &m_root));
        // The stand-in, kept loaded so that its record outlives the code's
        // own load and release.
        m_standIn = ::LoadLibraryA("mapi32.dll");
        ASSERT_NE(m_standIn, nullptr);
        m_record = reinterpret_cast<MapiStandInRecordFunction>(
            reinterpret_cast<void*>(::GetProcAddress(m_standIn, "StandInRecord")));
        m_reset = reinterpret_cast<MapiStandInResetFunction>(
            reinterpret_cast<void*>(::GetProcAddress(m_standIn, "StandInReset")));
        ASSERT_TRUE(m_record && m_reset) << "the system's mapi32.dll was loaded, not the stand-in";
    }
    void TearDown() override
    {
        if (m_standIn)
            ::FreeLibrary(m_standIn);
        RemoveScratchFolder(m_dir);
        m_saved.Restore();
    }

    std::string MakeFile(const std::string& name)
    {
        std::ofstream(m_dir / name, std::ios::binary) << "contents";
        return m_root + name;
    }
    std::string Native(std::string path) const
    {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }

    CSavedMapiValue m_saved;
    fs::path m_dir;
    std::string m_root;
    HMODULE m_standIn = nullptr;
    MapiStandInRecordFunction m_record = nullptr;
    MapiStandInResetFunction m_reset = nullptr;
};

TEST_F(SendFileByMailTest, HandsTheFileToTheMailSystemAndMapsItsAnswer)
{
    struct Case {
        const char* name;
        uint32_t answer; // of MAPISendDocuments
        uint32_t result;
    } cases[] = {
        {"report.vxp", 0, MAIL_SENT},
        {"report.vxp", 1, MAIL_CANCELLED}, // the user aborted
        {"report.vxp", 2, MAIL_FAILED},
        {"report.vxp", 17, MAIL_FAILED},
        // Passed as it is: the mail system splits it at the ';'.
        {"one;two.txt", 0, MAIL_SENT},
    };
    ASSERT_TRUE(SetMapi(Mapi::Text1));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " answer " + std::to_string(c.answer));
        const std::string path = MakeFile(c.name);
        m_reset(c.answer);
        EXPECT_EQ(SendFileByMail(CTextBuf(path.c_str())), c.result);
        const MapiStandInRecord& call = *m_record();
        ASSERT_EQ(call.calls, 1);
        EXPECT_EQ(call.uiParam, 0u);
        EXPECT_STREQ(call.delimiter, ";");
        EXPECT_EQ(std::string(call.filePaths), Native(path));
        EXPECT_EQ(std::string(call.fileNames), c.name);
        EXPECT_EQ(call.reserved, 0u);
    }
}

TEST_F(SendFileByMailTest, WithoutARegisteredMailSystemTheLibraryIsNotCalled)
{
    const std::string path = MakeFile("report.vxp");
    for (Mapi how : {Mapi::Absent, Mapi::Text0, Mapi::TextOther, Mapi::Number1}) {
        SCOPED_TRACE(static_cast<int>(how));
        ASSERT_TRUE(SetMapi(how));
        m_reset(0);
        EXPECT_EQ(SendFileByMail(CTextBuf(path.c_str())), MAIL_NOMAPI);
        EXPECT_EQ(m_record()->calls, 0);
    }
}

TEST_F(SendFileByMailTest, AMissingFileIsTheAnswerBeforeTheMailSystemIsLookedAt)
{
    const std::string path = MakeFile("gone.vxp");
    fs::remove(m_dir / "gone.vxp");
    // With no mail system registered the answer is still the file's: the
    // registry test comes after the file test.
    for (Mapi how : {Mapi::Text1, Mapi::Absent}) {
        SCOPED_TRACE(static_cast<int>(how));
        ASSERT_TRUE(SetMapi(how));
        m_reset(0);
        EXPECT_EQ(SendFileByMail(CTextBuf(path.c_str())), MAIL_NOFILE);
        EXPECT_EQ(m_record()->calls, 0);
    }
}

} // namespace
