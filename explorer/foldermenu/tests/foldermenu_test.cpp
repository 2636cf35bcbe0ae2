// The registered extension driven as Explorer drives it, with a recording
// stand-in of this program in place of ExplorerbridgeObject: what reaches
// the bridge (the selection list of each request), what Explorer is
// answered, and that the switch off leaves the extension inert with no
// bridge ever created.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/classids.h"
#include "common/modulebase.h"
#include "common/protocol/api.h"
#include "common/protocol/explorerbridge.h"
#include "explorer/foldermenu/tests/foldermenutestkit.h"
#include "testing/tempfolder.h"

using namespace foldermenutest;

namespace {

// ---- the stand-in bridge -------------------------------------------------------

// A key of the test's own that the stand-in adds to the list it answers
// with, so that the test sees whether the answer replaced the extension's
// list.
const uint16_t kMarkerKey = 900;

struct BridgeCall {
    uint32_t command;
    CParamList selection; // key 50 as it arrived
};

struct BridgeState {
    bool absent = false;         // the class cannot be created
    uint32_t buildAnswer = 0;    // the answer to a menu build
    uint32_t itemsAdded = 3;     // identifiers a menu build uses
    int created = 0;
    int exited = 0;
    std::vector<BridgeCall> calls;
} g_bridge;

class CStandInBridge : public CModuleObjectBase {
public:
    CStandInBridge() { ++g_bridge.created; }
    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        if (command == APICMD_INIT || command == APICMD_SETCLIENT)
            return 0;
        if (command == APICMD_EXIT) {
            ++g_bridge.exited;
            return 0;
        }
        CParamList selection = params->GetList(EXPLORERBRIDGEKEY_SELECTION);
        g_bridge.calls.push_back({command, selection});
        uint32_t answer = 0;
        if (command == EXPLORERBRIDGECMD_BUILDMENU) {
            answer = g_bridge.buildAnswer;
            if (answer == 0)
                selection.SetInt(SHELLSELKEY_COMMANDID,
                                 selection.GetInt(SHELLSELKEY_COMMANDID) +
                                     static_cast<int32_t>(g_bridge.itemsAdded));
        }
        selection.SetInt(kMarkerKey, static_cast<int32_t>(g_bridge.calls.size()));
        m_results.SetValue(EXPLORERBRIDGEKEY_RESULT, selection);
        return answer;
    }
};

IModuleApiTarget* CreateStandInBridge() { return g_bridge.absent ? nullptr : new CStandInBridge; }

const VxComClass kBridgeClass[] = {{&CLSID_ExplorerbridgeObject, &IID_IExplorerbridgeObject,
                                    "StandInBridge", "IStandInBridge", "T.Bridge.1", "T.Bridge",
                                    &CreateStandInBridge}};

// An address or handle as the selection list carries it (type 40).
int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

std::vector<uint32_t> CommandsSeen()
{
    std::vector<uint32_t> seen;
    for (const BridgeCall& c : g_bridge.calls)
        seen.push_back(c.command);
    return seen;
}

// ---- the fixture ---------------------------------------------------------------------

class FoldermenuExtension : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::CoInitialize(nullptr), S_OK);
        g_bridge = BridgeState();
        ASSERT_TRUE(m_classes.Register());
        m_switch.Set(1);
    }
    void TearDown() override
    {
        if (m_menu)
            ::DestroyMenu(m_menu);
        m_classes.Revoke();
        ::CoUninitialize();
    }

    // The extension created and given the names, ready for its menu.
    IShellExtInit* Initialized(const std::vector<std::string>& names)
    {
        IShellExtInit* init = CreateExtension();
        if (!init)
            return nullptr;
        CDropData data(names);
        if (init->Initialize(nullptr, &data, nullptr) != S_OK) {
            init->Release();
            return nullptr;
        }
        return init;
    }
    HMENU Menu()
    {
        if (!m_menu)
            m_menu = ::CreatePopupMenu();
        return m_menu;
    }

    CSwitchSetting m_switch;
    CInProcessClasses m_classes{VxComServerOf(kBridgeClass)};
    HMENU m_menu = nullptr;
};

// ---- the switch --------------------------------------------------------------------

// Explorer's add-page callback: counts the pages offered (value: an int).
BOOL CALLBACK CountPage(HPROPSHEETPAGE, LPARAM value)
{
    ++*reinterpret_cast<int*>(value);
    return TRUE;
}

CMINVOKECOMMANDINFO InvokeInfo(LPCSTR verb)
{
    CMINVOKECOMMANDINFO info;
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.lpVerb = verb;
    info.nShow = SW_SHOWNORMAL;
    return info;
}

// Every method of every interface, on an object that should be inert.
void ExpectInert(IShellExtInit* init, HMENU menu)
{
    CDropData data({"C:\\"});
    EXPECT_EQ(init->Initialize(nullptr, &data, nullptr), E_NOTIMPL);
    EXPECT_EQ(data.Requests(), 0) << "an inert extension does not read the selection";

    IContextMenu* context = As<IContextMenu>(init, IID_IContextMenu);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->QueryContextMenu(menu, 0, 1, 100, CMF_NORMAL), E_NOTIMPL);
    EXPECT_EQ(::GetMenuItemCount(menu), 0);
    CMINVOKECOMMANDINFO invoke = InvokeInfo(MAKEINTRESOURCEA(0));
    EXPECT_EQ(context->InvokeCommand(&invoke), E_NOTIMPL);
    char name[8] = "XXXXXXX";
    EXPECT_EQ(context->GetCommandString(0, GCS_VERBA, nullptr, name, sizeof name), E_NOTIMPL);
    context->Release();

    IShellPropSheetExt* sheet = As<IShellPropSheetExt>(init, IID_IShellPropSheetExt);
    ASSERT_NE(sheet, nullptr);
    int pagesOffered = 0;
    EXPECT_EQ(sheet->AddPages(CountPage, reinterpret_cast<LPARAM>(&pagesOffered)), E_NOTIMPL);
    EXPECT_EQ(pagesOffered, 0);
    EXPECT_EQ(sheet->ReplacePage(0, CountPage, 0), E_NOTIMPL);
    sheet->Release();

    IPersistFile* persist = As<IPersistFile>(init, IID_IPersistFile);
    ASSERT_NE(persist, nullptr);
    CLSID clsid = CLSID_NULL;
    EXPECT_EQ(persist->GetClassID(&clsid), E_NOTIMPL);
    EXPECT_EQ(persist->IsDirty(), E_NOTIMPL);
    persist->Release();

    IDropTarget* target = As<IDropTarget>(init, IID_IDropTarget);
    ASSERT_NE(target, nullptr);
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(&data, 0, POINTL{0, 0}, &effect), E_NOTIMPL);
    EXPECT_EQ(target->DragOver(0, POINTL{0, 0}, &effect), E_NOTIMPL);
    EXPECT_EQ(target->DragLeave(), E_NOTIMPL);
    EXPECT_EQ(target->Drop(&data, 0, POINTL{0, 0}, &effect), E_NOTIMPL);
    target->Release();
}

TEST_F(FoldermenuExtension, SwitchOffOrNotANumberLeavesTheExtensionInertWithoutABridge)
{
    struct Case {
        const char* what;
        long number;        // -1: the value is missing
        const char* text;   // a text value in place of the number
    };
    const Case cases[] = {{"missing", -1, nullptr}, {"0", 0, nullptr}, {"the text 1", 0, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text)
            m_switch.SetText(c.text);
        else
            m_switch.Set(c.number);
        IShellExtInit* init = CreateExtension();
        ASSERT_NE(init, nullptr) << "the extension is registered and can be created";
        ExpectInert(init, Menu());
        init->Release();
    }
    EXPECT_EQ(g_bridge.created, 0) << "no bridge is created while the switch is off";
    EXPECT_TRUE(g_bridge.calls.empty());
}

TEST_F(FoldermenuExtension, ABridgeThatCannotBeCreatedLeavesTheExtensionInert)
{
    g_bridge.absent = true;
    IShellExtInit* init = CreateExtension();
    ASSERT_NE(init, nullptr);
    ExpectInert(init, Menu());
    init->Release();
}

TEST_F(FoldermenuExtension, TheSwitchIsReadOnceWhenTheObjectIsCreated)
{
    IShellExtInit* active = CreateExtension();
    ASSERT_NE(active, nullptr);
    m_switch.Set(0);
    IShellExtInit* inert = CreateExtension();
    ASSERT_NE(inert, nullptr);
    CDropData data({"C:\\"});
    EXPECT_EQ(active->Initialize(nullptr, &data, nullptr), S_OK) << "switched off after its creation";
    EXPECT_EQ(inert->Initialize(nullptr, &data, nullptr), E_NOTIMPL);
    EXPECT_EQ(g_bridge.created, 1);
    inert->Release();
    active->Release();
    EXPECT_EQ(g_bridge.exited, 1) << "the object's end exits and releases its bridge";
}

// ---- the selection ---------------------------------------------------------------

TEST_F(FoldermenuExtension, TheSelectionReachesTheBridgeInTheSuitesPathForm)
{
    CTempFolder temp("vxfolder");
    ASSERT_TRUE(temp.Ok());
    const std::string file = temp.File("notes.txt", "text");
    const std::string second = temp.File("b.vxp", "container");
    const std::string folder = temp.Folder("Sub Folder");
    const std::string missing = Native(temp / "gone.txt");
    // A name of MAX_PATH characters and more would arrive cut.
    const std::string overlong = Native(temp.Path()) + std::string(MAX_PATH, 'a') + ".txt";
    const std::string folderNoSlash = Native(folder.substr(0, folder.size() - 1));

    struct Case {
        const char* what;
        std::vector<std::string> given; // as Explorer gives them
        bool wide;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one file", {Native(file)}, false, {file}},
        {"several files", {Native(file), Native(second)}, false, {file, second}},
        {"a folder without its slash", {folderNoSlash}, false, {folder}},
        {"a folder with its slash", {Native(folder)}, false, {folder}},
        {"a drive root", {"C:\\"}, false, {"C:/"}},
        {"a name that exists as nothing stays as given", {missing}, false, {missing}},
        {"wide names", {Native(file), folderNoSlash}, true, {file, folder}},
        {"an over-long name is left out", {Native(file), overlong, Native(second)}, false,
         {file, second}},
        {"only an over-long name", {overlong}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_bridge.calls.clear();
        IShellExtInit* init = CreateExtension();
        ASSERT_NE(init, nullptr);
        CDropData data(c.given, c.wide);
        EXPECT_EQ(init->Initialize(nullptr, &data, nullptr), S_OK);
        EXPECT_EQ(data.References(), 1) << "the data object is not kept";
        IContextMenu* context = As<IContextMenu>(init, IID_IContextMenu);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->QueryContextMenu(Menu(), 0, 40, 100, CMF_NORMAL),
                  MAKE_HRESULT(SEVERITY_SUCCESS, 0, 3));
        ASSERT_EQ(CommandsSeen(), std::vector<uint32_t>{EXPLORERBRIDGECMD_BUILDMENU});
        const CParamList& sent = g_bridge.calls[0].selection;
        EXPECT_EQ(TextsOf(sent.GetList(SHELLSELKEY_PATHS)), c.expected);
        EXPECT_EQ(sent.GetInt(SHELLSELKEY_MENU), Address(Menu()));
        EXPECT_EQ(sent.GetInt(SHELLSELKEY_COMMANDID), 40);
        context->Release();
        init->Release();
    }
}

TEST_F(FoldermenuExtension, AMissingDataObjectOrOneWithoutFileNamesGivesAnEmptySelection)
{
    CDropData noDrop({"C:\\"}, false, false);
    IDataObject* const sources[] = {nullptr, &noDrop};
    for (IDataObject* source : sources) {
        SCOPED_TRACE(source ? "no CF_HDROP" : "no data object");
        g_bridge.calls.clear();
        IShellExtInit* init = CreateExtension();
        ASSERT_NE(init, nullptr);
        // A selection given earlier is replaced by the empty one.
        CDropData earlier({"C:\\"});
        ASSERT_EQ(init->Initialize(nullptr, &earlier, nullptr), S_OK);
        EXPECT_EQ(init->Initialize(nullptr, source, nullptr), S_OK);
        IContextMenu* context = As<IContextMenu>(init, IID_IContextMenu);
        ASSERT_NE(context, nullptr);
        context->QueryContextMenu(Menu(), 0, 1, 100, CMF_NORMAL);
        ASSERT_EQ(g_bridge.calls.size(), 1u);
        EXPECT_TRUE(g_bridge.calls[0].selection.HasKey(SHELLSELKEY_PATHS));
        EXPECT_TRUE(TextsOf(g_bridge.calls[0].selection.GetList(SHELLSELKEY_PATHS)).empty());
        context->Release();
        init->Release();
    }
}

// ---- the context menu ------------------------------------------------------------

TEST_F(FoldermenuExtension, OnlyTheQueryThatBuildsAMenuUsesUpTheObjectsOneBuild)
{
    IShellExtInit* init = Initialized({"C:\\"});
    ASSERT_NE(init, nullptr);
    IContextMenu* context = As<IContextMenu>(init, IID_IContextMenu);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->QueryContextMenu(Menu(), 0, 1, 100, CMF_DEFAULTONLY), E_NOTIMPL);
    EXPECT_EQ(context->QueryContextMenu(Menu(), 0, 1, 100, CMF_NOVERBS), S_OK);
    EXPECT_TRUE(g_bridge.calls.empty()) << "neither query reaches the bridge";
    g_bridge.itemsAdded = 4;
    EXPECT_EQ(context->QueryContextMenu(Menu(), 0, 7, 100, CMF_NORMAL),
              MAKE_HRESULT(SEVERITY_SUCCESS, 0, 4))
        << "the real menu is still built after the default-only query";
    EXPECT_EQ(context->QueryContextMenu(Menu(), 0, 7, 100, CMF_NORMAL), E_NOTIMPL)
        << "a second build on the same object adds nothing";
    EXPECT_EQ(context->QueryContextMenu(Menu(), 0, 7, 100, CMF_EXPLORE), E_NOTIMPL);
    EXPECT_EQ(CommandsSeen(), std::vector<uint32_t>{EXPLORERBRIDGECMD_BUILDMENU});
    context->Release();
    init->Release();
}

TEST_F(FoldermenuExtension, ABuildThatPutsNothingIntoTheMenuAnswersNoItemsAndCanBeRepeated)
{
    IShellExtInit* init = Initialized({"C:\\"});
    ASSERT_NE(init, nullptr);
    IContextMenu* context = As<IContextMenu>(init, IID_IContextMenu);
    ASSERT_NE(context, nullptr);
    g_bridge.buildAnswer = 1; // not a menu
    EXPECT_EQ(context->QueryContextMenu(Menu(), 0, 1, 100, CMF_NORMAL), S_OK);
    g_bridge.buildAnswer = 0;
    g_bridge.itemsAdded = 0; // a selection without items
    EXPECT_EQ(context->QueryContextMenu(Menu(), 0, 1, 100, CMF_NORMAL), S_OK);
    g_bridge.itemsAdded = 2;
    EXPECT_EQ(context->QueryContextMenu(Menu(), 0, 1, 100, CMF_NORMAL),
              MAKE_HRESULT(SEVERITY_SUCCESS, 0, 2));
    EXPECT_EQ(g_bridge.calls.size(), 3u);
    context->Release();
    init->Release();
}

TEST_F(FoldermenuExtension, InvokingByOffsetSendsTheChosenIdentifierAndVerbTextsAreIgnored)
{
    IShellExtInit* init = Initialized({"C:\\"});
    ASSERT_NE(init, nullptr);
    IContextMenu* context = As<IContextMenu>(init, IID_IContextMenu);
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(context->QueryContextMenu(Menu(), 0, 100, 200, CMF_NORMAL),
              MAKE_HRESULT(SEVERITY_SUCCESS, 0, 3));

    CMINVOKECOMMANDINFO invoke = InvokeInfo("open");
    EXPECT_EQ(context->InvokeCommand(&invoke), S_OK);
    EXPECT_EQ(g_bridge.calls.size(), 1u) << "a verb text reaches nobody";

    invoke.lpVerb = MAKEINTRESOURCEA(2);
    EXPECT_EQ(context->InvokeCommand(&invoke), S_OK);
    ASSERT_EQ(CommandsSeen(),
              (std::vector<uint32_t>{EXPLORERBRIDGECMD_BUILDMENU, EXPLORERBRIDGECMD_INVOKE}));
    const CParamList& sent = g_bridge.calls[1].selection;
    EXPECT_EQ(sent.GetInt(SHELLSELKEY_COMMANDID), 102);
    EXPECT_EQ(TextsOf(sent.GetList(SHELLSELKEY_PATHS)), std::vector<std::string>{"C:/"});
    EXPECT_EQ(sent.GetInt(kMarkerKey), 1) << "the bridge's answer to the build replaced the list";
    context->Release();
    init->Release();
}

TEST_F(FoldermenuExtension, CommandStringsAreEmptyTerminatedTextsInTheWidthAsked)
{
    IShellExtInit* init = Initialized({"C:\\"});
    ASSERT_NE(init, nullptr);
    IContextMenu* context = As<IContextMenu>(init, IID_IContextMenu);
    ASSERT_NE(context, nullptr);
    const UINT types[] = {GCS_VERBA, GCS_HELPTEXTA, GCS_VERBW, GCS_HELPTEXTW};
    for (UINT type : types) {
        SCOPED_TRACE(type);
        WCHAR buffer[8];
        for (WCHAR& c : buffer)
            c = L'X';
        EXPECT_EQ(context->GetCommandString(0, type, nullptr, reinterpret_cast<CHAR*>(buffer), 8), S_OK);
        if (type & GCS_UNICODE)
            EXPECT_EQ(buffer[0], 0);
        else
            EXPECT_EQ(reinterpret_cast<CHAR*>(buffer)[0], 0);
        EXPECT_EQ(buffer[1], L'X') << "nothing beyond the terminator is written";
        // A buffer without room is not touched.
        buffer[0] = L'X';
        EXPECT_EQ(context->GetCommandString(0, type, nullptr, reinterpret_cast<CHAR*>(buffer), 0), S_OK);
        EXPECT_EQ(buffer[0], L'X');
    }
    EXPECT_EQ(context->GetCommandString(0, GCS_VALIDATEA, nullptr, nullptr, 0), S_OK);
    EXPECT_TRUE(g_bridge.calls.empty());
    context->Release();
    init->Release();
}

// ---- the property sheet and the other interfaces ------------------------------------

TEST_F(FoldermenuExtension, AddPagesHandsTheBridgeTheCallbackItsValueAndTheObject)
{
    IShellExtInit* init = Initialized({"C:\\"});
    ASSERT_NE(init, nullptr);
    IShellPropSheetExt* sheet = As<IShellPropSheetExt>(init, IID_IShellPropSheetExt);
    ASSERT_NE(sheet, nullptr);
    LPFNSVADDPROPSHEETPAGE callback = CountPage;
    EXPECT_EQ(sheet->AddPages(callback, 0x5A5A), S_OK);
    ASSERT_EQ(CommandsSeen(), std::vector<uint32_t>{EXPLORERBRIDGECMD_ADDPAGES});
    const CParamList& sent = g_bridge.calls[0].selection;
    EXPECT_EQ(sent.GetInt(SHELLSELKEY_ADDPAGE), Address(reinterpret_cast<const void*>(callback)));
    EXPECT_EQ(sent.GetInt(SHELLSELKEY_ADDPAGEDATA), 0x5A5A);
    IUnknown* identity = As<IUnknown>(init, IID_IUnknown);
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(sent.GetInt(SHELLSELKEY_EXTENSION), Address(identity));
    EXPECT_EQ(TextsOf(sent.GetList(SHELLSELKEY_PATHS)), std::vector<std::string>{"C:/"});
    EXPECT_EQ(sheet->ReplacePage(0, callback, 0), E_NOTIMPL);
    identity->Release();
    sheet->Release();
    init->Release();
}

TEST_F(FoldermenuExtension, AnActiveObjectAnswersItsIdentityAndIgnoresDrags)
{
    IShellExtInit* init = CreateExtension();
    ASSERT_NE(init, nullptr);
    IUnknown* identity = As<IUnknown>(init, IID_IUnknown);
    ASSERT_NE(identity, nullptr);
    const IID interfaces[] = {IID_IShellExtInit, IID_IContextMenu, IID_IShellPropSheetExt,
                              IID_IPersistFile, IID_IDropTarget};
    for (const IID& iid : interfaces) {
        IUnknown* p = As<IUnknown>(init, iid);
        ASSERT_NE(p, nullptr);
        IUnknown* back = As<IUnknown>(p, IID_IUnknown);
        EXPECT_EQ(back, identity) << "every interface leads back to one object";
        back->Release();
        p->Release();
    }
    EXPECT_EQ(As<IUnknown>(init, IID_IDispatch), nullptr);

    IPersistFile* persist = As<IPersistFile>(init, IID_IPersistFile);
    CLSID clsid = CLSID_NULL;
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_FoldermenuExtension));
    EXPECT_EQ(persist->IsDirty(), E_NOTIMPL);
    EXPECT_EQ(persist->Load(L"C:\\a.txt", 0), E_NOTIMPL);
    EXPECT_EQ(persist->Save(L"C:\\a.txt", TRUE), E_NOTIMPL);
    EXPECT_EQ(persist->SaveCompleted(L"C:\\a.txt"), E_NOTIMPL);
    LPOLESTR current = nullptr;
    EXPECT_EQ(persist->GetCurFile(&current), E_NOTIMPL);
    persist->Release();

    IDropTarget* target = As<IDropTarget>(init, IID_IDropTarget);
    CDropData data({"C:\\"});
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(&data, 0, POINTL{0, 0}, &effect), E_NOTIMPL);
    EXPECT_EQ(target->DragOver(0, POINTL{0, 0}, &effect), S_OK);
    EXPECT_EQ(target->DragLeave(), S_OK);
    EXPECT_EQ(target->Drop(&data, 0, POINTL{0, 0}, &effect), E_NOTIMPL);
    EXPECT_EQ(data.Requests(), 0);
    target->Release();
    EXPECT_TRUE(g_bridge.calls.empty());
    identity->Release();
    init->Release();
}

TEST_F(FoldermenuExtension, TheLibraryCanUnloadOnlyWhenNoObjectLives)
{
    IShellExtInit* init = CreateExtension();
    ASSERT_NE(init, nullptr);
    // Loaded by the path it is registered with (its short form).
    char server[MAX_PATH] = {0};
    LONG size = sizeof server;
    ASSERT_EQ(::RegQueryValueA(HKEY_CLASSES_ROOT,
                               "CLSID\\{5BEC20A0-388E-11D4-A2AB-0080ADC9A392}\\InprocServer32",
                               server, &size),
              ERROR_SUCCESS);
    HMODULE library = ::GetModuleHandleA(server);
    ASSERT_NE(library, nullptr);
    auto canUnload = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(::GetProcAddress(library, "DllCanUnloadNow")));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_FALSE);
    init->Release();
    EXPECT_EQ(canUnload(), S_OK);
}

} // namespace
