// The settings sheet shown as the main program shows it, worked by a dialog
// driver as a user would, with the registry read afterwards.
//
// OptionsdeskObject and the sheet are compiled in, so that a test can set
// the Windows version the sheet sees. For the provider tests, stand-in
// providers of this program are registered in-process under the suite's
// provider classes: each records every command it receives (and whether its
// page was in a sheet then) and shows a page of its own; a stand-in can be
// told that it cannot be created or that its initialisation fails. The
// support and configuration objects are the registered modules; the last
// test shows the sheet of the registered Optionsdesk.dll with the
// registered providers (the Safe's among them).
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/clients.h"
#include "common/configpage.h"
#include "common/protocol/optionsdesk.h"
#include "common/systools.h"
#include "services/facekit/facekitres.h"
#include "shell/optionsdesk/optionsdeskobject.h"
#include "shell/optionsdesk/optionsdeskres.h"
#include "shell/optionsdesk/optionsdesksheet.h"
#include "standinpage.h"
#include "testing/dialogdriver.h"

namespace {

const char kCaption[] = "Verdanix Settings";
const char kRootKey[] = "Software\\Korvel\\Verdanix\\3";
const char kDontShowKey[] = "Software\\Korvel\\Verdanix\\3\\DontShowDialogs";
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunValue[] = "Trayhost";
const int kApplyButton = 0x3021; // the sheet's Apply button

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

// ---- the registry, read and written directly ----------------------------------

struct RegValue {
    bool exists = false;
    DWORD type = 0;
    std::vector<BYTE> data;
};

RegValue ReadValue(const char* key, const char* name)
{
    RegValue v;
    HKEY h;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return v;
    DWORD size = 0;
    if (::RegQueryValueExA(h, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
        v.data.resize(size);
        v.exists = ::RegQueryValueExA(h, name, nullptr, &v.type, v.data.data(), &size) == ERROR_SUCCESS;
        v.data.resize(size);
    }
    ::RegCloseKey(h);
    return v;
}

void WriteValue(const char* key, const char* name, const RegValue& v)
{
    HKEY h;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
        return;
    if (v.exists)
        ::RegSetValueExA(h, name, 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
    else
        ::RegDeleteValueA(h, name);
    ::RegCloseKey(h);
}

RegValue Dword(DWORD number)
{
    RegValue v;
    v.exists = true;
    v.type = REG_DWORD;
    v.data.resize(sizeof number);
    std::memcpy(v.data.data(), &number, sizeof number);
    return v;
}

// A root value as the sheet shows it: -1 missing, else the number.
long RootNumber(const char* name)
{
    RegValue v = ReadValue(kRootKey, name);
    if (!v.exists || v.type != REG_DWORD || v.data.size() != sizeof(DWORD))
        return -1;
    DWORD n;
    std::memcpy(&n, v.data.data(), sizeof n);
    return static_cast<long>(n);
}

bool AutostartPresent() { return ReadValue(kRunKey, kRunValue).exists; }

std::vector<std::string> ValueNames(const char* key)
{
    std::vector<std::string> names;
    HKEY h;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD n = sizeof name;
        if (::RegEnumValueA(h, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, n);
    }
    ::RegCloseKey(h);
    return names;
}

// The values a test may change, put back as they were afterwards.
class SavedSettings {
public:
    SavedSettings()
    {
        for (const char* name : kRootNames)
            m_root.push_back(ReadValue(kRootKey, name));
        m_run = ReadValue(kRunKey, kRunValue);
        for (const std::string& name : ValueNames(kDontShowKey))
            m_dontShow.emplace_back(name, ReadValue(kDontShowKey, name.c_str()));
    }
    ~SavedSettings()
    {
        for (size_t i = 0; i < m_root.size(); ++i)
            WriteValue(kRootKey, kRootNames[i], m_root[i]);
        WriteValue(kRunKey, kRunValue, m_run);
        for (const std::string& name : ValueNames(kDontShowKey))
            WriteValue(kDontShowKey, name.c_str(), RegValue());
        for (const auto& entry : m_dontShow)
            WriteValue(kDontShowKey, entry.first.c_str(), entry.second);
    }

private:
    static constexpr const char* kRootNames[] = {"DisplayOnStart", "Debug", "HideSplash"};
    std::vector<RegValue> m_root;
    RegValue m_run;
    std::vector<std::pair<std::string, RegValue>> m_dontShow;
};

// A text of the sheet's language library.
std::string SheetText(unsigned id)
{
    HMODULE library = ::LoadLibraryExA("OptionsdeskResEN.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    char text[512] = {0};
    if (library) {
        ::LoadStringA(library, id, text, sizeof text);
        ::FreeLibrary(library);
    }
    return text;
}

// ---- stand-in providers -----------------------------------------------------

struct Event {
    int provider;
    uint32_t command;
    bool pageInSheet; // the provider's page was in a sheet when the command came
};
std::vector<Event> g_events;
bool g_absent[PROVIDER_COUNT];
uint32_t g_initAnswer[PROVIDER_COUNT];

const char* const kTitles[PROVIDER_COUNT] = {"Stand-in Safe",      "Stand-in lock",
                                             "Stand-in passwords", "Stand-in traces",
                                             "Stand-in clipboard", "Stand-in shredder"};

class CStandInPage : public CConfigPropertyPage {
public:
    explicit CStandInPage(int n) : CConfigPropertyPage(::GetModuleHandleA(nullptr), IDD_STANDIN_PAGE)
    {
        SetTitle(kTitles[n]);
    }
};

template <int N> class CStandInProvider : public CUIConfigObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override
    {
        g_events.push_back({N, command, m_pPage && m_pPage->GetSheet()});
        return CUIConfigObjectBase::OnCommand(command, dwParam, params);
    }

protected:
    uint32_t OnCreateModule() override { return g_initAnswer[N]; }
    CConfigPropertyPage* CreatePage() override { return new CStandInPage(N); }
};

template <int N> IModuleApiTarget* CreateStandIn()
{
    return g_absent[N] ? nullptr : new CStandInProvider<N>;
}

// Under the suite's provider classes, in the order of the providers.
const VxComClass kStandIns[PROVIDER_COUNT] = {
    {&CLSID_SafeUIConfigObject, &IID_ISafeUIConfigObject, "S0", "IS0", "T.S0.1", "T.S0",
     &CreateStandIn<PROVIDER_SAFE>},
    {&CLSID_DeskboltUIConfigObject, &IID_IDeskboltUIConfigObject, "S1", "IS1", "T.S1.1", "T.S1",
     &CreateStandIn<PROVIDER_DESKBOLT>},
    {&CLSID_VaultbookUIConfigObject, &IID_IVaultbookUIConfigObject, "S2", "IS2", "T.S2.1", "T.S2",
     &CreateStandIn<PROVIDER_VAULTBOOK>},
    {&CLSID_TracewipeUIConfigObject, &IID_ITracewipeUIConfigObject, "S3", "IS3", "T.S3.1", "T.S3",
     &CreateStandIn<PROVIDER_TRACEWIPE>},
    {&CLSID_ClipboardUIConfigObject, &IID_IClipboardUIConfigObject, "S4", "IS4", "T.S4.1", "T.S4",
     &CreateStandIn<PROVIDER_CLIPBOARD>},
    {&CLSID_ShredderUIConfigObject, &IID_IShredderUIConfigObject, "S5", "IS5", "T.S5.1", "T.S5",
     &CreateStandIn<PROVIDER_SHREDDER>},
};

// The stand-ins' class objects, registered in this process (they take
// precedence over registered modules of the same classes).
class StandIns {
public:
    bool Register()
    {
        for (int i = 0; i < PROVIDER_COUNT; ++i) {
            IClassFactory* factory = nullptr;
            if (FAILED(VxDllGetClassObject(VxComServerOf(kStandIns), *kStandIns[i].pClsid,
                                           IID_IClassFactory, reinterpret_cast<void**>(&factory))))
                return false;
            HRESULT hr = ::CoRegisterClassObject(*kStandIns[i].pClsid, factory, CLSCTX_INPROC_SERVER,
                                                 REGCLS_MULTIPLEUSE, &m_cookies[i]);
            factory->Release();
            if (FAILED(hr))
                return false;
        }
        return true;
    }
    ~StandIns()
    {
        for (DWORD cookie : m_cookies)
            if (cookie)
                ::CoRevokeClassObject(cookie);
    }

private:
    DWORD m_cookies[PROVIDER_COUNT] = {};
};

// The providers that received command, in order.
std::vector<int> ProvidersGot(uint32_t command)
{
    std::vector<int> got;
    for (const Event& e : g_events)
        if (e.command == command)
            got.push_back(e.provider);
    return got;
}

// ---- running the sheet ----------------------------------------------------------

uint32_t g_osVersion = OSVERSION_NT5;
uint32_t TestOsVersion() { return g_osVersion; }

HWND CurrentPage(HWND sheet)
{
    return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// What the driver saw of the sheet when it came up.
struct SheetView {
    std::vector<std::string> tabs;
    bool applyButton = true;
    bool displayOnStart = false, debug = false, autostart = false, hideSplash = false;
};

void Look(HWND sheet, SheetView& view)
{
    HWND tabs = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    const int count = static_cast<int>(::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {0};
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text - 1;
        ::SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        view.tabs.push_back(text);
    }
    view.applyButton = dialogs::ItemVisible(sheet, kApplyButton);
    HWND general = CurrentPage(sheet);
    view.displayOnStart = dialogs::ItemChecked(general, IDC_OPTIONSDESK_DISPLAYONSTART);
    view.debug = dialogs::ItemChecked(general, IDC_OPTIONSDESK_DEBUG);
    view.autostart = dialogs::ItemChecked(general, IDC_OPTIONSDESK_AUTOSTART);
    view.hideSplash = dialogs::ItemChecked(general, IDC_OPTIONSDESK_HIDESPLASH);
}

class SettingsSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        g_events.clear();
        for (int i = 0; i < PROVIDER_COUNT; ++i) {
            g_absent[i] = false;
            g_initAnswer[i] = MODRESULT_OK;
        }
        g_osVersion = OSVERSION_NT5;
        g_pfnOptionsdeskOsVersion = &TestOsVersion;
    }
    void TearDown() override
    {
        g_pfnOptionsdeskOsVersion = &GetOsVersionCode;
        ::CoUninitialize();
    }

    // The sheet of the compiled-in class, worked by action on the driver's
    // thread once it shows; false when it did not show.
    bool Run(CDialogDriver::Action action, SheetView* view = nullptr)
    {
        COptionsdeskObject object;
        ClientBlock block;
        std::memset(&block, 0, sizeof block);
        CParamList init;
        init.SetInt(APIKEY_CLIENTBLOCK, Address(&block));
        DWORD result = 0xDEAD;
        EXPECT_EQ(object.API(APICMD_INIT, 0, &init, &result), S_OK);
        EXPECT_EQ(result, 0u) << "are the modules registered?";
        bool found;
        {
            CDialogDriver driver(kCaption, [&](HWND sheet) {
                if (view)
                    Look(sheet, *view);
                action(sheet);
            });
            CParamList show;
            result = 0xDEAD;
            EXPECT_EQ(object.API(OPTIONSDESKCMD_SHOW, 0, &show, &result), S_OK);
            EXPECT_EQ(result, 0u);
            found = driver.Wait();
        }
        CParamList exit;
        object.API(APICMD_EXIT, 0, &exit, &result);
        return found;
    }

    static CDialogDriver::Action Press(int button)
    {
        return [button](HWND sheet) { dialogs::Click(sheet, button); };
    }

    SavedSettings m_saved;
    StandIns m_standIns;
};

// The tabs of the stand-ins in the order given, after the general page.
std::vector<std::string> TabsOf(const std::vector<int>& providers)
{
    std::vector<std::string> tabs = {"General"};
    for (int p : providers)
        tabs.push_back(kTitles[p]);
    return tabs;
}

std::vector<int> Without(std::vector<int> order, const std::vector<int>& left)
{
    for (int p : left)
        order.erase(std::remove(order.begin(), order.end(), p), order.end());
    return order;
}

const std::vector<int> kAddOrder = {PROVIDER_SAFE,      PROVIDER_DESKBOLT,  PROVIDER_VAULTBOOK,
                                    PROVIDER_TRACEWIPE, PROVIDER_CLIPBOARD, PROVIDER_SHREDDER};
const std::vector<int> kApplyOrder = {PROVIDER_SAFE,      PROVIDER_DESKBOLT,  PROVIDER_TRACEWIPE,
                                      PROVIDER_VAULTBOOK, PROVIDER_CLIPBOARD, PROVIDER_SHREDDER};

TEST_F(SettingsSheet, PagesAddedAndAppliedInTheirOrdersTraceAndShredderOnlyOnNewerWindows)
{
    ASSERT_TRUE(m_standIns.Register());
    struct Case {
        const char* name;
        uint32_t os;
        bool newer; // Windows 98, Me or NT 5
    } cases[] = {
        {"NT 5", OSVERSION_NT5, true},       {"98", OSVERSION_WIN98, true},
        {"Me", OSVERSION_WINME, true},       {"95", OSVERSION_WIN95, false},
        {"NT 4", OSVERSION_NT4, false},      {"NT 6", OSVERSION_NTOTHER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_events.clear();
        g_osVersion = c.os;
        const std::vector<int> left =
            c.newer ? std::vector<int>{} : std::vector<int>{PROVIDER_TRACEWIPE, PROVIDER_SHREDDER};
        SheetView view;
        ASSERT_TRUE(Run(Press(IDOK), &view));

        EXPECT_EQ(view.tabs, TabsOf(Without(kAddOrder, left)));
        EXPECT_FALSE(view.applyButton) << "settings change only on OK";
        EXPECT_EQ(ProvidersGot(UICONFIGCMD_CREATE), Without(kAddOrder, left));
        EXPECT_EQ(ProvidersGot(UICONFIGCMD_APPLY), Without(kApplyOrder, left));
        for (int p : kAddOrder) {
            SCOPED_TRACE(kTitles[p]);
            std::vector<uint32_t> commands;
            std::vector<bool> inSheet;
            for (const Event& e : g_events) {
                if (e.provider == p) {
                    commands.push_back(e.command);
                    inSheet.push_back(e.pageInSheet);
                }
            }
            if (std::find(left.begin(), left.end(), p) != left.end()) {
                EXPECT_TRUE(commands.empty()) << "not even created";
                continue;
            }
            EXPECT_EQ(commands, (std::vector<uint32_t>{UICONFIGCMD_CREATE, UICONFIGCMD_GETPAGE,
                                                       UICONFIGCMD_LOAD, UICONFIGCMD_APPLY,
                                                       UICONFIGCMD_DESTROY}));
            // Loaded and applied while in the sheet; out of it before the
            // provider destroys it.
            EXPECT_EQ(inSheet, (std::vector<bool>{false, false, true, true, false}));
        }
    }
}

TEST_F(SettingsSheet, ProviderThatCannotBeHadDropsOnlyItsPage)
{
    ASSERT_TRUE(m_standIns.Register());
    struct Case {
        const char* name;
        bool absent;
        uint32_t initAnswer;
    } cases[] = {
        {"the class cannot be created", true, MODRESULT_OK},
        {"its initialisation fails", false, MODRESULT_NORESDLL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_events.clear();
        g_absent[PROVIDER_VAULTBOOK] = c.absent;
        g_initAnswer[PROVIDER_VAULTBOOK] = c.initAnswer;
        SheetView view;
        ASSERT_TRUE(Run(Press(IDOK), &view));

        EXPECT_EQ(view.tabs, TabsOf(Without(kAddOrder, {PROVIDER_VAULTBOOK})));
        EXPECT_EQ(ProvidersGot(UICONFIGCMD_GETPAGE), Without(kAddOrder, {PROVIDER_VAULTBOOK}));
        EXPECT_EQ(ProvidersGot(UICONFIGCMD_APPLY), Without(kApplyOrder, {PROVIDER_VAULTBOOK}));
        EXPECT_EQ(ProvidersGot(UICONFIGCMD_DESTROY).size(), c.absent ? 5u : 6u);
    }
}

TEST_F(SettingsSheet, OkWritesTheFourGeneralValuesCancelWritesNothing)
{
    ASSERT_TRUE(m_standIns.Register());
    const int kBoxes[] = {IDC_OPTIONSDESK_DISPLAYONSTART, IDC_OPTIONSDESK_DEBUG,
                          IDC_OPTIONSDESK_AUTOSTART, IDC_OPTIONSDESK_HIDESPLASH};
    // -1: the value (or the autostart entry) is missing.
    struct Values {
        long displayOnStart, debug, autostart, hideSplash;
        bool operator==(const Values& o) const
        {
            return displayOnStart == o.displayOnStart && debug == o.debug &&
                   autostart == o.autostart && hideSplash == o.hideSplash;
        }
    };
    struct Case {
        const char* name;
        Values before;
        std::vector<int> clicks;
        int button;
        Values after;
    } cases[] = {
        {"Cancel after ticking HideSplash", {1, 0, -1, 0}, {IDC_OPTIONSDESK_HIDESPLASH}, IDCANCEL,
         {1, 0, -1, 0}},
        {"Cancel after changing every box", {0, 1, 1, -1}, {kBoxes[0], kBoxes[1], kBoxes[2], kBoxes[3]},
         IDCANCEL, {0, 1, 1, -1}},
        {"OK writes the values also unchanged", {-1, -1, 1, -1}, {}, IDOK, {0, 0, 1, 0}},
        {"OK after changing every box", {0, 1, -1, 1}, {kBoxes[0], kBoxes[1], kBoxes[2], kBoxes[3]},
         IDOK, {1, 0, 1, 0}},
    };
    CVerdanixConfigClient config;
    ASSERT_EQ(config.CreateInProc(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_events.clear();
        const std::pair<const char*, long> root[] = {{"DisplayOnStart", c.before.displayOnStart},
                                                     {"Debug", c.before.debug},
                                                     {"HideSplash", c.before.hideSplash}};
        for (const auto& value : root)
            WriteValue(kRootKey, value.first, value.second < 0 ? RegValue() : Dword(value.second));
        // The entry as the configuration object writes it.
        ASSERT_EQ(config.SetAutostart(c.before.autostart == 1 ? 1 : 0), 0u);
        ASSERT_EQ(AutostartPresent(), c.before.autostart == 1);

        SheetView view;
        ASSERT_TRUE(Run([&](HWND sheet) {
            HWND page = CurrentPage(sheet);
            for (int id : c.clicks)
                dialogs::Click(page, id);
            dialogs::Click(sheet, c.button);
        }, &view));

        EXPECT_EQ(view.displayOnStart, c.before.displayOnStart == 1);
        EXPECT_EQ(view.debug, c.before.debug == 1);
        EXPECT_EQ(view.autostart, c.before.autostart == 1);
        EXPECT_EQ(view.hideSplash, c.before.hideSplash == 1);
        const Values now = {RootNumber("DisplayOnStart"), RootNumber("Debug"),
                            AutostartPresent() ? 1L : -1L, RootNumber("HideSplash")};
        EXPECT_TRUE(now == c.after) << now.displayOnStart << " " << now.debug << " "
                                    << now.autostart << " " << now.hideSplash;
        EXPECT_EQ(ProvidersGot(UICONFIGCMD_APPLY).size(), c.button == IDOK ? 6u : 0u);
    }
    config.Release();
}

TEST_F(SettingsSheet, ResetAsksFirstAndCancelKeepsTheAnswers)
{
    ASSERT_TRUE(m_standIns.Register());
    WriteValue(kDontShowKey, "Optionsdesk_TestA", Dword(1));
    WriteValue(kDontShowKey, "Optionsdesk_TestB", Dword(1));
    const DWORD thread = ::GetCurrentThreadId();
    std::string question, afterOk;
    bool keptAfterCancel = false, goneAfterOk = false, ownedBySheet = false;
    ASSERT_TRUE(Run([&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        // Cancel: nothing is reset.
        dialogs::Command(page, IDC_OPTIONSDESK_RESETDONTSHOW);
        HWND box = dialogs::WaitForDialog(thread, nullptr, sheet);
        question = dialogs::ItemText(box, IDC_FACEKIT_TEXT);
        ownedBySheet = ::GetWindow(box, GW_OWNER) == sheet;
        dialogs::Command(box, IDCANCEL);
        dialogs::WaitUntilGone(box);
        keptAfterCancel = ReadValue(kDontShowKey, "Optionsdesk_TestA").exists &&
                          ReadValue(kDontShowKey, "Optionsdesk_TestB").exists;
        // OK: every answer goes at once, and a message says so.
        dialogs::Command(page, IDC_OPTIONSDESK_RESETDONTSHOW);
        box = dialogs::WaitForDialog(thread, nullptr, sheet);
        dialogs::Command(box, IDOK);
        dialogs::WaitUntilGone(box);
        box = dialogs::WaitForDialog(thread, nullptr, sheet);
        afterOk = dialogs::ItemText(box, IDC_FACEKIT_TEXT);
        goneAfterOk = ValueNames(kDontShowKey).empty();
        dialogs::Command(box, IDOK);
        dialogs::WaitUntilGone(box);
        dialogs::Click(sheet, IDCANCEL);
    }));
    EXPECT_EQ(question, SheetText(IDS_OPTIONSDESK_RESETASK));
    EXPECT_TRUE(ownedBySheet) << "the support object's boxes belong to the sheet";
    EXPECT_TRUE(keptAfterCancel);
    EXPECT_EQ(afterOk, SheetText(IDS_OPTIONSDESK_RESETDONE));
    EXPECT_TRUE(goneAfterOk) << "the reset acts at once, before the sheet closes";
    EXPECT_FALSE(question.empty());
    EXPECT_FALSE(afterOk.empty());
}

// The registered Optionsdesk.dll over COM, with the registered providers:
// the Safe's page shows after the general page, and the caller's window is
// disabled while the sheet runs.
TEST_F(SettingsSheet, RegisteredModuleShowsTheRegisteredProvidersPages)
{
    HWND owner = ::CreateWindowExA(0, "STATIC", "settings owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    ClientBlock block;
    std::memset(&block, 0, sizeof block);
    block.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(owner));
    COptionsdeskClient desk;
    ASSERT_EQ(desk.Create(&block), 1) << "is Optionsdesk.dll registered?";
    SheetView view;
    bool ownerEnabled = true;
    uint32_t result;
    {
        CDialogDriver driver(kCaption, [&](HWND sheet) {
            Look(sheet, view);
            ownerEnabled = ::IsWindowEnabled(owner) != 0;
            dialogs::Click(sheet, IDCANCEL);
        });
        result = desk.Show("");
        EXPECT_TRUE(driver.Wait());
    }
    EXPECT_EQ(result, 0u);
    ASSERT_FALSE(view.tabs.empty());
    EXPECT_EQ(view.tabs.front(), "General");
    EXPECT_NE(std::find(view.tabs.begin(), view.tabs.end(), "Safe"), view.tabs.end())
        << ::testing::PrintToString(view.tabs);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(::IsWindowEnabled(owner));
    desk.Release();
    ::DestroyWindow(owner);
}

} // namespace
