// The password manager's settings page in a real property sheet, shown the
// way the settings sheet shows it: the provider compiled in, the registered
// support and configuration modules behind it, and its window-object client
// bound to a stand-in of the manager window registered by this test. The
// stand-in answers the window's state and the database path it is given and
// records every command with the block it came with. A driver works the page
// as a user would.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/extpropsheet.h"
#include "common/modulebase.h"
#include "common/protocol/vaultbook.h"
#include "passwords/vaultbook/vaultbookres.h"
#include "passwords/vaultbook/vaultconfigpage.h"
#include "platform/comserver.h"
#include "testing/dialogdriver.h"
#include "testing/pagesheet.h"
#include "testing/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

// {5B1E7C20-3D4A-4F61-9A2B-7C8D9E0F1A21} and its interface
const CLSID kStandInClass = {0x5b1e7c20, 0x3d4a, 0x4f61, {0x9a, 0x2b, 0x7c, 0x8d, 0x9e, 0x0f, 0x1a, 0x21}};
const IID kStandInInterface = {0x5b1e7c21, 0x3d4a, 0x4f61, {0x9a, 0x2b, 0x7c, 0x8d, 0x9e, 0x0f, 0x1a, 0x21}};
// {5B1E7C22-...}: registered nowhere.
const CLSID kNoClass = {0x5b1e7c22, 0x3d4a, 0x4f61, {0x9a, 0x2b, 0x7c, 0x8d, 0x9e, 0x0f, 0x1a, 0x21}};

const char kSheetCaption[] = "Password manager settings test";

// One command the stand-in received.
struct Received {
    uint32_t command;
    bool withBlock;       // key 1 came with it
    uint32_t owner;       // owner window of the call's block
    bool passwordEnabled; // button 201 of the page while the command ran
};

// What the manager window stand-in answers and what it saw.
struct StandIn {
    uint32_t state = 0;        // VAULTBOOKUICMD_ISCREATED
    std::string path;          // VAULTBOOKUICMD_GETPATH, internal form
    uint32_t stateAfter = 0;   // the state after a move, back-up or change of password
    HWND page = nullptr;       // the page the test shows
    std::vector<Received> log;

    std::vector<Received> Of(uint32_t command) const
    {
        std::vector<Received> found;
        for (const Received& r : log)
            if (r.command == command)
                found.push_back(r);
        return found;
    }
} g_window;

class CWindowStandIn : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        g_window.log.push_back({command, params && params->HasKey(APIKEY_CLIENTBLOCK),
                                m_callBlock.m_hOwner,
                                g_window.page && dialogs::ItemEnabled(g_window.page, IDC_VAULTCONFIG_CHANGEPASSWORD)});
        switch (command) {
        case VAULTBOOKUICMD_ISCREATED:
            return g_window.state;
        case VAULTBOOKUICMD_GETPATH:
            m_results.SetString(VAULTBOOKUIKEY_PATH, g_window.path.c_str());
            return 0;
        case VAULTBOOKUICMD_MOVE:
        case VAULTBOOKUICMD_BACKUP:
        case VAULTBOOKUICMD_CHANGEPASSWORD:
            g_window.state = g_window.stateAfter;
            return 0;
        default:
            return 0;
        }
    }
};

IModuleApiTarget* CreateStandIn() { return new CWindowStandIn; }

const VxComClass kStandIns[] = {
    {&kStandInClass, &kStandInInterface, "WindowStandIn", "IWindowStandIn", "Test.WindowStandIn.1",
     "Test.WindowStandIn", &CreateStandIn},
};

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

// What the driver saw of the page.
struct PageView {
    std::string path;
    bool password = false, move = false, backup = false;
};

PageView Look(HWND page)
{
    PageView view;
    view.path = dialogs::ItemText(page, IDC_VAULTCONFIG_PATH);
    view.password = dialogs::ItemEnabled(page, IDC_VAULTCONFIG_CHANGEPASSWORD);
    view.move = dialogs::ItemEnabled(page, IDC_VAULTCONFIG_MOVE);
    view.backup = dialogs::ItemEnabled(page, IDC_VAULTCONFIG_BACKUP);
    return view;
}

class VaultPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        g_window = StandIn();
        IUnknown* factory = nullptr;
        ASSERT_EQ(VxDllGetClassObject(VxComServerOf(kStandIns), kStandInClass, IID_IUnknown,
                                      reinterpret_cast<void**>(&factory)),
                  S_OK);
        ASSERT_EQ(::CoRegisterClassObject(kStandInClass, factory, CLSCTX_INPROC_SERVER,
                                          REGCLS_MULTIPLEUSE, &m_cookie),
                  S_OK);
        factory->Release();

        ASSERT_TRUE(MakeScratchFolder("vx_vaultpage", &m_dir, &m_root));
        m_file = m_root + "passwords.vxp";
        std::ofstream(m_dir / "passwords.vxp") << "database";

        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "settings";
        m_provider = new CVaultbookUIConfigObject(kStandInClass, kStandInInterface);
        ASSERT_EQ(Send(UICONFIGCMD_CREATE, true), 0u) << "are the modules registered?";
        m_page = reinterpret_cast<CConfigVaultbookPropertyPage*>(
            static_cast<uintptr_t>(Send(VAULTBOOKUICONFIGCMD_GETPAGE)));
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override
    {
        if (m_provider)
            Send(UICONFIGCMD_DESTROY);
        delete m_provider;
        if (m_cookie)
            ::CoRevokeClassObject(m_cookie);
        RemoveScratchFolder(m_dir);
        ::CoUninitialize();
    }

    uint32_t Send(uint32_t command, bool withBlock = false)
    {
        return SendProviderCommand(*m_provider, command, withBlock ? &m_block : nullptr);
    }

    // The page loaded and shown in a modal sheet, worked by action on the
    // driver's thread; then the sheet is cancelled.
    void Run(const std::function<void(HWND sheet, HWND page)>& action)
    {
        EXPECT_EQ(Send(VAULTBOOKUICONFIGCMD_LOAD), 0u);
        bool found;
        RunPageInSheet(m_page, kSheetCaption, [&](HWND window) {
            HWND page = CurrentPage(window);
            g_window.page = page;
            action(window, page);
            // Posted: the sheet's loop wakes for it and ends at once.
            dialogs::Command(window, IDCANCEL);
        }, &found);
        EXPECT_TRUE(found);
        g_window.page = nullptr;
    }

    std::string Native(std::string path) const
    {
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }

    fs::path m_dir;
    std::string m_root, m_file;
    DWORD m_cookie = 0;
    ClientBlock m_block;
    CVaultbookUIConfigObject* m_provider = nullptr;
    CConfigVaultbookPropertyPage* m_page = nullptr;
};

TEST_F(VaultPageTest, ButtonsFollowTheWindowStateAndThePathOnlyAnExistingFile)
{
    struct Case {
        const char* what;
        uint32_t state;
        bool fileExists;
        bool password, moveAndBackup;
    } cases[] = {
        {"no window, or its database closed", 0, true, false, true},
        {"the database open", VAULTSTATE_OPEN, true, true, false},
        {"busy", VAULTSTATE_BUSY, true, false, true},
        {"no database file yet", 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_window.state = c.state;
        g_window.path = c.fileExists ? m_file : m_root + "none.vxp";
        PageView view;
        Run([&](HWND, HWND page) { view = Look(page); });
        EXPECT_EQ(view.password, c.password);
        EXPECT_EQ(view.move, c.moveAndBackup);
        EXPECT_EQ(view.backup, c.moveAndBackup);
        EXPECT_EQ(view.path, c.fileExists ? Native(m_file) : "");
    }
}

TEST_F(VaultPageTest, MoveAndBackupSendTheBlockWithTheSheetAsOwnerAndRefreshThePage)
{
    g_window.state = 0;
    g_window.path = m_file;
    HWND sheetWindow = nullptr;
    PageView afterMove, afterBackup;
    Run([&](HWND sheet, HWND page) {
        sheetWindow = sheet;
        dialogs::Click(page, IDC_VAULTCONFIG_MOVE);
        afterMove = Look(page);
        // The file has gone elsewhere and the window has opened meanwhile.
        g_window.path = m_root + "moved.vxp";
        g_window.stateAfter = VAULTSTATE_OPEN;
        dialogs::Click(page, IDC_VAULTCONFIG_BACKUP);
        afterBackup = Look(page);
    });

    const std::vector<Received> moves = g_window.Of(VAULTBOOKUICMD_MOVE);
    const std::vector<Received> backups = g_window.Of(VAULTBOOKUICMD_BACKUP);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(backups.size(), 1u);
    const uint32_t owner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sheetWindow));
    for (const Received& r : {moves[0], backups[0]}) {
        EXPECT_TRUE(r.withBlock);
        EXPECT_EQ(r.owner, owner) << "the sheet owns the database object's dialogs";
    }
    EXPECT_TRUE(afterMove.move);
    EXPECT_EQ(afterMove.path, Native(m_file));
    EXPECT_TRUE(afterBackup.password) << "the page asked again after the button";
    EXPECT_FALSE(afterBackup.move);
    EXPECT_FALSE(afterBackup.backup);
    EXPECT_EQ(afterBackup.path, "");
    EXPECT_TRUE(g_window.Of(VAULTBOOKUICMD_CHANGEPASSWORD).empty());
}

TEST_F(VaultPageTest, ChangePasswordRunsWithoutABlockWhileItsButtonIsDisabled)
{
    g_window.state = VAULTSTATE_OPEN;
    g_window.stateAfter = VAULTSTATE_OPEN;
    g_window.path = m_file;
    PageView after;
    Run([&](HWND, HWND page) {
        dialogs::Click(page, IDC_VAULTCONFIG_CHANGEPASSWORD);
        after = Look(page);
    });

    const std::vector<Received> changes = g_window.Of(VAULTBOOKUICMD_CHANGEPASSWORD);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].withBlock);
    EXPECT_FALSE(changes[0].passwordEnabled) << "disabled while the change runs";
    EXPECT_TRUE(after.password) << "enabled again afterwards";
    EXPECT_TRUE(g_window.Of(VAULTBOOKUICMD_MOVE).empty());
}

TEST_F(VaultPageTest, ProviderAnswersTheProtocolAndReleasesTheWindowClient)
{
    // Apply writes nothing and asks the window nothing.
    const size_t before = g_window.log.size();
    EXPECT_EQ(Send(VAULTBOOKUICONFIGCMD_APPLY), 0u);
    EXPECT_EQ(g_window.log.size(), before);

    // Destroyed while still connected: the window-object client goes too.
    delete m_provider;
    m_provider = nullptr;
    ASSERT_FALSE(g_window.log.empty());
    EXPECT_EQ(g_window.log.back().command, static_cast<uint32_t>(APICMD_EXIT));

    // No manager window class: the provider cannot start.
    CVaultbookUIConfigObject lonely(kNoClass, kStandInInterface);
    CParamList list;
    list.SetInt(APIKEY_CLIENTBLOCK, Address(&m_block));
    DWORD result = 0xDEAD;
    EXPECT_EQ(lonely.API(UICONFIGCMD_CREATE, 0, &list, &result), S_OK);
    EXPECT_EQ(result, static_cast<DWORD>(MODRESULT_NOMODULE));
}

} // namespace
