// The registered extension with the registered Explorer bridge behind it,
// driven as Explorer drives them: real selections of every kind, the
// submenu put into a real popup menu, each item invoked by its offset, and
// the hash page shown in a real property sheet. Recording stand-ins of this
// program take the classes of the container manager (WizardObject) and the
// shredder window (ShredderUIObject), so that a test sees the action each
// item starts without a window opening.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <prsht.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/classids.h"
#include "common/modulebase.h"
#include "common/protocol/api.h"
#include "common/protocol/shredder.h"
#include "common/protocol/wizard.h"
#include "explorer/explorerbridge/explorerbridgeres.h"
#include "explorer/foldermenu/tests/foldermenutestkit.h"
#include "testing/bmpfiles.h"
#include "testing/tempfolder.h"

using namespace foldermenutest;

namespace {

// ---- recording stand-ins of the two action targets ------------------------------

struct Action {
    std::string target; // "wizard" or "shredder"
    uint32_t command;
    int32_t mode;       // the container manager's start mode; 0 for the shredder
    std::vector<std::string> paths;
    std::string text;   // the shredder's module-name text
};
std::vector<Action> g_actions;

// Turns the 32-bit address from a command's parameters back into the path array and copies the
// texts, so that the record does not depend on how long the array lives. Address 0 gives an empty
// list, and an element without text an empty string.
std::vector<std::string> PathsAt(int32_t address)
{
    std::vector<std::string> paths;
    const CTextBufArray* array = reinterpret_cast<const CTextBufArray*>(static_cast<uintptr_t>(address));
    for (int i = 0; array && i < array->GetCount(); ++i)
        paths.push_back(array->ElementAt(i)->GetText() ? array->ElementAt(i)->GetText() : "");
    return paths;
}

class CStandInWizard : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        // The commands of an object's life cycle are answered but not recorded; otherwise one
        // invoked item would show up as several actions.
        if (command == APICMD_INIT || command == APICMD_EXIT || command == APICMD_SETCLIENT)
            return 0;
        g_actions.push_back({"wizard", command, params->GetInt(WIZARDKEY_MODE),
                             PathsAt(params->GetInt(WIZARDKEY_PATHS)), ""});
        return 0;
    }
};

class CStandInShredder : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        if (command == APICMD_INIT || command == APICMD_EXIT || command == APICMD_SETCLIENT)
            return 0;
        // "(no text)" keeps a missing item, or one without text, apart from an empty text. The
        // tests expect the empty text, so the parameter has to be there.
        const CParamValue* text = params->FindItem(SHREDDERUIKEY_MODULENAME);
        g_actions.push_back({"shredder", command, 0, PathsAt(params->GetInt(SHREDDERUIKEY_PATHS)),
                             text && text->GetText() ? text->GetText() : "(no text)"});
        return 0;
    }
};

IModuleApiTarget* CreateWizard() { return new CStandInWizard; }
IModuleApiTarget* CreateShredder() { return new CStandInShredder; }

const VxComClass kActionTargets[] = {
    {&CLSID_WizardObject, &IID_IWizardObject, "W", "IW", "T.W.1", "T.W", &CreateWizard},
    {&CLSID_ShredderUIObject, &IID_IShredderUIObject, "S", "IS", "T.S.1", "T.S", &CreateShredder},
};

// ---- the bridge's texts and library --------------------------------------------------

std::string RegisteredServer(const CLSID& clsid)
{
    // The server path is the default value of the InprocServer32 key. A failed query gives an
    // empty string, which callers use as "not registered".
    char guid[39], key[128], server[MAX_PATH] = {0};
    VxGuidToText(clsid, guid);
    std::snprintf(key, sizeof key, "CLSID\\%s\\InprocServer32", guid);
    LONG size = sizeof server;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key, server, &size) != ERROR_SUCCESS)
        return "";
    return server;
}

// A text of the bridge's language library, which lies beside the
// registered bridge.
std::string BridgeText(unsigned id)
{
    std::string path = RegisteredServer(CLSID_ExplorerbridgeObject);
    // Keeps the folder with its last separator and puts the library's name behind it:
    // "C:\X\Bridge.dll" leads to "C:\X\ExplorerbridgeResEN.DLL". Without any separator,
    // find_last_of gives npos, npos + 1 is 0, and the bare library name remains.
    path = path.substr(0, path.find_last_of("\\/") + 1) + "ExplorerbridgeResEN.DLL";
    // Loaded as a data file, the library gives its resources without its code being run. If it is
    // not found the text stays empty, which the submenu test checks before comparing any text.
    HMODULE library = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    char text[512] = {0};
    if (library) {
        ::LoadStringA(library, id, text, sizeof text);
        ::FreeLibrary(library);
    }
    return text;
}

bool BridgeLoaded()
{
    const std::string server = RegisteredServer(CLSID_ExplorerbridgeObject);
    // GetModuleHandle only looks the module up; it neither loads it nor adds a reference, so
    // asking does not change the answer.
    return !server.empty() && ::GetModuleHandleA(server.c_str()) != nullptr;
}

std::string MenuText(HMENU menu, int position)
{
    char text[256] = {0};
    ::GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// The items of a menu: "-" for a separator, else the text.
std::vector<std::string> MenuTexts(HMENU menu)
{
    std::vector<std::string> texts;
    // Goes by position because a separator has no identifier of its own to ask by.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        texts.push_back(::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR
                            ? "-"
                            : MenuText(menu, i));
    return texts;
}

// ---- the fixture -------------------------------------------------------------------------

class FoldermenuEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // S_OK is required, not S_FALSE: COM must not be initialised on this thread already, so
        // each test has to undo its own initialisation in TearDown.
        ASSERT_EQ(::CoInitialize(nullptr), S_OK);
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&controls);
        g_actions.clear();
        ASSERT_TRUE(m_targets.Register());
        // Set before any extension exists, because an extension reads the switch only in its
        // constructor.
        m_switch.Set(1);
        ASSERT_TRUE(m_temp.Ok());
        ASSERT_FALSE(RegisteredServer(CLSID_ExplorerbridgeObject).empty())
            << "the module fixture registered the bridge";
    }
    void TearDown() override
    {
        // The class registrations are revoked while COM is still initialised. The switch setting
        // and the temporary folder are members and end later, with the fixture object.
        m_targets.Revoke();
        ::CoUninitialize();
    }

    // One extension object given the names (as Explorer gives them).
    IShellExtInit* Initialized(const std::vector<std::string>& names)
    {
        IShellExtInit* init = CreateExtension();
        if (!init)
            return nullptr;
        // The data object lives on the stack and ends with this function. That is enough because
        // the extension reads the names during Initialize and keeps no pointer to the object.
        CDropData data(names);
        if (init->Initialize(nullptr, &data, nullptr) != S_OK) {
            init->Release();
            return nullptr;
        }
        return init;
    }

    CSwitchSetting m_switch;
    CInProcessClasses m_targets{VxComServerOf(kActionTargets)};
    CTempFolder m_temp{"vxfoldermenu"};
};

// ---- the submenu and its actions --------------------------------------------------------

TEST_F(FoldermenuEndToEnd, EachKindOfSelectionGetsItsSubmenuAndEachItemItsAction)
{
    const std::string file = m_temp.File("notes.txt", "some notes");
    const std::string other = m_temp.File("other.txt", "more notes");
    // The content is plain text, yet the case below expects the items of a container: the name is
    // enough for the menu. The carrier, in contrast, gets the bytes of a real bitmap.
    const std::string container = m_temp.File("Safe.VXP", "not really a container");
    const std::string carrier = m_temp.File("picture.bmp", BmpFileBytes(SolidBmp24(64, 64, 0x336699)));
    const std::string folder = m_temp.Folder("Papers");
    ASSERT_FALSE(file.empty() || other.empty() || container.empty() || carrier.empty());

    // The expected texts are read from the bridge's own language library, so a change of wording
    // there does not break the test.
    const std::string encrypt = BridgeText(IDS_BRIDGE_MENU_ENCRYPT);
    const std::string hide = BridgeText(IDS_BRIDGE_MENU_HIDE);
    const std::string open = BridgeText(IDS_BRIDGE_MENU_OPEN);
    const std::string extract = BridgeText(IDS_BRIDGE_MENU_EXTRACT);
    const std::string openCarrier = BridgeText(IDS_BRIDGE_MENU_OPENCARRIER);
    const std::string shred = BridgeText(IDS_BRIDGE_MENU_SHRED);
    ASSERT_FALSE(encrypt.empty()) << "the bridge's language library is found";

    // What an item starts: the target, and the start mode of the container
    // manager.
    struct Started {
        const char* target;
        int32_t mode;
    };
    // kOpen serves two items, "open" of a container and "open carrier" of a picture: different
    // texts, but the same start mode.
    const Started kEncrypt = {"wizard", WIZARDMODE_ENCRYPT}, kHide = {"wizard", WIZARDMODE_HIDE},
                  kOpen = {"wizard", WIZARDMODE_OPEN}, kExtract = {"wizard", WIZARDMODE_EXTRACT},
                  kShred = {"shredder", 0};
    // The separator appears in items but has no identifier, so started is one shorter: one file
    // gives four items and three actions, a carrier five and four.
    struct Case {
        const char* what;
        std::vector<std::string> given;
        std::vector<std::string> paths; // as the actions get them
        std::vector<std::string> items; // the submenu, "-" for its separator
        std::vector<Started> started;   // one per identifier, in order
    };
    // Names go in as Explorer writes them and are expected back in the '/' form. The folder is
    // given without its last character, the slash, and has to return with it; the drive root "C:\"
    // has to come back as "C:/".
    const Case cases[] = {
        {"one file", {Native(file)}, {file}, {encrypt, hide, "-", shred}, {kEncrypt, kHide, kShred}},
        {"several files", {Native(file), Native(other)}, {file, other}, {encrypt, hide, "-", shred},
         {kEncrypt, kHide, kShred}},
        {"a folder", {Native(folder.substr(0, folder.size() - 1))}, {folder},
         {encrypt, hide, "-", shred}, {kEncrypt, kHide, kShred}},
        {"a container", {Native(container)}, {container}, {open, extract, "-", shred},
         {kOpen, kExtract, kShred}},
        {"a carrier", {Native(carrier)}, {carrier}, {encrypt, hide, openCarrier, "-", shred},
         {kEncrypt, kHide, kOpen, kShred}},
        {"a drive root", {"C:\\"}, {"C:/"}, {encrypt, hide, "-", shred}, {kEncrypt, kHide, kShred}},
    };
    // Not zero, so that an offset mistaken for an identifier, or the reverse, shows up as a wrong
    // or missing action.
    const UINT first = 0x20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an extension of its own, since an object that has put items into a menu
        // refuses to build another.
        IShellExtInit* init = Initialized(c.given);
        ASSERT_NE(init, nullptr);
        IContextMenu* context = As<IContextMenu>(init, IID_IContextMenu);
        ASSERT_NE(context, nullptr);
        // Explorer's menu, with an item of its own.
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenuA(menu, MF_STRING, 1, "&Open");

        // Explorer's question for the default verb only puts nothing in.
        EXPECT_EQ(context->QueryContextMenu(menu, 0, first, first + 0x100, CMF_DEFAULTONLY), E_NOTIMPL);
        EXPECT_EQ(::GetMenuItemCount(menu), 1);
        // Asked on the same object right after the default-verb query, this also shows that the
        // earlier query did not use up the one build. The code part carries the number of
        // identifiers, 4 for the carrier and 3 for the other cases.
        EXPECT_EQ(context->QueryContextMenu(menu, 0, first, first + 0x100, CMF_NORMAL),
                  MAKE_HRESULT(SEVERITY_SUCCESS, 0, c.started.size()));
        ASSERT_EQ(::GetMenuItemCount(menu), 3) << "a separator and the submenu above Explorer's item";
        EXPECT_TRUE(::GetMenuState(menu, 0, MF_BYPOSITION) & MF_SEPARATOR);
        EXPECT_EQ(MenuText(menu, 1), BridgeText(IDS_BRIDGE_MENU_TITLE));
        EXPECT_EQ(MenuText(menu, 2), "&Open");
        HMENU submenu = ::GetSubMenu(menu, 1);
        ASSERT_NE(submenu, nullptr);
        EXPECT_EQ(MenuTexts(submenu), c.items);
        // The identifiers follow one another from the first one given.
        UINT expectedId = first;
        // The numbering runs on across the separator: with the items encrypt, hide, separator and
        // shred the identifiers are 0x20, 0x21, none, 0x22. The expected value advances only for
        // real items.
        for (int i = 0; i < ::GetMenuItemCount(submenu); ++i) {
            if (!(::GetMenuState(submenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)) {
                EXPECT_EQ(::GetMenuItemID(submenu, i), expectedId++) << i;
            }
        }

        for (size_t offset = 0; offset < c.started.size(); ++offset) {
            SCOPED_TRACE(offset);
            // The status-bar text Explorer asks for: empty, and terminated.
            char help[16];
            // Filled with a visible character, so that the zero found afterwards must have been
            // written by the call.
            std::memset(help, 'X', sizeof help);
            EXPECT_EQ(context->GetCommandString(offset, GCS_HELPTEXTA, nullptr, help, sizeof help), S_OK);
            EXPECT_EQ(help[0], 0);
            g_actions.clear();
            CMINVOKECOMMANDINFO invoke;
            std::memset(&invoke, 0, sizeof invoke);
            invoke.cbSize = sizeof invoke;
            // Explorer passes the offset within the submenu's identifiers, not the identifier.
            // MAKEINTRESOURCEA leaves the high word zero, which is how InvokeCommand tells an
            // offset from a text.
            invoke.lpVerb = MAKEINTRESOURCEA(offset);
            EXPECT_EQ(context->InvokeCommand(&invoke), S_OK);
            ASSERT_EQ(g_actions.size(), 1u) << "one item, one action";
            EXPECT_EQ(g_actions[0].target, c.started[offset].target);
            EXPECT_EQ(g_actions[0].command, g_actions[0].target == "wizard"
                                                ? static_cast<uint32_t>(WIZARDCMD_SHOWWITH)
                                                : static_cast<uint32_t>(SHREDDERUICMD_SHOW));
            EXPECT_EQ(g_actions[0].mode, c.started[offset].mode);
            // Whichever item is chosen, its target gets the whole selection, in the order given.
            EXPECT_EQ(g_actions[0].paths, c.paths);
            if (g_actions[0].target == "shredder") {
                EXPECT_EQ(g_actions[0].text, "");
            }
        }
        // An offset past the items and a verb text start nothing.
        g_actions.clear();
        CMINVOKECOMMANDINFO invoke;
        std::memset(&invoke, 0, sizeof invoke);
        invoke.cbSize = sizeof invoke;
        // The first offset behind the last item: with three items it is 3, which becomes
        // identifier 0x23. The extension passes it on and answers S_OK all the same, so only the
        // empty action list shows that nothing started.
        invoke.lpVerb = MAKEINTRESOURCEA(c.started.size());
        EXPECT_EQ(context->InvokeCommand(&invoke), S_OK);
        // A pointer to a text is taken as a verb name, and InvokeCommand returns before it asks
        // the bridge.
        invoke.lpVerb = "open";
        EXPECT_EQ(context->InvokeCommand(&invoke), S_OK);
        EXPECT_TRUE(g_actions.empty());

        ::DestroyMenu(menu);
        // Both pointers belong to the same object and each holds a reference, so both have to be
        // released for the extension to end.
        context->Release();
        init->Release();
    }
}

TEST_F(FoldermenuEndToEnd, WithTheFirstIdentifierZeroTheSeparatorIsNoCommand)
{
    const std::string file = m_temp.File("notes.txt", "some notes");
    IShellExtInit* init = Initialized({Native(file)});
    ASSERT_NE(init, nullptr);
    IContextMenu* context = As<IContextMenu>(init, IID_IContextMenu);
    HMENU menu = ::CreatePopupMenu();
    // With the first identifier 0, offset and identifier are equal, and the first item has the
    // same identifier 0 that a separator usually carries. The separator must not be counted: three
    // identifiers for the four entries of a file's submenu.
    ASSERT_EQ(context->QueryContextMenu(menu, 0, 0, 100, CMF_NORMAL), MAKE_HRESULT(SEVERITY_SUCCESS, 0, 3));
    CMINVOKECOMMANDINFO invoke;
    std::memset(&invoke, 0, sizeof invoke);
    invoke.cbSize = sizeof invoke;
    invoke.lpVerb = MAKEINTRESOURCEA(0);
    EXPECT_EQ(context->InvokeCommand(&invoke), S_OK);
    ASSERT_EQ(g_actions.size(), 1u) << "only the first item, not also the separator";
    EXPECT_EQ(g_actions[0].mode, WIZARDMODE_ENCRYPT);
    ::DestroyMenu(menu);
    context->Release();
    init->Release();
}

TEST_F(FoldermenuEndToEnd, SelectionsWithoutActionsPutNothingIntoTheMenu)
{
    char startMenu[MAX_PATH] = {0};
    // The last argument has the folder created if the user has none, so that the case tests an
    // existing folder.
    ASSERT_TRUE(::SHGetSpecialFolderPathA(nullptr, startMenu, CSIDL_STARTMENU, TRUE));
    // Three different reasons for an empty result: a name that is neither file nor folder and is
    // passed on as given, an existing folder for which no submenu is expected, and a selection
    // with no names at all.
    const std::vector<std::string> selections[] = {
        {Native(m_temp / "gone.txt")}, // exists as nothing
        {startMenu},                   // the Start Menu folder itself
        {},                            // nothing
    };
    for (const auto& names : selections) {
        SCOPED_TRACE(names.empty() ? "nothing" : names[0]);
        IShellExtInit* init = Initialized(names);
        ASSERT_NE(init, nullptr);
        IContextMenu* context = As<IContextMenu>(init, IID_IContextMenu);
        HMENU menu = ::CreatePopupMenu();
        // S_OK is the result with a code part of 0, meaning no identifiers used. It differs from
        // the E_NOTIMPL of an inert extension: here the bridge was asked and added nothing.
        EXPECT_EQ(context->QueryContextMenu(menu, 0, 1, 100, CMF_NORMAL), S_OK);
        EXPECT_EQ(::GetMenuItemCount(menu), 0);
        ::DestroyMenu(menu);
        context->Release();
        init->Release();
    }
}

TEST_F(FoldermenuEndToEnd, SwitchedOffTheBridgeLibraryIsNeverLoaded)
{
    // Overrides the 1 that SetUp has written, before the extension is created.
    m_switch.Set(0);
    // The test proves something only if no earlier one has left the bridge in the process;
    // otherwise the check after the calls would fail for a reason of its own.
    ASSERT_FALSE(BridgeLoaded());
    const std::string file = m_temp.File("notes.txt", "some notes");
    IShellExtInit* init = CreateExtension();
    ASSERT_NE(init, nullptr);
    CDropData data({Native(file)});
    EXPECT_EQ(init->Initialize(nullptr, &data, nullptr), E_NOTIMPL);
    // An inert object still hands out its interfaces, since QueryInterface does not look at the
    // switch; the refusal comes from the methods.
    IContextMenu* context = As<IContextMenu>(init, IID_IContextMenu);
    HMENU menu = ::CreatePopupMenu();
    EXPECT_EQ(context->QueryContextMenu(menu, 0, 1, 100, CMF_NORMAL), E_NOTIMPL);
    EXPECT_EQ(::GetMenuItemCount(menu), 0);
    ::DestroyMenu(menu);
    context->Release();
    init->Release();
    EXPECT_FALSE(BridgeLoaded());

    m_switch.Set(1);
    // A new object is needed: the first one had settled its state in the constructor and would not
    // have noticed the changed switch.
    init = CreateExtension();
    ASSERT_NE(init, nullptr);
    EXPECT_TRUE(BridgeLoaded()) << "the same check sees the bridge of an active extension";
    init->Release();
}

// ---- the hash page ---------------------------------------------------------------------------

// Explorer's add-page callback: collects the pages (value: a vector), or
// refuses them when the vector is NULL.
BOOL CALLBACK CollectPage(HPROPSHEETPAGE page, LPARAM value)
{
    auto* pages = reinterpret_cast<std::vector<HPROPSHEETPAGE>*>(value);
    // FALSE tells the side offering the page that it was not taken over, so the page stays with
    // that side and so does the duty to end it.
    if (!pages)
        return FALSE;
    pages->push_back(page);
    return TRUE;
}

// The digest display of the sheet's page, once the sheet shows it.
std::string DisplayOf(HWND sheet)
{
    HWND page = nullptr;
    // A modeless sheet lives on this thread's messages, so they have to be pumped here until the
    // page window exists. The wait is bounded: 200 rounds with a pause of 10 ms come to about two
    // seconds, plus the time spent on the messages.
    for (int i = 0; i < 200 && !page; ++i) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The sheet gets the first look at each message, as its dialog handling requires. A
            // message it has handled must not be dispatched a second time.
            if (!::SendMessageA(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg))) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        page = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        if (!page)
            ::Sleep(10);
    }
    // If no page appeared in time the text stays empty, and the comparison in the test fails
    // instead of hanging.
    char text[512] = {0};
    if (page)
        ::GetDlgItemTextA(page, IDC_HASH_DIGEST, text, sizeof text);
    return text;
}

// The sheet is made without WS_VISIBLE: never mapped on the display, it
// goes at once (the pages are made all the same).
int CALLBACK HiddenSheet(HWND, UINT message, LPARAM lParam)
{
    // At this point lParam points to the dialog template in memory, before any window is made from
    // it, so a changed style still takes effect.
    if (message == PSCB_PRECREATE && lParam) {
        // The extended template has 0xFFFF as its second word. There the style follows two words
        // and two 32-bit fields: 2 + 2 + 4 + 4 = 12 bytes, or six words. In the plain template the
        // style is the first field.
        WORD* words = reinterpret_cast<WORD*>(lParam);
        DWORD* style = words[1] == 0xFFFF ? reinterpret_cast<DWORD*>(words + 6) // DLGTEMPLATEEX
                                          : reinterpret_cast<DWORD*>(words);
        *style &= ~static_cast<DWORD>(WS_VISIBLE);
    }
    return 0;
}

// Puts the pages into a modeless sheet, reads the display, closes the sheet.
std::string ShowInSheet(const std::vector<HPROPSHEETPAGE>& pages)
{
    PROPSHEETHEADERA header;
    std::memset(&header, 0, sizeof header);
    header.dwSize = sizeof header;
    // PSH_MODELESS makes PropertySheet return the window at once instead of running a message loop
    // until the user closes the sheet; the callback flag is needed for HiddenSheet to be called.
    header.dwFlags = PSH_MODELESS | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    header.pfnCallback = &HiddenSheet;
    header.pszCaption = "Properties";
    header.nPages = static_cast<UINT>(pages.size());
    header.phpage = const_cast<HPROPSHEETPAGE*>(pages.data());
    HWND sheet = reinterpret_cast<HWND>(::PropertySheetA(&header));
    // A failure may arrive as NULL or as -1. Both give a text that no expected display contains,
    // so it stands out in the test's message.
    if (!sheet || sheet == reinterpret_cast<HWND>(-1))
        return "(no sheet)";
    // Read before the window is destroyed, because the page and its digest control go with it.
    const std::string shown = DisplayOf(sheet);
    ::DestroyWindow(sheet);
    return shown;
}

TEST_F(FoldermenuEndToEnd, ThePropertySheetShowsTheHashPageWithTheDigest)
{
    const std::string file = m_temp.File("abc.txt", "abc");
    const std::string other = m_temp.File("other.txt", "x");
    const std::string folder = m_temp.Folder("Papers");
    struct Case {
        const char* what;
        std::vector<std::string> given;
        std::string shown;
    };
    // Only a single file has a digest to show. For a folder or several items the page is still
    // offered, but the same control shows an explanation from the language library.
    const Case cases[] = {
        // The SHA-1 digest of "abc", ten bytes a line.
        {"a file", {Native(file)}, "A9 99 3E 36 47 06 81 6A BA 3E\r\n25 71 78 50 C2 6C 9C D0 D8 9D"},
        {"a folder", {Native(folder)}, BridgeText(IDS_HASH_FOLDER)},
        {"several items", {Native(file), Native(other)}, BridgeText(IDS_HASH_SEVERAL)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IShellExtInit* init = Initialized(c.given);
        ASSERT_NE(init, nullptr);
        IShellPropSheetExt* ext = As<IShellPropSheetExt>(init, IID_IShellPropSheetExt);
        ASSERT_NE(ext, nullptr);
        std::vector<HPROPSHEETPAGE> pages;
        EXPECT_EQ(ext->AddPages(CollectPage, reinterpret_cast<LPARAM>(&pages)), S_OK);
        // An assertion rather than an expectation: the sheet below is made from this list and
        // needs its one page.
        ASSERT_EQ(pages.size(), 1u);
        ext->Release();
        // The page holds the extension: after our last reference it lives on.
        EXPECT_EQ(init->Release(), 1u) << "the page's reference keeps the extension";
        // The extension now lives only through the page, and closing the sheet ends that reference
        // too, so init must not be used after this line.
        EXPECT_EQ(ShowInSheet(pages), c.shown);
    }
}

TEST_F(FoldermenuEndToEnd, ARefusedOrMissingPageHoldsNoReference)
{
    const std::string file = m_temp.File("abc.txt", "abc");
    // The first name exists and its page is refused once; the second names nothing, so no page is
    // offered at all. Neither way may leave a reference behind.
    const std::vector<std::string> selections[] = {{Native(file)}, {Native(m_temp / "gone.txt")}};
    for (const auto& names : selections) {
        SCOPED_TRACE(names[0]);
        IShellExtInit* init = Initialized(names);
        ASSERT_NE(init, nullptr);
        IShellPropSheetExt* ext = As<IShellPropSheetExt>(init, IID_IShellPropSheetExt);
        std::vector<HPROPSHEETPAGE> pages;
        // First refused (the file) or not offered (the missing item) ...
        EXPECT_EQ(ext->AddPages(CollectPage, 0), S_OK);
        // The same object is asked again, now with a vector to collect into. AddPages writes
        // callback and value into the selection list anew, so the 0 of the first call has no
        // effect on this one.
        EXPECT_EQ(ext->AddPages(CollectPage, reinterpret_cast<LPARAM>(&pages)), S_OK);
        EXPECT_EQ(pages.size(), names[0] == Native(file) ? 1u : 0u)
            << "a refused page does not stop the next offer";
        ext->Release();
        // The count is kept because the object may be gone after this call: 0 is left when there
        // was no page, and 1 when the accepted page still holds the extension. A 2 would mean that
        // the refused page had kept its reference.
        const ULONG left = init->Release();
        EXPECT_EQ(left, pages.empty() ? 0u : 1u);
        // This page never went into a sheet that would end it, so it is destroyed by hand; with it
        // goes the last reference to the extension.
        if (!pages.empty())
            ::DestroyPropertySheetPage(pages[0]);
    }
}

// The page's reference goes when the sheet lets the page go.
TEST_F(FoldermenuEndToEnd, TheExtensionEndsWhenTheSheetReleasesThePage)
{
    const std::string file = m_temp.File("abc.txt", "abc");
    IShellExtInit* init = Initialized({Native(file)});
    ASSERT_NE(init, nullptr);
    IShellPropSheetExt* ext = As<IShellPropSheetExt>(init, IID_IShellPropSheetExt);
    std::vector<HPROPSHEETPAGE> pages;
    ASSERT_EQ(ext->AddPages(CollectPage, reinterpret_cast<LPARAM>(&pages)), S_OK);
    ASSERT_EQ(pages.size(), 1u);
    ext->Release();
    // An extra reference keeps the object alive, so that its count can be read after the sheet has
    // closed. Creation, page and this one make three; the closed sheet takes one away, and the two
    // releases below then return 1 and 0.
    init->AddRef();
    EXPECT_EQ(ShowInSheet(pages), "A9 99 3E 36 47 06 81 6A BA 3E\r\n25 71 78 50 C2 6C 9C D0 D8 9D");
    EXPECT_EQ(init->Release(), 1u) << "the sheet is gone and with it the page's reference";
    // Reaching 0 shows that the page gave back its reference exactly once and that nothing else
    // still holds the extension.
    EXPECT_EQ(init->Release(), 0u);
}

} // namespace
