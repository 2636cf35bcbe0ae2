// The Explorer bridge as Explorer's extension drives it: the registered
// Explorerbridge.dll behind CExplorerbridgeClient, with the registered
// support, configuration, carrier, hash and progress objects behind it.
//
// The container manager (WizardObject) and the shredder window
// (ShredderUIObject) would open windows: recording stand-ins of this
// program are registered in-process under their classes. For the backup
// program, a copy of the module library and its language library is made in
// a scratch folder beside a stand-in "packlift.exe" (built with this test)
// and registered in-process under the bridge's class, so that the program
// folder the bridge looks in is that scratch folder and not bin/.
//
// The hash page is shown in a real modeless property sheet made from the
// pages that ADDPAGES hands to a collecting callback; drops are WM_DROPFILES
// messages with a DROPFILES block built in memory.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/classids.h"
#include "common/clients.h"
#include "common/filetools.h"
#include "common/modulebase.h"
#include "common/moduletools.h"
#include "common/protocol/explorerbridge.h"
#include "common/protocol/groundwork.h"
#include "common/protocol/shredder.h"
#include "common/protocol/wizard.h"
#include "common/systools.h"
#include "containers/carrier/tests/carriertestkit.h"
#include "explorer/explorerbridge/explorerbridgeres.h"
#include "testing/dialogdriver.h"
#include "testing/dialogscript.h"
#include "testing/tempfolder.h"

namespace {

// First command id given to the bridge in the menu tests. Entries count up from it, so kFirst + 1
// is the second command; it lies well away from the ids 1 and 7 that the tests' own menu items
// use.
const uint32_t kFirst = 100;

// Selections carry handles and pointers as 32-bit integers. The value can be turned back into a
// pointer only where pointers are 32 bits wide; PathsAt is the way back.
int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

// Works on its own copy, so the caller's path keeps its '/' form for the bridge.
std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps line ends as given, so a digest is taken over exactly these bytes.
    std::ofstream out(Native(path), std::ios::binary);
    out << bytes;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(Native(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- recording stand-ins of the windows the actions open ---------------------------

struct Recorded {
    std::string object; // "wizard" or "shredder"
    uint32_t command;
    int32_t mode;       // the wizard's start mode
    std::vector<std::string> paths;
    std::string text;   // the shredder's module name
};
std::vector<Recorded> g_recorded;

std::vector<std::string> PathsAt(int32_t address)
{
    std::vector<std::string> paths;
    // The step through uint32_t keeps an address with its top bit set from being sign-extended.
    // Address 0, the default when the key is absent, gives an empty list.
    const auto* array =
        reinterpret_cast<const CTextBufArray*>(static_cast<uintptr_t>(static_cast<uint32_t>(address)));
    // The texts are copied because the array belongs to the caller and may be gone when a test
    // looks at the record.
    for (int i = 0; array && i < array->GetCount(); ++i)
        paths.emplace_back(array->ElementAt(i)->GetText());
    return paths;
}

class CWizardStandIn : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        // The calls that start and end an object are left out, so a test can expect exactly one
        // record for each action.
        if (command != APICMD_INIT && command != APICMD_EXIT)
            g_recorded.push_back({"wizard", command, params->GetInt(WIZARDKEY_MODE, 0),
                                  PathsAt(params->GetInt(WIZARDKEY_PATHS, 0)), ""});
        return 0;
    }
};

class CShredderStandIn : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        // The shredder has no start mode, so the record gets 0; its module name is kept instead,
        // which the tests expect to be empty.
        if (command != APICMD_INIT && command != APICMD_EXIT)
            g_recorded.push_back({"shredder", command, 0,
                                  PathsAt(params->GetInt(SHREDDERUIKEY_PATHS, 0)),
                                  params->GetString(SHREDDERUIKEY_MODULENAME).GetText()});
        return 0;
    }
};

// The support object of the hash page tests: its boxes are recorded (and a
// question answered with g_questionAnswer) instead of shown.
struct SaidText {
    uint32_t command;
    std::string text;
};
// Boxes in the order in which they were asked for. Drop and DoubleClick empty the list before they
// act, so what they return belongs to that one act.
std::vector<SaidText> g_said;
uint32_t g_questionAnswer = 1;

class CSupportStandIn : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        if (command == GROUNDWORKCMD_MESSAGEBOX || command == GROUNDWORKCMD_QUESTION) {
            g_said.push_back({command, params->GetString(GROUNDWORKKEY_TEXT).GetText()});
            // A message box answers 0; a question answers what the test has set, where 1 makes the
            // page compute.
            return command == GROUNDWORKCMD_QUESTION ? g_questionAnswer : 0;
        }
        return 0;
    }
};

// Boxes of the other kind are not dropped but marked. A question that appears where only a message
// is expected thus becomes "(other box) ..." and fails the comparison.
std::vector<std::string> Said(uint32_t command)
{
    std::vector<std::string> texts;
    for (const SaidText& s : g_said)
        texts.push_back(s.command == command ? s.text : "(other box) " + s.text);
    return texts;
}

IModuleApiTarget* CreateSupport() { return new CSupportStandIn; }
IModuleApiTarget* CreateWizard() { return new CWizardStandIn; }
IModuleApiTarget* CreateShredder() { return new CShredderStandIn; }
// The class can be found, but creating its object fails; kNoProgress and kNoConfig use this to
// play an object that is not available.
IModuleApiTarget* CreateNothing() { return nullptr; }

// Registered by SetUp for all tests, so no action opens a real wizard or shredder window.
const VxComClass kStandIns[] = {
    {&CLSID_WizardObject, &IID_IWizardObject, "W", "IW", "T.W.1", "T.W", &CreateWizard},
    {&CLSID_ShredderUIObject, &IID_IShredderUIObject, "S", "IS", "T.S.1", "T.S", &CreateShredder},
};
// Only the hash page tests replace the support object; the other tests meet the registered one and
// its real boxes.
const VxComClass kSupportStandIn[] = {
    {&CLSID_GroundworkObject, &IID_IGroundworkObject, "G", "IG", "T.G.1", "T.G", &CreateSupport},
};
// A progress window that cannot be created: the digest is computed without
// one (each progress window costs the tests the time the display takes to
// withdraw it).
const VxComClass kNoProgress[] = {
    {&CLSID_FacekitProgressObject, &IID_IFacekitProgressObject, "P", "IP", "T.P.1", "T.P",
     &CreateNothing},
};
// A configuration class that cannot be created.
const VxComClass kNoConfig[] = {
    {&CLSID_VerdanixConfigObject, &IID_IVerdanixConfigObject, "C", "IC", "T.C.1", "T.C",
     &CreateNothing},
};

// Class objects registered in this process (they come before the
// registered modules of the same classes); revoked at the end.
class Registrations {
public:
    // A registration ends with its scope at the latest. The local one of the language check test
    // goes at the end of the test body, before TearDown closes COM.
    ~Registrations() { Revoke(); }
    // Takes over the caller's reference to the factory. COM holds one of its own while the class
    // is registered, so this one is released whether or not the registration worked.
    bool Add(IClassFactory* factory, const CLSID& clsid)
    {
        DWORD cookie = 0;
        HRESULT hr = ::CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER,
                                             REGCLS_MULTIPLEUSE, &cookie);
        factory->Release();
        if (FAILED(hr))
            return false;
        // The cookie is the only means of revoking the registration later.
        m_cookies.push_back(cookie);
        return true;
    }
    // Registers each class of a table through the factory that the COM server code makes for it.
    // At the first failure it stops; classes added before that stay registered until Revoke.
    template <int N> bool Add(const VxComClass (&table)[N])
    {
        for (const VxComClass& c : table) {
            IClassFactory* factory = nullptr;
            // The second Add runs only if a factory was obtained, since || stops at the first
            // failure.
            if (FAILED(VxDllGetClassObject(VxComServerOf(table), *c.pClsid, IID_IClassFactory,
                                           reinterpret_cast<void**>(&factory))) ||
                !Add(factory, *c.pClsid))
                return false;
        }
        return true;
    }
    void Revoke()
    {
        for (DWORD cookie : m_cookies)
            ::CoRevokeClassObject(cookie);
        // An empty list makes a second call harmless: TearDown revokes, and the destructor calls
        // Revoke again.
        m_cookies.clear();
    }

private:
    std::vector<DWORD> m_cookies;
};

// ---- the shell's side ----------------------------------------------------------------

CParamList Selection(const std::vector<std::string>& paths)
{
    CTextBufArray texts;
    for (const std::string& p : paths)
        texts.Add(CTextBuf(p.c_str()));
    CParamList selection;
    // The paths are stored through the client's own helper, so the tests share its layout of the
    // list and need not know it.
    CExplorerbridgeClient::SetPaths(selection, texts);
    return selection;
}

// The command id key has two uses. For BuildMenu it holds the first free id, and the bridge writes
// the next free one back; for InvokeCommand the test puts the chosen id there.
CParamList MenuSelection(const std::vector<std::string>& paths, HMENU menu, uint32_t first = kFirst)
{
    CParamList selection = Selection(paths);
    selection.SetInt(SHELLSELKEY_MENU, Address(menu));
    selection.SetInt(SHELLSELKEY_COMMANDID, static_cast<int32_t>(first));
    return selection;
}

struct MenuItem {
    UINT id;
    std::string text;
    bool separator;
    HMENU submenu;
};

std::vector<MenuItem> ItemsOf(HMENU menu)
{
    std::vector<MenuItem> items;
    const int n = ::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        // A fresh buffer for each item, so a separator, which has no text, yields "" and not the
        // text of the item before it.
        char text[256] = {0};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        // The item is asked for by position, as separators cannot be told apart by id.
        // MIIM_SUBMENU gives NULL for an item that opens no submenu.
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        ::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        items.push_back({info.wID, text, (info.fType & MFT_SEPARATOR) != 0, info.hSubMenu});
    }
    return items;
}

// A menu of Explorer's with one item of its own.
HMENU ExplorerMenu()
{
    // Stands for the menu Explorer passes in. Its single item lets the tests see that the bridge
    // inserts above it and leaves it in place.
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, 1, "&Open");
    return menu;
}

// An object of the extension's kind, counting its references.
class CCountedObject : public IUnknown {
public:
    // Only IUnknown is answered, which is enough because the page merely holds the object and
    // releases it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_refs); }
    // Reaching zero deletes nothing, as the object is a member of the fixture. The count starts at
    // 1 for the test itself, so 2 means that one page holds it.
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--m_refs); }
    long m_refs = 1;
};

struct Collected {
    std::vector<HPROPSHEETPAGE> pages;
    // When false, CollectPage plays a sheet that refuses the page.
    bool accept = true;
};

// Has the form of the callback the shell passes to a property sheet extension, with the Collected
// object as its data. After FALSE the page still belongs to whoever offered it; after TRUE it
// belongs to the collector.
BOOL CALLBACK CollectPage(HPROPSHEETPAGE page, LPARAM data)
{
    auto* collected = reinterpret_cast<Collected*>(data);
    if (!collected->accept)
        return FALSE;
    collected->pages.push_back(page);
    return TRUE;
}

// A DROPFILES block of the names (native form), as the shell hands it.
HDROP MakeDrop(const std::vector<std::string>& names)
{
    // Each name ends in a zero byte and one more zero ends the list: the names "a" and "b" become
    // a, 0, b, 0, 0.
    std::string list;
    for (const std::string& n : names)
        list += Native(n) + '\0';
    list += '\0';
    // GHND gives movable, zeroed memory, so the drop point and the other fields not set below are
    // 0.
    HGLOBAL block = ::GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(block));
    // Offset from the start of the block to the names, which follow the header directly.
    drop->pFiles = sizeof(DROPFILES);
    // The names are single-byte text, matching the DragQueryFileA call in the page.
    drop->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size());
    ::GlobalUnlock(block);
    // The receiver frees the block: OnDrop does so with DragFinish. The test must not free it as
    // well.
    return static_cast<HDROP>(block);
}

// Every text of a window and its children, a line each.
std::string AllTexts(HWND window)
{
    std::string texts = dialogs::StoredText(window) + "\n";
    struct Enum {
        static BOOL CALLBACK Proc(HWND child, LPARAM lp)
        {
            *reinterpret_cast<std::string*>(lp) += dialogs::StoredText(child) + "\n";
            // TRUE keeps the enumeration going. EnumChildWindows also visits the children of
            // children, so nested controls are included.
            return TRUE;
        }
    };
    ::EnumChildWindows(window, &Enum::Proc, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// ---- the fixture ---------------------------------------------------------------------

class ExplorerbridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // COM must be running on this thread before any class can be registered or any object
        // created.
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        g_recorded.clear();
        ASSERT_TRUE(m_standIns.Add(kStandIns));
        ASSERT_TRUE(m_temp.Ok());
        m_root = m_temp.Path();
        // Fields that the tests do not set are zero. The caption is a literal, so the pointer
        // stays valid as long as the block is used.
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "Explorer";
    }
    void TearDown() override
    {
        // The order matters. The bridge may run code from the copied library, so it is released,
        // and the copy's class revoked, before that library is freed; COM itself is closed last.
        m_bridge.Release();
        if (m_texts)
            ::FreeLibrary(m_texts);
        m_bridgeCopy.Revoke();
        m_standIns.Revoke();
        if (m_copy)
            ::FreeLibrary(m_copy);
        ::CoUninitialize();
    }

    // The registered bridge, initialised, and its texts.
    void StartBridge()
    {
        // Create also initialises the object with the block, unlike the bare CreateObject used in
        // the language check test.
        ASSERT_TRUE(m_bridge.Create(&m_block));
        const CTextBuf module = m_bridge.GetModulePath();
        ASSERT_FALSE(module.IsEmpty());
        // The texts come from beside the module that really serves the class. In the backup tests
        // that is the scratch folder.
        const CTextBuf folder = GetFolderPart(module);
        // Loaded as data only: its strings can be read, but none of its code runs.
        m_texts = ::LoadLibraryExA(ToNativePath(folder + "ExplorerbridgeResEN.DLL").GetText(),
                                   nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_texts, nullptr);
    }

    // An id without a string gives "". Expected texts are read from the library, so the tests do
    // not depend on its wording.
    std::string Text(unsigned id)
    {
        char text[2048] = {0};
        ::LoadStringA(m_texts, id, text, sizeof text);
        return text;
    }

    // The name may contain a subfolder, as in "letters/a.txt"; that folder has to exist already.
    std::string File(const char* name, const std::string& bytes)
    {
        const std::string path = m_root + name;
        WriteFile(path, bytes);
        return path;
    }
    std::string Folder(const char* name)
    {
        const std::string path = m_root + name + "/";
        CreatePath(CTextBuf(path.c_str()));
        return path;
    }

    uint32_t Build(CParamList& selection) { return m_bridge.BuildMenu(selection); }

    // The bridge's submenu in menu: item 0 a separator, item 1 the submenu.
    HMENU SubmenuOf(HMENU menu)
    {
        std::vector<MenuItem> items = ItemsOf(menu);
        // Any other arrangement gives NULL, so a test stops at its assertion instead of reading a
        // foreign submenu.
        if (items.size() < 2 || !items[0].separator || items[1].text != Text(IDS_BRIDGE_MENU_TITLE))
            return nullptr;
        return items[1].submenu;
    }

    CTempFolder m_temp{"vxbridge"};
    std::string m_root;
    ClientBlock m_block;
    Registrations m_standIns;
    Registrations m_bridgeCopy;
    HMODULE m_copy = nullptr;
    CExplorerbridgeClient m_bridge;
    HMODULE m_texts = nullptr;
};

// ---- the submenu ---------------------------------------------------------------------

TEST_F(ExplorerbridgeTest, BuildsTheSubmenuThatFitsTheSelection)
{
    StartBridge();
    // The capital extension and the meaningless content show that a container is recognised by its
    // name, without regard to case and without reading the file.
    const std::string container = File("safe.VXP", "not read");
    // A bitmap with real image data: it is recognised as a carrier and gets the additional open
    // entry, which notes.txt does not.
    const std::string carrier = File("picture.bmp", carriertest::MakeBmp(24, 20000));
    const std::string plain = File("notes.txt", "some notes");
    const std::string other = File("more.txt", "more notes");
    const std::string folder = Folder("letters");
    const std::string startMenu = GetSpecialFolderPath(CSIDL_STARTMENU).GetText();
    ASSERT_FALSE(startMenu.empty());
    // The folder must exist, or the missing submenu would only prove what the "missing" case
    // already proves.
    ASSERT_TRUE(FolderExists(CTextBuf(startMenu.c_str())));

    const std::vector<std::string> none;
    // Files and folders that are neither container nor carrier share these entries, whether one or
    // several are selected.
    const std::vector<std::string> fileEntries = {Text(IDS_BRIDGE_MENU_ENCRYPT),
                                                  Text(IDS_BRIDGE_MENU_HIDE), "",
                                                  Text(IDS_BRIDGE_MENU_SHRED)};
    const struct {
        const char* what;
        std::vector<std::string> paths;
        std::vector<std::string> entries; // "" a separator; none: no submenu
    } cases[] = {
        {"container", {container},
         {Text(IDS_BRIDGE_MENU_OPEN), Text(IDS_BRIDGE_MENU_EXTRACT), "", Text(IDS_BRIDGE_MENU_SHRED)}},
        {"carrier", {carrier},
         {Text(IDS_BRIDGE_MENU_ENCRYPT), Text(IDS_BRIDGE_MENU_HIDE),
          Text(IDS_BRIDGE_MENU_OPENCARRIER), "", Text(IDS_BRIDGE_MENU_SHRED)}},
        {"plain file", {plain}, fileEntries},
        {"folder", {folder}, fileEntries},
        {"two files", {plain, other}, fileEntries},
        {"start menu", {startMenu}, none},
        {"start menu, other case", {CTextBuf(startMenu.c_str()).MakeUpper().GetText()}, none},
        {"missing", {m_root + "gone.txt"}, none},
        {"nothing", {}, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HMENU menu = ExplorerMenu();
        CParamList selection = MenuSelection(c.paths, menu);
        // A selection that gets no submenu is still a success; only the menu and the next id show
        // the difference.
        EXPECT_EQ(Build(selection), 0u);
        if (c.entries.empty()) {
            EXPECT_EQ(ItemsOf(menu).size(), 1u);
            // No id was used, so the first free one comes back as it was.
            EXPECT_EQ(selection.GetInt(SHELLSELKEY_COMMANDID), static_cast<int32_t>(kFirst));
        } else {
            HMENU submenu = SubmenuOf(menu);
            ASSERT_NE(submenu, nullptr);
            EXPECT_EQ(ItemsOf(menu).size(), 3u); // separator, submenu, Explorer's own
            std::vector<std::string> texts;
            // Separators use up no id. For the container, open is 100, extract 101 and shred 102,
            // so the next free id written back is 103.
            UINT id = kFirst;
            for (const MenuItem& item : ItemsOf(submenu)) {
                texts.push_back(item.separator ? "" : item.text);
                if (!item.separator) {
                    EXPECT_EQ(item.id, id++) << item.text;
                }
            }
            EXPECT_EQ(texts, c.entries);
            EXPECT_EQ(selection.GetInt(SHELLSELKEY_COMMANDID), static_cast<int32_t>(id));
            // The submenu's item shows the bitmap in both states.
            MENUITEMINFOA info = {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_CHECKMARKS;
            ASSERT_TRUE(::GetMenuItemInfoA(menu, 1, TRUE, &info));
            EXPECT_EQ(::GetObjectType(info.hbmpUnchecked), static_cast<DWORD>(OBJ_BITMAP));
            EXPECT_EQ(info.hbmpChecked, info.hbmpUnchecked);
        }
        // The paths go back as they came.
        CTextBufArray back;
        CExplorerbridgeClient::GetPaths(selection, back);
        EXPECT_EQ(back.GetCount(), static_cast<int>(c.paths.size()));
        ::DestroyMenu(menu);
    }
}

TEST_F(ExplorerbridgeTest, ABuildAgainLeavesOneSubmenuAndDestroysNoSubmenuOfAMenu)
{
    StartBridge();
    const std::string plain = File("notes.txt", "some notes");

    // A submenu of the same title that is not the bridge's.
    HMENU menu = ExplorerMenu();
    // It leaves the menu during the builds below, after which destroying the menu no longer
    // destroys it. The test therefore destroys it itself at the end.
    HMENU foreign = ::CreatePopupMenu();
    ::AppendMenuA(foreign, MF_STRING, 7, "elsewhere");
    ::AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(foreign),
                  Text(IDS_BRIDGE_MENU_TITLE).c_str());

    CParamList first = MenuSelection({plain}, menu);
    ASSERT_EQ(Build(first), 0u);
    HMENU firstSubmenu = SubmenuOf(menu);
    ASSERT_NE(firstSubmenu, nullptr);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS;
    ASSERT_TRUE(::GetMenuItemInfoA(menu, 1, TRUE, &info));
    // Kept to show after more builds that the same bitmap handle is still in use.
    const HBITMAP firstBitmap = info.hbmpChecked;

    // Every round has to replace the entries of the one before. If builds added up, the menu would
    // hold more than three items after this loop.
    for (int round = 0; round < 3; ++round) {
        CParamList again = MenuSelection({plain}, menu);
        ASSERT_EQ(Build(again), 0u);
    }
    // One separator and one submenu above Explorer's item; the foreign
    // submenu is out of the menu but not destroyed.
    std::vector<MenuItem> items = ItemsOf(menu);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].separator);
    EXPECT_EQ(items[1].text, Text(IDS_BRIDGE_MENU_TITLE));
    EXPECT_EQ(items[2].text, "&Open");
    EXPECT_TRUE(::IsMenu(foreign));
    EXPECT_FALSE(::IsMenu(firstSubmenu)); // the bridge's own earlier one is gone
    // The bitmap was loaded once.
    ASSERT_TRUE(::GetMenuItemInfoA(menu, 1, TRUE, &info));
    EXPECT_EQ(info.hbmpChecked, firstBitmap);

    // A build on another menu leaves the submenu inside the first menu
    // alone: that menu owns it now.
    HMENU inFirst = SubmenuOf(menu);
    // A fresh menu without any bridge entries, so the build has no earlier submenu to take out of
    // it.
    HMENU second = ExplorerMenu();
    CParamList other = MenuSelection({plain}, second);
    ASSERT_EQ(Build(other), 0u);
    EXPECT_NE(SubmenuOf(second), nullptr);
    EXPECT_TRUE(::IsMenu(inFirst));
    EXPECT_EQ(::GetSubMenu(menu, 1), inFirst);
    ::DestroyMenu(second);
    ::DestroyMenu(menu);
    ::DestroyMenu(foreign);
}

TEST_F(ExplorerbridgeTest, AHandleThatIsNoMenuAnswers1)
{
    StartBridge();
    const std::string plain = File("notes.txt", "some notes");
    // The handle is no longer zero but names no menu, so a mere test for NULL would not catch it.
    HMENU gone = ExplorerMenu();
    ::DestroyMenu(gone);
    // The cast gives both list elements the same type, without which the loop's list could not be
    // deduced.
    for (HMENU menu : {static_cast<HMENU>(nullptr), gone}) {
        CParamList selection = MenuSelection({plain}, menu);
        // The answer 1 sets an unusable menu apart from a selection that simply gets no submenu,
        // which answers 0.
        EXPECT_EQ(Build(selection), 1u);
    }
}

// ---- the actions ---------------------------------------------------------------------

TEST_F(ExplorerbridgeTest, InvokeRunsTheActionOfTheChosenEntry)
{
    StartBridge();
    const std::string container = File("safe.vxp", "not read");
    const std::string carrier = File("picture.bmp", carriertest::MakeBmp(24, 20000));
    const std::string plain = File("notes.txt", "some notes");
    const std::string folder = Folder("letters");
    // The chosen ids follow from the entries' order without separators. Shred is the third command
    // for a container (102), but the fourth for a carrier (103), where the open entry comes before
    // it.
    const struct {
        const char* what;
        std::vector<std::string> paths;
        uint32_t chosen;
        const char* object; // nullptr: nothing runs
        int32_t mode;
    } cases[] = {
        {"open container", {container}, kFirst, "wizard", WIZARDMODE_OPEN},
        {"extract container", {container}, kFirst + 1, "wizard", WIZARDMODE_EXTRACT},
        {"shred container", {container}, kFirst + 2, "shredder", 0},
        {"encrypt file", {plain}, kFirst, "wizard", WIZARDMODE_ENCRYPT},
        {"hide file", {plain}, kFirst + 1, "wizard", WIZARDMODE_HIDE},
        {"encrypt two", {plain, folder}, kFirst, "wizard", WIZARDMODE_ENCRYPT},
        {"shred two", {plain, folder}, kFirst + 2, "shredder", 0},
        {"open carrier", {carrier}, kFirst + 2, "wizard", WIZARDMODE_OPEN},
        {"shred carrier", {carrier}, kFirst + 3, "shredder", 0},
        {"no such entry", {plain}, kFirst + 40, nullptr, 0},
        {"below the first", {plain}, kFirst - 1, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must see its own call only, since the record is expected to hold exactly one
        // entry.
        g_recorded.clear();
        HMENU menu = ExplorerMenu();
        CParamList selection = MenuSelection(c.paths, menu);
        ASSERT_EQ(Build(selection), 0u);
        // Overwrites the next free id that the build has just left under the same key.
        selection.SetInt(SHELLSELKEY_COMMANDID, static_cast<int32_t>(c.chosen));
        // An id outside the submenu's range is no error either: the call answers 0 and nothing is
        // recorded.
        EXPECT_EQ(m_bridge.InvokeCommand(selection), 0u);
        if (!c.object) {
            EXPECT_TRUE(g_recorded.empty());
        } else {
            ASSERT_EQ(g_recorded.size(), 1u);
            const Recorded& r = g_recorded[0];
            EXPECT_EQ(r.object, c.object);
            // The paths arrive complete and in the order of the selection, the folder with its
            // trailing '/'.
            EXPECT_EQ(r.paths, c.paths);
            if (r.object == "wizard") {
                EXPECT_EQ(r.command, static_cast<uint32_t>(WIZARDCMD_SHOWWITH));
                EXPECT_EQ(r.mode, c.mode);
            } else {
                EXPECT_EQ(r.command, static_cast<uint32_t>(SHREDDERUICMD_SHOW));
                EXPECT_EQ(r.text, "");
            }
        }
        ::DestroyMenu(menu);
    }
}

TEST_F(ExplorerbridgeTest, AFailedLanguageCheckAnswers10WithTheFatalBox)
{
    Registrations noConfig;
    // Registrations of this process come before the registered module, so the bridge cannot get
    // its configuration object.
    ASSERT_TRUE(noConfig.Add(kNoConfig));
    std::string seen;
    // The box is modal and holds up the initialisation call. The driver reads its texts and closes
    // it with OK while that call is still running.
    CDialogDriver driver(nullptr, [&](HWND box) {
        seen = AllTexts(box);
        dialogs::Command(box, IDOK);
    });
    // The object is made without being initialised, so that the next call can send APICMD_INIT
    // itself and see the plain result code.
    ASSERT_TRUE(m_bridge.CreateObject());
    CParamList list;
    EXPECT_EQ(m_bridge.Call(APICMD_INIT, 0, &list, &m_block), 10u);
    // The driver has to be finished before its texts are examined.
    driver.Wait();
    EXPECT_NE(seen.find("Language setting could not be determined"), std::string::npos) << seen;
}

// ---- the backup program --------------------------------------------------------------

class BackupTest : public ExplorerbridgeTest {
protected:
    // The module library and its language library copied beside the
    // stand-in backup program; the copy serves the bridge's class here.
    void UseCopyWithBackupProgram()
    {
        // A short-lived client of the registered bridge tells where the module lies. It is gone at
        // the end of the lambda, before the copy takes over the class.
        const CTextBuf binFolder = [this] {
            CExplorerbridgeClient probe;
            return probe.Create(&m_block) ? GetFolderPart(probe.GetModulePath()) : CTextBuf("");
        }();
        ASSERT_FALSE(binFolder.IsEmpty());
        m_program = Folder("program");
        // The language library goes along because StartBridge loads it from the folder of the
        // module in use.
        for (const char* name : {"Explorerbridge.dll", "ExplorerbridgeResEN.DLL"})
            ASSERT_TRUE(::CopyFileA(ToNativePath(binFolder + name).GetText(),
                                    Native(m_program + name).c_str(), FALSE));
        ASSERT_TRUE(::CopyFileA(ToNativePath(GetHostFolder() + "packlift.exe").GetText(),
                                Native(m_program + "packlift.exe").c_str(), FALSE));
        m_copy = ::LoadLibraryA(Native(m_program + "Explorerbridge.dll").c_str());
        ASSERT_NE(m_copy, nullptr);
        // The factory comes straight from the copy's own entry point, as asking COM for the class
        // would lead to the registered module.
        auto getClassObject = reinterpret_cast<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(
            reinterpret_cast<void*>(::GetProcAddress(m_copy, "DllGetClassObject")));
        ASSERT_NE(getClassObject, nullptr);
        IClassFactory* factory = nullptr;
        ASSERT_TRUE(SUCCEEDED(getClassObject(CLSID_ExplorerbridgeObject, IID_IClassFactory,
                                             reinterpret_cast<void**>(&factory))));
        // Passes the factory's reference on; Add releases it.
        ASSERT_TRUE(m_bridgeCopy.Add(factory, CLSID_ExplorerbridgeObject));
        StartBridge();
        // Makes sure that the bridge now in use is the copy. Otherwise the tests would look for
        // the backup program in the wrong folder.
        ASSERT_EQ(GetFolderPart(m_bridge.GetModulePath()).CompareNoCase(m_program.c_str()), 0);
    }
    std::string m_program;
};

TEST_F(BackupTest, TheBackupProgramRunsOnAContainerWithItsPathQuoted)
{
    UseCopyWithBackupProgram();
    // The blank in the name is what puts the quoting to the test.
    const std::string container = File("my safe.vxp", "not read");
    HMENU menu = ExplorerMenu();
    CParamList selection = MenuSelection({container}, menu);
    ASSERT_EQ(Build(selection), 0u);
    // With the backup program beside the module a container has four commands, 100 to 103, so the
    // next free id is 104. The separator makes five items, and the backup entry is the third, with
    // id 102.
    EXPECT_EQ(selection.GetInt(SHELLSELKEY_COMMANDID), static_cast<int32_t>(kFirst + 4));
    HMENU submenu = SubmenuOf(menu);
    ASSERT_NE(submenu, nullptr);
    std::vector<MenuItem> items = ItemsOf(submenu);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[2].text, Text(IDS_BRIDGE_MENU_BACKUP));
    EXPECT_EQ(items[2].id, kFirst + 2);

    // Set up before the action, because the box with the exit code appears while InvokeCommand is
    // running and has to be answered then.
    CDialogScript script(dialogs::ByKind);
    selection.SetInt(SHELLSELKEY_COMMANDID, static_cast<int32_t>(kFirst + 2));
    EXPECT_EQ(m_bridge.InvokeCommand(selection), 0u);
    // Only the exit code is told; the command line is not shown.
    EXPECT_EQ(script.Messages(), std::vector<std::string>{"packlift.exe returned 42"});

    std::istringstream log(ReadFile(m_program + "packlift.log"));
    std::string commandLine, argument, count;
    std::getline(log, commandLine);
    std::getline(log, argument);
    std::getline(log, count);
    // Program path and container path each stand in quotes of their own, both in native form.
    EXPECT_EQ(commandLine, "\"" + Native(m_program) + "packlift.exe\" \"" + Native(container) + "\"");
    EXPECT_EQ(argument, Native(container));
    // The program's own name and one argument. Without quotes the blank in "my safe.vxp" would
    // split the path and the count would be 3.
    EXPECT_EQ(count, "2");
    EXPECT_TRUE(g_recorded.empty());
    ::DestroyMenu(menu);
}

TEST_F(BackupTest, TheBackupProgramIsNotStartedForAnythingButAContainer)
{
    UseCopyWithBackupProgram();
    const std::string container = File("safe.vxp", "not read");
    const std::string plain = File("notes.txt", "some notes");
    HMENU menu = ExplorerMenu();
    CParamList selection = MenuSelection({container}, menu);
    // Building for a container makes 102 the id of the backup entry; the loop then uses that id
    // with selections it was not built for.
    ASSERT_EQ(Build(selection), 0u);

    CDialogScript script(dialogs::ByKind);
    for (const std::vector<std::string>& paths :
         {std::vector<std::string>{plain}, std::vector<std::string>{container, plain},
          std::vector<std::string>{m_root + "gone.vxp"}}) {
        // Carries only paths and an id, with no menu, as the submenu from the earlier build is
        // what counts here.
        CParamList chosen = Selection(paths);
        chosen.SetInt(SHELLSELKEY_COMMANDID, static_cast<int32_t>(kFirst + 2));
        EXPECT_EQ(m_bridge.InvokeCommand(chosen), 0u);
    }
    EXPECT_TRUE(script.Messages().empty());
    // The program writes a log when it runs, so the missing log shows that it was not started,
    // beyond the mere absence of a box.
    EXPECT_FALSE(FileExists(CTextBuf((m_program + "packlift.log").c_str())));
    ::DestroyMenu(menu);
}

// ---- the hash page -------------------------------------------------------------------

class HashPageTest : public ExplorerbridgeTest {
protected:
    void SetUp() override
    {
        // The base class opens COM, which the registrations below need.
        ExplorerbridgeTest::SetUp();
        g_said.clear();
        g_questionAnswer = 1;
        // Has to be registered before StartBridge, so that the bridge's support client reaches the
        // recording object.
        ASSERT_TRUE(m_support.Add(kSupportStandIn));
        ASSERT_TRUE(m_noProgress.Add(kNoProgress));
    }
    void TearDown() override
    {
        // The sheet goes first: its page still uses the bridge's clients, which the base class
        // releases next.
        CloseSheet();
        ExplorerbridgeTest::TearDown();
        m_support.Revoke();
        m_noProgress.Revoke();
    }

    // ADDPAGES for the paths, and the collected pages in a modeless sheet.
    void OpenSheet(const std::vector<std::string>& paths)
    {
        CParamList selection = Selection(paths);
        // The callback, its data and the extension travel as integers, just like the menu handle
        // in the menu tests.
        selection.SetInt(SHELLSELKEY_ADDPAGE, Address(reinterpret_cast<const void*>(&CollectPage)));
        selection.SetInt(SHELLSELKEY_ADDPAGEDATA, Address(&m_collected));
        selection.SetInt(SHELLSELKEY_EXTENSION, Address(static_cast<IUnknown*>(&m_extension)));
        ASSERT_EQ(m_bridge.AddPages(selection), 0u);
        ASSERT_EQ(m_collected.pages.size(), 1u);
        EXPECT_EQ(m_extension.m_refs, 2); // the page holds the extension
        PROPSHEETHEADERA header = {};
        header.dwSize = sizeof header;
        // A modeless sheet makes PropertySheetA return the window at once; a modal one would block
        // the test until it was closed.
        header.dwFlags = PSH_MODELESS;
        header.pszCaption = "Properties";
        header.nPages = static_cast<UINT>(m_collected.pages.size());
        header.phpage = m_collected.pages.data();
        m_sheet = reinterpret_cast<HWND>(::PropertySheetA(&header));
        ASSERT_NE(m_sheet, nullptr);
        // The current page already has its window, so OnInitDialog has run and the display holds
        // its first text.
        m_page = reinterpret_cast<HWND>(::SendMessageA(m_sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        ASSERT_NE(m_page, nullptr);
        m_display = ::GetDlgItem(m_page, IDC_HASH_DIGEST);
        ASSERT_NE(m_display, nullptr);
        ASSERT_NE(::GetDlgItem(m_page, IDC_HASH_NOTE), nullptr);
    }
    void CloseSheet()
    {
        // Tests may close the sheet early to look at the reference count; clearing the handle lets
        // TearDown call this again.
        if (m_sheet) {
            ::DestroyWindow(m_sheet);
            m_sheet = nullptr;
        }
    }

    std::string Display() { return dialogs::WindowText(m_display); }

    // Drops the names on the digest; the messages the page said.
    std::vector<std::string> Drop(const std::vector<std::string>& names)
    {
        // SendMessageA returns only after the page has handled the drop, so the list is complete
        // when it is read.
        g_said.clear();
        ::SendMessageA(m_display, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(names)), 0);
        return Said(GROUNDWORKCMD_MESSAGEBOX);
    }
    // A double-click on the digest, the question answered with answer.
    std::vector<std::string> DoubleClick(uint32_t answer)
    {
        g_said.clear();
        // The answer must be set beforehand, because the question is asked and answered within the
        // message.
        g_questionAnswer = answer;
        ::SendMessageA(m_display, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        return Said(GROUNDWORKCMD_QUESTION);
    }

    // The digest display's form of HASHCMD_PATH of path.
    static std::string Digest(const std::string& path)
    {
        // A separate client computes the expected value for items whose digest is not known in
        // advance. An empty text stands for failure, which the caller has to check.
        CHashClient hash;
        if (!hash.CreateInProc())
            return "";
        CParamValue digest;
        if (hash.HashPath(path.c_str(), 0, digest, nullptr) != 0 || digest.GetLength() != 20)
            return "";
        std::string text;
        for (int i = 0; i < 20; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", digest.GetData()[i]);
            // Built without FormatDigest, so a mistake there would show. Byte 0 gets nothing
            // before it, byte 10 a line break, the others a blank.
            text += (i == 10 ? "\r\n" : i ? " " : "") + std::string(hex);
        }
        return text;
    }

    std::string Format(unsigned id, const std::string& a, const std::string& b)
    {
        char text[4096];
        // The string of the language library is itself the format. Both paths go in as native
        // ones, as the page does it.
        std::snprintf(text, sizeof text, Text(id).c_str(), Native(a).c_str(), Native(b).c_str());
        return text;
    }

    Registrations m_support;
    Registrations m_noProgress;
    Collected m_collected;
    CCountedObject m_extension;
    HWND m_sheet = nullptr;
    HWND m_page = nullptr;
    HWND m_display = nullptr;
};

TEST_F(HashPageTest, AFilePageShowsItsDigestAtOnceAndComparesDrops)
{
    StartBridge();
    const std::string file = File("abc.txt", "abc");
    // The same bytes under another name must count as equal; the other file differs in its last
    // byte only.
    const std::string copy = File("copy.txt", "abc");
    const std::string changed = File("changed.txt", "abd");
    const std::string folder = Folder("letters");
    OpenSheet({file});
    // SHA-1 of "abc".
    EXPECT_EQ(Display(), "A9 99 3E 36 47 06 81 6A BA 3E\r\n25 71 78 50 C2 6C 9C D0 D8 9D");

    const std::vector<std::string> one = {Text(IDS_HASH_SAMEITEM)};
    EXPECT_EQ(Drop({file}), one);
    EXPECT_EQ(Drop({copy}), std::vector<std::string>{Format(IDS_HASH_EQUAL, file, copy)});
    EXPECT_EQ(Drop({changed}), std::vector<std::string>{Format(IDS_HASH_DIFFERENT, file, changed)});
    EXPECT_EQ(Drop({folder}), std::vector<std::string>{Text(IDS_HASH_FOLDERONFILE)});
    EXPECT_EQ(Drop({copy, changed}), std::vector<std::string>{Text(IDS_HASH_DROPSEVERAL)});
    // Something that is neither file nor folder is an error, never a digest.
    EXPECT_EQ(Drop({m_root + "gone.txt"}), std::vector<std::string>{Text(IDS_HASH_MISSING)});
    // A digest that fails is an error line, never "the digests differ".
    {
        const std::string locked = File("locked.txt", "abc");
        // Share mode 0 keeps everyone else from opening the file while the handle is open. The
        // file still exists, so the drop passes the existence test and fails only when its digest
        // is computed.
        HANDLE hold = ::CreateFileA(Native(locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    0, nullptr);
        ASSERT_NE(hold, INVALID_HANDLE_VALUE);
        std::vector<std::string> said = Drop({locked});
        ::CloseHandle(hold);
        ASSERT_EQ(said.size(), 1u);
        // Finding the text at position 0 means that the line starts with it. The code after it is
        // left open.
        EXPECT_EQ(said[0].rfind(Text(IDS_HASH_MISSING) + " Error ", 0), 0u) << said[0];
    }
    // None of the drops, not even the failed one, may change the page's own digest.
    EXPECT_EQ(Display(), "A9 99 3E 36 47 06 81 6A BA 3E\r\n25 71 78 50 C2 6C 9C D0 D8 9D");

    // The sheet going releases the page's hold on the extension.
    CloseSheet();
    // Back to the test's own reference, given back through the release notification of the system
    // page.
    EXPECT_EQ(m_extension.m_refs, 1);
}

TEST_F(HashPageTest, AFolderPageComputesOnADoubleClickAnsweredWithOk)
{
    m_noProgress.Revoke(); // the registered progress window here
    StartBridge();
    const std::string folder = Folder("letters");
    File("letters/a.txt", "first letter");
    File("letters/b.txt", "second letter");
    // Same file names and contents under another folder name: the folders must compare as equal,
    // so a folder's own path does not enter its digest.
    const std::string twin = Folder("twin");
    File("twin/a.txt", "first letter");
    File("twin/b.txt", "second letter");
    OpenSheet({folder});
    EXPECT_EQ(Display(), Text(IDS_HASH_FOLDER));
    // Before the digest is there a drop cannot be compared.
    EXPECT_EQ(Drop({twin}), std::vector<std::string>{Text(IDS_HASH_NOTYET)});
    // The kind is checked before the digest, so this drop gets the message about kinds although
    // nothing has been computed yet.
    EXPECT_EQ(Drop({m_root + "letters/a.txt"}), std::vector<std::string>{Text(IDS_HASH_FILEONFOLDER)});

    // Cancel leaves the page as it was; OK computes.
    const std::vector<std::string> asked = {Text(IDS_HASH_ASKFOLDER)};
    // An answer of 0 leaves the folder pending, which is why the next double-click asks again.
    EXPECT_EQ(DoubleClick(0), asked);
    EXPECT_EQ(Display(), Text(IDS_HASH_FOLDER));
    EXPECT_EQ(DoubleClick(1), asked);
    // A folder's digest is not written into the test as a constant; it is computed again here
    // through a separate client.
    const std::string digest = Digest(folder);
    ASSERT_FALSE(digest.empty());
    EXPECT_EQ(Display(), digest);
    EXPECT_EQ(Drop({twin}), std::vector<std::string>{Format(IDS_HASH_EQUAL, folder, twin)});
    EXPECT_EQ(Drop({folder}), std::vector<std::string>{Text(IDS_HASH_SAMEITEM)});
    // No second question once the digest is there.
    EXPECT_TRUE(DoubleClick(1).empty());
}

TEST_F(HashPageTest, AnUnreadableItemShowsTheErrorLineAndComparesNothing)
{
    StartBridge();
    const std::string locked = File("locked.txt", "abc");
    const std::string copy = File("copy.txt", "abc");
    HANDLE hold = ::CreateFileA(Native(locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    // A file's digest is computed while the sheet opens, so the file need be locked only until
    // this returns. The page does not try again by itself afterwards.
    OpenSheet({locked});
    ::CloseHandle(hold);
    EXPECT_EQ(Display().rfind(Text(IDS_HASH_MISSING) + " Error ", 0), 0u) << Display();
    // The copy is readable, but the page has no digest of its own to compare it with.
    EXPECT_EQ(Drop({copy}), std::vector<std::string>{Text(IDS_HASH_NOTYET)});
}

TEST_F(HashPageTest, SeveralItemsShowTheirNoteAndCompareNothing)
{
    StartBridge();
    const std::string a = File("a.txt", "abc");
    const std::string b = File("b.txt", "abc");
    OpenSheet({a, b});
    EXPECT_EQ(Display(), Text(IDS_HASH_SEVERAL));
    // Although this file is one of the selected ones, the page has no single item, so the answer
    // is "not yet" and not "same item".
    EXPECT_EQ(Drop({a}), std::vector<std::string>{Text(IDS_HASH_NOTYET)});
    // Whether the dropped item exists is checked before anything about the page itself.
    EXPECT_EQ(Drop({m_root + "gone.txt"}), std::vector<std::string>{Text(IDS_HASH_MISSING)});
}

TEST_F(HashPageTest, APageTheCallbackRefusesHoldsNothingAndAMissingItemAddsNone)
{
    StartBridge();
    const std::string file = File("abc.txt", "abc");
    m_collected.accept = false;
    CParamList selection = Selection({file});
    selection.SetInt(SHELLSELKEY_ADDPAGE, Address(reinterpret_cast<const void*>(&CollectPage)));
    selection.SetInt(SHELLSELKEY_ADDPAGEDATA, Address(&m_collected));
    selection.SetInt(SHELLSELKEY_EXTENSION, Address(static_cast<IUnknown*>(&m_extension)));
    // A refused page is not an error of the call. The reference count shows that the page has
    // given the extension back.
    EXPECT_EQ(m_bridge.AddPages(selection), 0u);
    EXPECT_EQ(m_extension.m_refs, 1);

    // A path that is neither file nor folder gets no page at all.
    m_collected.accept = true;
    // Named without an extension object, since no page is expected that could hold one.
    CParamList missing = Selection({m_root + "gone.txt"});
    missing.SetInt(SHELLSELKEY_ADDPAGE, Address(reinterpret_cast<const void*>(&CollectPage)));
    missing.SetInt(SHELLSELKEY_ADDPAGEDATA, Address(&m_collected));
    EXPECT_EQ(m_bridge.AddPages(missing), 0u);
    EXPECT_TRUE(m_collected.pages.empty());

    // Accepted now: the page is out once, and a second request while a
    // sheet may show it adds nothing.
    selection = Selection({file});
    selection.SetInt(SHELLSELKEY_ADDPAGE, Address(reinterpret_cast<const void*>(&CollectPage)));
    selection.SetInt(SHELLSELKEY_ADDPAGEDATA, Address(&m_collected));
    selection.SetInt(SHELLSELKEY_EXTENSION, Address(static_cast<IUnknown*>(&m_extension)));
    EXPECT_EQ(m_bridge.AddPages(selection), 0u);
    // The page from the first call is still out, so the same request answers 0 but offers no
    // second page.
    EXPECT_EQ(m_bridge.AddPages(selection), 0u);
    ASSERT_EQ(m_collected.pages.size(), 1u);
    EXPECT_EQ(m_extension.m_refs, 2);
    ::DestroyPropertySheetPage(m_collected.pages[0]);
    // Destroying a page that was never shown in a sheet also brings the release notification, and
    // with it the end of the hold on the extension.
    EXPECT_EQ(m_extension.m_refs, 1);
}

} // namespace
