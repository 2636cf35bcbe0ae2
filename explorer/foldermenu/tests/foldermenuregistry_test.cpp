// Registration of the extension, run in-process against scratch copies of
// HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE (the registration that the other
// tests use stays), and what the module fixture left in the test prefix.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <cstring>
#include <string>

#include "common/moduletools.h"
#include "explorer/foldermenu/foldermenuextension.h"
#include "platform/comserver.h"

namespace {

const char kApprovedKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const char kExplorerKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";

std::string ClsidText()
{
    char text[39];
    VxGuidToText(CLSID_FoldermenuExtension, text);
    return text;
}

// A predefined root pointed at a fresh key of the current user for the
// object's life.
class ScratchRoot {
public:
    ScratchRoot(HKEY root, const char* name) : m_root(root)
    {
        m_name = std::string("Software\\VerdanixTests\\") + name + std::to_string(::GetCurrentProcessId());
        ::SHDeleteKeyA(HKEY_CURRENT_USER, m_name.c_str());
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, m_name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &m_key, nullptr) == ERROR_SUCCESS)
            m_active = ::RegOverridePredefKey(root, m_key) == ERROR_SUCCESS;
    }
    ~ScratchRoot()
    {
        if (m_active)
            ::RegOverridePredefKey(m_root, nullptr);
        if (m_key)
            ::RegCloseKey(m_key);
        ::SHDeleteKeyA(HKEY_CURRENT_USER, m_name.c_str());
    }
    bool Active() const { return m_active; }

private:
    HKEY m_root;
    std::string m_name;
    HKEY m_key = nullptr;
    bool m_active = false;
};

bool KeyExists(HKEY root, const std::string& key)
{
    HKEY h;
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(h);
    return true;
}

// A text value; "(missing)" when it does not exist or is no text.
std::string Text(HKEY root, const std::string& key, const char* name)
{
    HKEY h;
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return "(missing)";
    char value[600] = {0};
    DWORD size = sizeof value - 1, type = 0;
    const LONG rc = ::RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    ::RegCloseKey(h);
    return rc == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : "(missing)";
}

long Number(HKEY root, const std::string& key, const char* name)
{
    HKEY h;
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return -1;
    DWORD value = 0, size = sizeof value, type = 0;
    const LONG rc = ::RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    ::RegCloseKey(h);
    return rc == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long>(value) : -1;
}

void WriteText(HKEY root, const std::string& key, const char* name, const char* value)
{
    HKEY h;
    ASSERT_EQ(::RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>(std::strlen(value) + 1));
    ::RegCloseKey(h);
}

std::string Handler(const char* owner, const char* kind)
{
    return std::string(owner) + "\\shellex\\" + kind + "\\Foldermenu";
}

// What a registration with the server path leaves behind.
void ExpectRegistered(const std::string& serverPath)
{
    const std::string clsidKey = "CLSID\\" + ClsidText();
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, clsidKey, nullptr), "Foldermenu");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, clsidKey + "\\InprocServer32", nullptr), serverPath);
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, clsidKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, clsidKey + "\\ProgID", nullptr), "Verdanix.FoldermenuExtension");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Verdanix.FoldermenuExtension\\CLSID", nullptr), ClsidText());
    for (const char* owner : {"*", "Directory"})
        for (const char* kind : {"ContextMenuHandlers", "PropertySheetHandlers"})
            EXPECT_EQ(Text(HKEY_CLASSES_ROOT, Handler(owner, kind), nullptr), ClsidText())
                << owner << " " << kind;
    EXPECT_EQ(Number(HKEY_LOCAL_MACHINE, kExplorerKey, "AlwaysUnloadDll"), 1);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kApprovedKey, ClsidText().c_str()), "Foldermenu");
}

class FoldermenuRegistration : public ::testing::Test {
protected:
    const std::string m_registeredServer =
        Text(HKEY_CLASSES_ROOT, "CLSID\\" + ClsidText() + "\\InprocServer32", nullptr);
    ScratchRoot m_classes{HKEY_CLASSES_ROOT, "Classes"};
    ScratchRoot m_machine{HKEY_LOCAL_MACHINE, "Machine"};
};

TEST_F(FoldermenuRegistration, RegisteringWritesTheClassAndBothHandlersOfFilesAndFolders)
{
    ASSERT_TRUE(m_classes.Active() && m_machine.Active());
    ASSERT_EQ(RegisterFoldermenu("C:\\PROGRA~1\\VERDANIX\\FOLDER~1.DLL"), S_OK);
    ExpectRegistered("C:\\PROGRA~1\\VERDANIX\\FOLDER~1.DLL");
}

TEST_F(FoldermenuRegistration, UnregisteringRemovesTheHandlersAndTheApprovalAndKeepsTheClass)
{
    ASSERT_TRUE(m_classes.Active() && m_machine.Active());
    // Entries of other extensions beside the extension's own, and a
    // drag-and-drop entry of an earlier installation.
    WriteText(HKEY_CLASSES_ROOT, "*\\shellex\\ContextMenuHandlers\\Other", nullptr, "{other}");
    WriteText(HKEY_LOCAL_MACHINE, kApprovedKey, "{other}", "Other");
    WriteText(HKEY_CLASSES_ROOT, Handler("Directory", "DragDropHandlers"), nullptr, ClsidText().c_str());
    ASSERT_EQ(RegisterFoldermenu("C:\\Verdanix\\Foldermenu.dll"), S_OK);

    EXPECT_EQ(UnregisterFoldermenu(), S_OK);
    for (const char* owner : {"*", "Directory"})
        for (const char* kind : {"ContextMenuHandlers", "PropertySheetHandlers", "DragDropHandlers"})
            EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, Handler(owner, kind))) << owner << " " << kind;
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kApprovedKey, ClsidText().c_str()), "(missing)");
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Verdanix.FoldermenuExtension"));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "CLSID\\" + ClsidText())) << "the class stays";
    EXPECT_EQ(Number(HKEY_LOCAL_MACHINE, kExplorerKey, "AlwaysUnloadDll"), 1)
        << "Explorer's shared value stays";
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "*\\shellex\\ContextMenuHandlers\\Other", nullptr), "{other}");
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kApprovedKey, "{other}"), "Other");
    EXPECT_EQ(UnregisterFoldermenu(), S_OK) << "a second removal is no failure";
}

CTextBuf NoShortForm(const CTextBuf&) { return CTextBuf(""); }
CTextBuf ShortForm(const CTextBuf&) { return CTextBuf("C:\\VERDAN~1\\FOLDER~1.DLL"); }

TEST_F(FoldermenuRegistration, WithoutAShortFormTheLongPathIsRegisteredNeverAnEmptyOne)
{
    EXPECT_STREQ(FoldermenuServerPath("C:\\Verdanix Suite\\Foldermenu.dll", &ShortForm).GetText(),
                 "C:\\VERDAN~1\\FOLDER~1.DLL");
    EXPECT_STREQ(FoldermenuServerPath("C:\\Verdanix Suite\\Foldermenu.dll", &NoShortForm).GetText(),
                 "C:\\Verdanix Suite\\Foldermenu.dll");
    ASSERT_TRUE(m_classes.Active() && m_machine.Active());
    EXPECT_EQ(RegisterFoldermenu(""), SELFREG_E_CLASS);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "CLSID\\" + ClsidText()))
        << "an empty server path writes nothing";
}

// The library's own exports, the DLL runner's two among them.
TEST_F(FoldermenuRegistration, TheLibrarysExportsRegisterItsOwnFile)
{
    // The library the module fixture registered: this test runs before the
    // scratch roots take effect.
    HMODULE library = ::LoadLibraryA(m_registeredServer.c_str());
    ASSERT_NE(library, nullptr);
    char loaded[MAX_PATH] = {0}, modulePath[MAX_PATH] = {0};
    ::GetModuleFileNameA(library, loaded, MAX_PATH);
    ASSERT_GT(::GetLongPathNameA(loaded, modulePath, MAX_PATH), 0u);
    typedef HRESULT(STDAPICALLTYPE * Plain)();
    typedef HRESULT(CALLBACK * Runner)(HWND, HINSTANCE, LPSTR, int);
    auto reg = reinterpret_cast<Plain>(reinterpret_cast<void*>(::GetProcAddress(library, "DllRegisterServer")));
    auto unreg = reinterpret_cast<Plain>(reinterpret_cast<void*>(::GetProcAddress(library, "DllUnregisterServer")));
    auto runReg = reinterpret_cast<Runner>(reinterpret_cast<void*>(::GetProcAddress(library, "RegisterServer")));
    auto runUnreg = reinterpret_cast<Runner>(reinterpret_cast<void*>(::GetProcAddress(library, "UnregisterServer")));
    ASSERT_TRUE(reg && unreg && runReg && runUnreg) << "the six exports carry undecorated names";
    ASSERT_NE(::GetProcAddress(library, "DllGetClassObject"), nullptr);
    ASSERT_NE(::GetProcAddress(library, "DllCanUnloadNow"), nullptr);
    ASSERT_TRUE(m_classes.Active() && m_machine.Active());

    const std::string server = "CLSID\\" + ClsidText() + "\\InprocServer32";
    struct Way {
        const char* what;
        HRESULT (*doRegister)(Plain, Runner);
        HRESULT (*doUnregister)(Plain, Runner);
    };
    const Way ways[] = {
        {"DllRegisterServer", [](Plain p, Runner) { return p(); }, [](Plain p, Runner) { return p(); }},
        {"the DLL runner's exports",
         [](Plain, Runner r) { return r(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL); },
         [](Plain, Runner r) { return r(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_EQ(way.doRegister(reg, runReg), S_OK);
        const std::string registered = Text(HKEY_CLASSES_ROOT, server, nullptr);
        ASSERT_NE(registered, "(missing)");
        ASSERT_FALSE(registered.empty());
        char longForm[MAX_PATH] = {0};
        ASSERT_GT(::GetLongPathNameA(registered.c_str(), longForm, MAX_PATH), 0u)
            << registered << " names an existing file";
        EXPECT_EQ(lstrcmpiA(longForm, modulePath), 0) << registered << " is the library's own file";
        ExpectRegistered(registered);
        ASSERT_EQ(way.doUnregister(unreg, runUnreg), S_OK);
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, Handler("*", "ContextMenuHandlers")));
        EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kApprovedKey, ClsidText().c_str()), "(missing)");
    }
    ::FreeLibrary(library);
}

// What the module fixture registered in the test prefix.
TEST(FoldermenuRegistered, TheFixtureRegisteredTheExtensionWithBothHandlers)
{
    const std::string server = Text(HKEY_CLASSES_ROOT, "CLSID\\" + ClsidText() + "\\InprocServer32", nullptr);
    ASSERT_NE(server, "(missing)");
    EXPECT_FALSE(server.empty());
    EXPECT_NE(::GetFileAttributesA(server.c_str()), INVALID_FILE_ATTRIBUTES) << server;
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, Handler("*", "PropertySheetHandlers"), nullptr), ClsidText());
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, Handler("Directory", "ContextMenuHandlers"), nullptr), ClsidText());
}

} // namespace
