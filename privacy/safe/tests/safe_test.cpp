// SafeObject under Wine, with the registered container, password, progress,
// shredder and support modules behind it. A dialog script (the desk) works
// the windows the Safe shows as a user would: it types passwords into
// Phrasebox's dialogs, answers the boxes and, when asked, presses Cancel in
// the progress window.
//
// Wine maps a letter with DefineDosDevice (the letter is listed by
// GetLogicalDrives and QueryDosDevice) but gives it drive type 1 and opens
// no file through it, and its subst.exe does nothing. So the tests let the
// Safe see a letter as a drive when the system lists it with a target, and
// reach the files through the working folder.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/clients.h"
#include "common/moduletools.h"
#include "common/protocol/safe.h"
#include "privacy/safe/safedrive.h"
#include "privacy/safe/safeobject.h"
#include "services/facekit/facekitres.h"
#include "testing/dialogscript.h"
#include "testing/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

const char kCaption[] = "Safe"; // the Safe's own caption (its message string 26)
const char kPassword[] = "Correct horse 7";

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

// The target the system lists for a drive name, "" when none.
std::string DosTarget(const char* name)
{
    char target[1024] = {0};
    if (!::QueryDosDeviceA(name, target, sizeof target))
        return "";
    return target;
}

bool LetterListed(char letter)
{
    return (::GetLogicalDrives() >> (letter - 'A')) & 1;
}

int ListedAsDrive(const CTextBuf& name)
{
    if (DriveExists(name))
        return 1;
    if (name.GetLength() != 2)
        return 0;
    char letter = static_cast<char>(::toupper(static_cast<unsigned char>(name.GetText()[0])));
    return letter >= 'A' && letter <= 'Z' && LetterListed(letter) && !DosTarget(name.GetText()).empty();
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// The Safe's windows worked as a user would, by a dialog script: kPassword
// typed into every password prompt, OK (the third of three buttons) in
// every box unless an answer is queued, the progress window watched.
class CDesk : public CDialogScript {
public:
    CDesk() : CDialogScript(dialogs::ByKind, kCaption, kPassword) {}
};

class SafeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_TRUE(MakeScratchFolder("vx_safe", &m_dir, &m_root));
        ASSERT_EQ(m_config.CreateInProc(), 1) << "is Groundwork registered?";
        fs::create_directory(m_dir / "db");
        m_database = m_root + "db/";
        m_work = m_dir / "work";
        m_container = m_dir / "db" / "safe.vxp";
        for (const char* name : {"Device", "WorkingDir", "Database", "AutoClose", "DisplayOnOpen"})
            m_config.DeleteValue("\\Safe", name);
        m_config.SetString("\\Safe", "Database", m_database.c_str());
        m_config.SetString("\\Safe", "WorkingDir", (m_root + "work/").c_str());
        m_config.SetString("\\Safe", "Device", "Q:");
        // The notes after opening and closing and the Explorer question are
        // answered once and for all, as a user who ticked "don't show again".
        for (const char* name : {"Safe_Open", "Safe_Closed", "Safe_AskForDisplayOnOpen"})
            m_config.SetDontShow(name, 1);
        for (const char* name : {"Safe_DeviceMountError", "Safe_MountDeviceError"})
            m_config.SetDontShow(name, 0);
        SetDriveShowsFunction(&ListedAsDrive);
        ::DefineDosDeviceA(DDD_REMOVE_DEFINITION, "Q:", nullptr);

        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "caller";
        CParamList init;
        init.SetInt(APIKEY_CLIENTBLOCK, Address(&m_block));
        ASSERT_EQ(Call(APICMD_INIT, init), 0u) << "are the modules registered?";
    }
    void TearDown() override
    {
        if (Call(SAFECMD_GETSTATE) == SAFESTATE_OPEN) {
            CDesk desk;
            desk.Queue(dialogs::Box(IDOK));
            Call(SAFECMD_CLOSE);
        }
        CParamList none;
        Call(APICMD_EXIT, none);
        SetDriveShowsFunction(nullptr);
        ::DefineDosDeviceA(DDD_REMOVE_DEFINITION, "Q:", nullptr);
        m_config.Release();
        RemoveScratchFolder(m_dir);
        ::CoUninitialize();
    }

    uint32_t Call(uint32_t command, CParamList& params)
    {
        DWORD result = 0xDEAD;
        EXPECT_EQ(m_object.API(command, 0, &params, &result), S_OK) << command;
        return result;
    }
    uint32_t Call(uint32_t command)
    {
        CParamList params;
        return Call(command, params);
    }
    uint32_t CreateSilent(const char* password)
    {
        CParamList params;
        params.SetString(SAFEKEY_PASSWORD, password);
        return Call(SAFECMD_CREATESILENT, params);
    }
    // Opens with the desk typing the password.
    uint32_t Open()
    {
        CDesk desk;
        return Call(SAFECMD_OPEN);
    }

    fs::path m_dir;
    std::string m_root;
    std::string m_database;
    fs::path m_work;
    fs::path m_container;
    CVerdanixConfigClient m_config;
    ClientBlock m_block;
    CSafeObject m_object;
};

TEST_F(SafeTest, OpenWriteCloseAndReopenThroughTheDrive)
{
    EXPECT_EQ(Call(SAFECMD_EXISTS), 0u);
    EXPECT_EQ(Call(SAFECMD_ISCLOSED), 1u);
    {
        CDesk desk;
        ASSERT_EQ(Call(SAFECMD_OPEN), 0u) << ::testing::PrintToString(desk.Messages());
        EXPECT_EQ(desk.Prompts(), 1) << "a new Safe asks for a new password";
        EXPECT_TRUE(desk.Messages().empty()) << ::testing::PrintToString(desk.Messages());
    }
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_OPEN);
    EXPECT_EQ(Call(SAFECMD_ISCLOSED), 0u);
    EXPECT_TRUE(LetterListed('Q'));
    std::string target = DosTarget("Q:");
    EXPECT_NE(target.find("work"), std::string::npos) << target;
    EXPECT_STREQ(m_config.GetString("\\Safe", "Device").GetText(), "Q:");
    ASSERT_TRUE(fs::is_directory(m_work));
    fs::create_directory(m_work / "letters");
    WriteAll(m_work / "notes.txt", "first notes");
    WriteAll(m_work / "letters" / "a.txt", std::string(5000, 'a'));

    ASSERT_EQ(Call(SAFECMD_CLOSE), 0u);
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_CLOSED);
    EXPECT_TRUE(fs::is_regular_file(m_container));
    EXPECT_FALSE(fs::exists(m_work)) << "the working folder is wiped";
    EXPECT_FALSE(LetterListed('Q'));
    EXPECT_EQ(DosTarget("Q:"), "");
    EXPECT_EQ(Call(SAFECMD_EXISTS), 1u);
    CParamList path;
    EXPECT_EQ(Call(SAFECMD_GETPATH, path), 0u);
    EXPECT_STREQ(m_object.m_results.GetString(SAFEKEY_PATH).GetText(),
                 (m_database + "safe.vxp").c_str());

    {
        CDesk desk;
        ASSERT_EQ(Call(SAFECMD_OPEN), 0u) << ::testing::PrintToString(desk.Messages());
        EXPECT_EQ(desk.Prompts(), 1);
    }
    EXPECT_EQ(ReadAll(m_work / "notes.txt"), "first notes");
    EXPECT_EQ(ReadAll(m_work / "letters" / "a.txt"), std::string(5000, 'a'));
    // Nothing changed: the close leaves the file as it was.
    const std::string before = ReadAll(m_container);
    EXPECT_EQ(Call(SAFECMD_CLOSE), 0u);
    EXPECT_EQ(ReadAll(m_container), before);
}

TEST_F(SafeTest, WrongPasswordAndCancelledPromptLeaveItClosed)
{
    ASSERT_EQ(CreateSilent(kPassword), 0u);
    ASSERT_TRUE(fs::is_regular_file(m_container));
    const std::string before = ReadAll(m_container);
    {
        CDesk desk;
        desk.SetPassword("not the password");
        EXPECT_EQ(Call(SAFECMD_OPEN), 711u);
        EXPECT_FALSE(desk.Messages().empty()) << "the failure is reported";
    }
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_CLOSED);
    EXPECT_FALSE(fs::exists(m_work));
    {
        CDesk desk;
        desk.SetPassword("");
        EXPECT_EQ(Call(SAFECMD_OPEN), 0u) << "a cancelled prompt";
        EXPECT_EQ(desk.Prompts(), 1);
    }
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_CLOSED);
    EXPECT_EQ(ReadAll(m_container), before);
    EXPECT_FALSE(LetterListed('Q'));
}

TEST_F(SafeTest, CreateSilentlyWritesAnEmptySafeOnlyWithAPassword)
{
    EXPECT_EQ(CreateSilent(""), SAFERESULT_NOTOPENED);
    EXPECT_FALSE(fs::exists(m_container)) << "nothing is created";
    EXPECT_EQ(CreateSilent(kPassword), 0u);
    EXPECT_TRUE(fs::is_regular_file(m_container));
    EXPECT_FALSE(fs::exists(m_work));
    const std::string before = ReadAll(m_container);
    EXPECT_EQ(CreateSilent("other"), 0u) << "an existing Safe stays";
    EXPECT_EQ(ReadAll(m_container), before);
    // The Safe opens with the password it was created with.
    {
        CDesk desk;
        EXPECT_EQ(Call(SAFECMD_OPEN), 0u);
    }
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_OPEN);
}

TEST_F(SafeTest, DriveNamesAreCheckedBeforeAndAtTheMapping)
{
    struct Case {
        const char* stored;
        uint32_t result;
        const char* storedAfter; // "Device" afterwards
        bool listed;             // the letter was mapped (and removed again)
    } cases[] = {
        {"C:", SAFERESULT_DRIVEINUSE, "C:", false}, // a drive of the system
        {"", 0, "X:", true},                        // default
        {"Q", 0, "X:", true},                       // no colon
        {"Qx:", 0, "Qx:", false},                   // too long: opens without a letter
        {"1:", 0, "1:", false},                     // not a letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ::DefineDosDeviceA(DDD_REMOVE_DEFINITION, "X:", nullptr);
        fs::remove(m_container);
        m_config.SetString("\\Safe", "Device", c.stored);
        CDesk desk;
        EXPECT_EQ(CreateSilent(kPassword), c.result);
        EXPECT_TRUE(desk.Messages().empty()) << "silent: no drive-letter messages";
        EXPECT_STREQ(m_config.GetString("\\Safe", "Device").GetText(), c.storedAfter);
        EXPECT_EQ(fs::exists(m_container), c.result == 0);
        EXPECT_FALSE(LetterListed('X')) << "only what it mapped, and that is gone";
        EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_CLOSED);
    }
    // Not silent, the taken letter is said.
    m_config.SetString("\\Safe", "Device", "C:");
    CDesk desk;
    EXPECT_EQ(Call(SAFECMD_OPEN), SAFERESULT_DRIVEINUSE);
    ASSERT_EQ(desk.Messages().size(), 1u);
    EXPECT_TRUE(desk.Said("drive letter"));
    EXPECT_TRUE(LetterListed('C')) << "a letter it did not map stays";
}

int NeverShows(const CTextBuf&) { return 0; }

TEST_F(SafeTest, AFailedMappingLeavesNothingAndTheCloseKeepsOthersLetters)
{
    // The letter never shows as a drive: the definition is taken back, the
    // fallback runs, and the Safe opens without a letter after its note.
    SetDriveShowsFunction(&NeverShows);
    {
        CDesk desk;
        EXPECT_EQ(Call(SAFECMD_OPEN), 0u);
        EXPECT_TRUE(desk.Said("drive letter")) << ::testing::PrintToString(desk.Messages());
    }
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_OPEN);
    EXPECT_FALSE(LetterListed('Q')) << "no half-made mapping is left";
    EXPECT_STREQ(m_config.GetString("\\Safe", "Device").GetText(), "Q:")
        << "the stored letter is replaced only after a successful mapping";

    // Someone else maps the letter meanwhile: the close leaves it alone.
    SetDriveShowsFunction(&ListedAsDrive);
    const std::string other = (m_dir / "db").string();
    ASSERT_TRUE(::DefineDosDeviceA(0, "Q:", other.c_str()));
    {
        CDesk desk;
        EXPECT_EQ(Call(SAFECMD_CLOSE), 0u);
        EXPECT_TRUE(desk.Messages().empty()) << ::testing::PrintToString(desk.Messages());
    }
    EXPECT_TRUE(LetterListed('Q'));
    EXPECT_NE(DosTarget("Q:").find("db"), std::string::npos) << DosTarget("Q:");
    ::DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, "Q:", other.c_str());
    EXPECT_FALSE(LetterListed('Q'));
}

TEST_F(SafeTest, LeftoverWorkingFolderBlocksTheOpenUntilShredded)
{
    fs::create_directory(m_work);
    const std::string secret(20000, 's');
    WriteAll(m_work / "plain.txt", secret);
    // A second name of the same file outside the folder shows whether its
    // bytes were overwritten or the name merely removed.
    const fs::path outside = m_dir / "outside.txt";
    const bool linked = ::CreateHardLinkA(outside.string().c_str(),
                                          (m_work / "plain.txt").string().c_str(), nullptr) != 0;

    {
        CDesk desk;
        desk.Queue(dialogs::Box(IDC_FACEKIT_BUTTON3)); // leave it
        EXPECT_EQ(Call(SAFECMD_OPEN), SAFERESULT_NOTOPENED);
        ASSERT_EQ(desk.Messages().size(), 1u);
        EXPECT_TRUE(desk.Said("left over"));
        EXPECT_EQ(desk.Prompts(), 0) << "no password is asked";
    }
    EXPECT_TRUE(fs::exists(m_work / "plain.txt"));
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_CLOSED);

    {
        CDesk desk;
        desk.Queue(dialogs::Box(IDC_FACEKIT_BUTTON1)); // remove it
        EXPECT_EQ(Call(SAFECMD_OPEN), SAFERESULT_NOTOPENED) << "the Safe does not open in this call";
    }
    EXPECT_FALSE(fs::exists(m_work));
    if (linked)
        EXPECT_NE(ReadAll(outside), secret) << "the leftover is shredded, not merely deleted";
    else
        ADD_FAILURE() << "no hard link: the shredding cannot be seen";

    CDesk desk;
    EXPECT_EQ(Call(SAFECMD_OPEN), 0u) << "with the folder gone the Safe opens";
}

TEST_F(SafeTest, FileHeldOpenKeepsTheSafeOpenWithItsDrive)
{
    ASSERT_EQ(Open(), 0u);
    WriteAll(m_work / "busy.txt", "in use");
    HANDLE held = ::CreateFileA((m_work / "busy.txt").string().c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        CDesk desk;
        EXPECT_EQ(Call(SAFECMD_CLOSE), SAFERESULT_REFUSED);
        EXPECT_TRUE(desk.Said("still in use"));
    }
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_OPEN);
    EXPECT_TRUE(LetterListed('Q')) << "the drive stays";
    EXPECT_TRUE(fs::exists(m_work / "busy.txt"));
    // At shutdown without AutoClose the Safe stays open and says so.
    {
        CDesk desk;
        EXPECT_EQ(Call(SAFECMD_CLOSEATSHUTDOWN), SAFERESULT_REFUSED);
        EXPECT_TRUE(desk.Said("still open"));
    }
    ::CloseHandle(held);
    m_config.SetInt("\\Safe", "AutoClose", 1);
    EXPECT_EQ(Call(SAFECMD_CLOSEATSHUTDOWN), 0u);
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_CLOSED);
    EXPECT_FALSE(LetterListed('Q'));
    EXPECT_EQ(Call(SAFECMD_CLOSEATSHUTDOWN), 0u) << "closed already";
}

TEST_F(SafeTest, CloseWithoutItsWorkingFolderKeepsTheContainer)
{
    ASSERT_EQ(Open(), 0u);
    WriteAll(m_work / "keep.txt", "kept");
    ASSERT_EQ(Call(SAFECMD_CLOSE), 0u);
    const std::string before = ReadAll(m_container);
    ASSERT_EQ(Open(), 0u);
    ASSERT_TRUE(fs::exists(m_work / "keep.txt"));
    std::error_code ec;
    fs::remove_all(m_work, ec);
    ASSERT_FALSE(fs::exists(m_work));
    {
        CDesk desk;
        desk.Queue(dialogs::Box(IDCANCEL)); // no: keep it open
        EXPECT_EQ(Call(SAFECMD_CLOSE), SAFERESULT_REFUSED);
        EXPECT_TRUE(desk.Said("missing"));
    }
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_OPEN);
    {
        CDesk desk;
        desk.Queue(dialogs::Box(IDOK)); // yes: close anyway
        EXPECT_EQ(Call(SAFECMD_CLOSE), 0u);
    }
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_CLOSED);
    EXPECT_EQ(ReadAll(m_container), before) << "no empty container over the Safe";
    EXPECT_FALSE(LetterListed('Q'));
    ASSERT_EQ(Open(), 0u);
    EXPECT_EQ(ReadAll(m_work / "keep.txt"), "kept");
}

TEST_F(SafeTest, CancelInTheProgressWindowEndsALongSaveAndKeepsTheFile)
{
    ASSERT_EQ(CreateSilent(kPassword), 0u);
    const std::string before = ReadAll(m_container);
    ASSERT_EQ(Open(), 0u);
    // Tens of megabytes that do not compress.
    std::mt19937 random(7);
    std::string bytes(24 * 1024 * 1024, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    WriteAll(m_work / "big.bin", bytes);
    {
        CDesk desk;
        desk.Queue(dialogs::CancelProgressPast(8)); // once the save runs, past the modified check's share
        desk.Queue(dialogs::Box(IDOK)); // any report of the failure
        desk.Queue(dialogs::Box(IDOK));
        desk.Queue(dialogs::Box(IDOK));
        uint32_t result = Call(SAFECMD_CLOSE);
        EXPECT_TRUE(desk.Count(dialogs::Kind::Progress) > 0) << "the progress window shows";
        EXPECT_TRUE(desk.Pressed(dialogs::Kind::Progress, IDCANCEL));
        EXPECT_EQ(result, MODRESULT_CANCELLED) << ::testing::PrintToString(desk.Messages());
        EXPECT_TRUE(desk.Said("keep the Safe open")) << ::testing::PrintToString(desk.Messages());
    }
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_OPEN) << "kept open at the user's answer";
    HWND progress = ::FindWindowA("#32770", kCaption);
    EXPECT_FALSE(progress && ::IsWindowVisible(progress)) << "the progress window is gone";
    EXPECT_EQ(ReadAll(m_container), before) << "byte for byte as before";
    EXPECT_TRUE(fs::exists(m_work / "big.bin"));
    // A second close retries (and this time is not cancelled).
    fs::remove(m_work / "big.bin");
    CDesk desk;
    EXPECT_EQ(Call(SAFECMD_CLOSE), 0u) << ::testing::PrintToString(desk.Messages());
}

TEST_F(SafeTest, CommandsThatNeedAnotherState)
{
    EXPECT_EQ(Call(SAFECMD_EXPLORE), SAFERESULT_WRONGSTATE);
    EXPECT_EQ(Call(SAFECMD_CHANGEPASSWORD), SAFERESULT_WRONGSTATE);
    EXPECT_EQ(Call(SAFECMD_CLOSE), 0u) << "nothing to close";
    CParamList path;
    EXPECT_EQ(Call(SAFECMD_GETPATH, path), 0u);
    EXPECT_STREQ(m_object.m_results.GetString(SAFEKEY_PATH, CTextBuf("x")).GetText(), "");
    EXPECT_EQ(Call(9999), 0u);
    ASSERT_EQ(Open(), 0u);
    EXPECT_EQ(Call(SAFECMD_MOVE), SAFERESULT_WRONGSTATE);
    EXPECT_EQ(Call(SAFECMD_BACKUP), SAFERESULT_WRONGSTATE);
    EXPECT_EQ(Call(SAFECMD_EXISTS), 1u);
    EXPECT_EQ(Call(SAFECMD_OPEN), 0u) << "open already";
}

TEST_F(SafeTest, ChangedPasswordReachesTheFileAtTheClose)
{
    ASSERT_EQ(CreateSilent(kPassword), 0u);
    ASSERT_EQ(Open(), 0u);
    {
        CDesk desk;
        desk.SetPassword("wrong old one");
        EXPECT_EQ(Call(SAFECMD_CHANGEPASSWORD), 0u);
        EXPECT_EQ(desk.Prompts(), 1) << "a wrong old password ends it";
        EXPECT_TRUE(desk.Said("not the password"));
    }
    {
        CDesk desk; // the old password, then the new one
        desk.Queue(dialogs::Password(kPassword));
        desk.Queue(dialogs::NewPassword("New secret 9"));
        EXPECT_EQ(Call(SAFECMD_CHANGEPASSWORD), 0u);
        EXPECT_EQ(desk.Prompts(), 2);
        EXPECT_TRUE(desk.Said("new password is set"));
    }
    ASSERT_EQ(Call(SAFECMD_CLOSE), 0u);
    CDesk desk;
    desk.SetPassword("New secret 9");
    EXPECT_EQ(Call(SAFECMD_OPEN), 0u);
    EXPECT_EQ(Call(SAFECMD_GETSTATE), SAFESTATE_OPEN);
}

// The folder the picker gives in the move and back-up tests.
std::string g_picked;
int PickForTest(uint32_t, const char*, CTextBuf& out)
{
    out = g_picked.c_str();
    return g_picked.empty() ? 1 : 0;
}

TEST_F(SafeTest, MoveShredsTheOriginalOnlyAfterACheckedCopy)
{
    ASSERT_EQ(CreateSilent(kPassword), 0u);
    const std::string original = ReadAll(m_container);
    SetSafeFolderPicker(&PickForTest);

    // The same folder, spelled otherwise.
    g_picked = m_root + "db/../DB/";
    {
        CDesk desk;
        EXPECT_EQ(Call(SAFECMD_MOVE), 0u);
        EXPECT_TRUE(desk.Said("already in this folder")) << ::testing::PrintToString(desk.Messages());
    }
    EXPECT_EQ(ReadAll(m_container), original);

    // A copy that does not land as the file: the original stays.
    fs::create_directories(m_dir / "blocked" / "safe.vxp");
    g_picked = m_root + "blocked/";
    {
        CDesk desk;
        EXPECT_NE(Call(SAFECMD_MOVE), 0u);
        EXPECT_TRUE(desk.Said("could not be copied")) << ::testing::PrintToString(desk.Messages());
    }
    EXPECT_EQ(ReadAll(m_container), original);
    EXPECT_STREQ(m_config.GetString("\\Safe", "Database").GetText(), m_database.c_str());

    // Back up: a copy, the original stays where it is.
    fs::create_directory(m_dir / "backup");
    g_picked = m_root + "backup/";
    {
        CDesk desk;
        EXPECT_EQ(Call(SAFECMD_BACKUP), 0u);
    }
    EXPECT_EQ(ReadAll(m_dir / "backup" / "safe.vxp"), original);
    EXPECT_EQ(ReadAll(m_container), original);

    // Move: the copy, then the original shredded and the folder stored.
    fs::create_directory(m_dir / "moved");
    g_picked = m_root + "moved/";
    {
        CDesk desk;
        EXPECT_EQ(Call(SAFECMD_MOVE), 0u);
        EXPECT_TRUE(desk.Said("moved")) << ::testing::PrintToString(desk.Messages());
    }
    EXPECT_EQ(ReadAll(m_dir / "moved" / "safe.vxp"), original);
    EXPECT_FALSE(fs::exists(m_container));
    EXPECT_STREQ(m_config.GetString("\\Safe", "Database").GetText(), (m_root + "moved/").c_str());

    // A "no" to the question does nothing.
    {
        CDesk desk;
        desk.Queue(dialogs::Box(IDCANCEL));
        EXPECT_EQ(Call(SAFECMD_MOVE), 0u);
    }
    EXPECT_TRUE(fs::exists(m_dir / "moved" / "safe.vxp"));
    SetSafeFolderPicker(nullptr);
    CDesk desk;
    EXPECT_EQ(Call(SAFECMD_OPEN), 0u) << "the moved Safe opens";
}

} // namespace
