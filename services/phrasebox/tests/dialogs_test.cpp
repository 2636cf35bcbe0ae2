// PhraseboxObject over real COM, created by CLSID through CPhraseboxClient as
// a caller would. The dialog driver's thread finds the dialog the call shows,
// types into its fields by message, reads what it shows and presses its
// buttons; the result comes back as the caller sees it. The quality meter is rated by
// Cipher's password helper, which must be registered.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/clients.h"
#include "platform/win32.h"
#include "services/phrasebox/phrasebox.h"
#include "services/phrasebox/phraseboxres.h"
#include "testing/dialogdriver.h"

#include <commctrl.h>

using namespace dialogs;

namespace {

const char kCaption[] = "Phrasebox test caption";

// The string id of the English language library beside the registered module.
std::string Label(unsigned id)
{
    static HMODULE library = [] {
        char key[128], clsid[39];
        VxGuidToText(CLSID_PhraseboxObject, clsid);
        std::snprintf(key, sizeof key, "CLSID\\%s\\InprocServer32", clsid);
        char path[MAX_PATH + 1] = {0};
        LONG size = sizeof path - 1;
        if (::RegQueryValueA(HKEY_CLASSES_ROOT, key, path, &size) != ERROR_SUCCESS)
            return HMODULE(nullptr);
        std::string p(path);
        p = p.substr(0, p.find_last_of("\\/") + 1) + "PhraseboxResEN.DLL";
        return ::LoadLibraryExA(p.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }();
    char text[512] = {0};
    if (!library || ::LoadStringA(library, id, text, sizeof text) <= 0)
        return std::string();
    return text;
}

class PhraseboxDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(&m_block, 0, sizeof m_block);
        m_icon = ::LoadIconA(nullptr, IDI_INFORMATION);
        m_block.m_pszCaption = kCaption;
        m_block.m_hIcon = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_icon));
        ASSERT_EQ(m_client.Create(&m_block), 1) << "is Phrasebox registered?";
    }

    // The command with prompt and look-up flag; *hasKey tells whether key 100
    // came back, the text is returned.
    std::string Ask(uint32_t command, const char* prompt, int32_t lookup, bool* hasKey)
    {
        CParamList list;
        list.SetString(PHRASEBOXKEY_PROMPT, prompt);
        list.SetInt(PHRASEBOXKEY_LOOKUP, lookup);
        uint32_t result = m_client.Call(command, 0, &list);
        EXPECT_EQ(m_client.LastCallFailed(), 0);
        EXPECT_EQ(result, 0u);
        *hasKey = list.HasKey(PHRASEBOXKEY_PASSWORD) != 0;
        return list.GetString(PHRASEBOXKEY_PASSWORD).GetText();
    }

    HICON m_icon = nullptr;
    ClientBlock m_block;
    CPhraseboxClient m_client;
};

// ---- password entry -------------------------------------------------------------

TEST_F(PhraseboxDialogs, EntryShowsCallersCaptionIconAndPrompt)
{
    std::string caption, prompt;
    HICON icon = nullptr, windowIcon = nullptr;
    bool lookupShown = true;
    CDialogDriver driver([&](HWND d) {
        caption = WindowText(d);
        prompt = ItemText(d, IDC_PHRASEBOX_PROMPT);
        icon = reinterpret_cast<HICON>(::SendMessageA(::GetDlgItem(d, IDC_PHRASEBOX_ICON), STM_GETICON, 0, 0));
        windowIcon = reinterpret_cast<HICON>(::SendMessageA(d, WM_GETICON, ICON_BIG, 0));
        lookupShown = ItemVisible(d, IDC_PHRASEBOX_LOOKUP);
        Command(d, IDCANCEL);
    });
    CTextBuf out("stale");
    EXPECT_EQ(m_client.AskPassword("Password of the safe:", 0, out), 0u);
    driver.Wait();
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(caption, kCaption);
    EXPECT_EQ(prompt, "Password of the safe:");
    EXPECT_EQ(icon, m_icon);
    EXPECT_EQ(windowIcon, m_icon);
    EXPECT_FALSE(lookupShown);
    EXPECT_STREQ(out.GetText(), "") << "a cancelled dialog gives the empty password";
}

TEST_F(PhraseboxDialogs, EntryOkOnlyWithTextAndEnterDoesNothingWhileEmpty)
{
    std::vector<bool> enabled;
    std::string defaultPrompt;
    CDialogDriver driver([&](HWND d) {
        defaultPrompt = ItemText(d, IDC_PHRASEBOX_PROMPT);
        enabled.push_back(ItemEnabled(d, IDOK));
        Type(d, IDC_PHRASEBOX_PASSWORD, "abc");
        enabled.push_back(ItemEnabled(d, IDOK));
        Type(d, IDC_PHRASEBOX_PASSWORD, "");
        enabled.push_back(ItemEnabled(d, IDOK));
        Click(d, IDOK); // disabled: nothing
        // Through the dialog's own keyboard handling, in this order: Enter
        // on the empty field, then two characters, then Enter.
        HWND field = ::GetDlgItem(d, IDC_PHRASEBOX_PASSWORD);
        ::PostMessageA(field, WM_KEYDOWN, VK_RETURN, 1);
        ::PostMessageA(field, WM_CHAR, 's', 1);
        ::PostMessageA(field, WM_CHAR, '3', 1);
        ::PostMessageA(field, WM_KEYDOWN, VK_RETURN, 1);
        if (!WaitUntilGone(d))
            Command(d, IDCANCEL);
    });
    bool hasKey = false;
    std::string text = Ask(PHRASEBOXCMD_ASKPASSWORD, "", 0, &hasKey);
    driver.Wait();
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(defaultPrompt.empty()) << "an empty prompt keeps the dialog's own text";
    EXPECT_TRUE(hasKey);
    EXPECT_EQ(text, "s3") << "the first Enter must not have closed the dialog";
}

struct CloseCase {
    uint32_t command;
    const char* password;
    const char* confirmation; // new-password dialog only
    int button;
    bool expectKey;
};

TEST_F(PhraseboxDialogs, KeyHundredOnlyAfterOk)
{
    const CloseCase cases[] = {
        {PHRASEBOXCMD_ASKPASSWORD, "secret 1", nullptr, IDOK, true},
        {PHRASEBOXCMD_ASKPASSWORD, "secret 1", nullptr, IDCANCEL, false},
        {PHRASEBOXCMD_NEWPASSWORD, "Tr0ub4dor&3", "Tr0ub4dor&3", IDOK, true},
        {PHRASEBOXCMD_NEWPASSWORD, "Tr0ub4dor&3", "Tr0ub4dor&3", IDCANCEL, false},
        // Both fields empty: OK closes with the empty text.
        {PHRASEBOXCMD_NEWPASSWORD, "", "", IDOK, true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " \"" + c.password + "\" button " +
                     std::to_string(c.button));
        CDialogDriver driver([&](HWND d) {
            Type(d, IDC_PHRASEBOX_PASSWORD, c.password);
            if (c.confirmation)
                Type(d, IDC_PHRASEBOX_CONFIRM, c.confirmation);
            Command(d, c.button);
        });
        bool hasKey = false;
        std::string text = Ask(c.command, "", 0, &hasKey);
        driver.Wait();
        ASSERT_TRUE(driver.Found());
        EXPECT_EQ(hasKey, c.expectKey);
        EXPECT_EQ(text, c.expectKey ? c.password : "");
    }
}

// ---- new password ---------------------------------------------------------------

TEST_F(PhraseboxDialogs, QualityMeterFollowsThePasswordHelpersRating)
{
    struct Case {
        std::string password;
        uint32_t rating; // bits, as the password helper rates it
        unsigned word;   // string number of the quality word
    };
    const std::vector<Case> cases = {
        {"", 0, 4},
        {"a", 4, 10},
        {"ab", 9, 10},
        {"abc", 14, 5},
        {std::string(8, 'a'), 37, 5},
        {std::string(9, 'a'), 42, 6},
        {std::string(13, 'a'), 61, 6},
        {std::string(14, 'a'), 65, 7},
        {std::string(23, 'a'), 108, 7},
        {std::string(24, 'a'), 112, 8},
        {"aA1!aA1!aA1!aA1!aA1!aA1!aA1!", 177, 9}, // above the meter's end
    };
    struct Seen {
        std::string number, word;
        int position;
    };
    std::vector<Seen> seen;
    bool meterShown = false;
    int rangeHigh = -1;
    CDialogDriver driver([&](HWND d) {
        meterShown = ItemVisible(d, IDC_PHRASEBOX_METER) && ItemVisible(d, IDC_PHRASEBOX_BITS) &&
                     ItemVisible(d, IDC_PHRASEBOX_METERLABEL);
        rangeHigh = static_cast<int>(::SendMessageA(::GetDlgItem(d, IDC_PHRASEBOX_METER),
                                                    PBM_GETRANGE, FALSE, 0));
        for (const Case& c : cases) {
            // Each case rates differently from the one before, so a value
            // left over from it cannot pass.
            Type(d, IDC_PHRASEBOX_PASSWORD, c.password.c_str());
            seen.push_back({ItemText(d, IDC_PHRASEBOX_BITS), ItemText(d, IDC_PHRASEBOX_QUALITY),
                            static_cast<int>(::SendMessageA(::GetDlgItem(d, IDC_PHRASEBOX_METER),
                                                            PBM_GETPOS, 0, 0))});
        }
        Command(d, IDCANCEL);
    });
    bool hasKey = true;
    Ask(PHRASEBOXCMD_NEWPASSWORD, "", 0, &hasKey);
    driver.Wait();
    ASSERT_TRUE(driver.Found());
    ASSERT_TRUE(meterShown) << "is Cipher (the password helper) registered?";
    EXPECT_EQ(rangeHigh, PHRASEBOX_METER_MAX);
    EXPECT_FALSE(hasKey);
    ASSERT_EQ(seen.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        char number[64];
        std::snprintf(number, sizeof number, Label(IDS_PHRASEBOX_BITS).c_str(), c.rating);
        EXPECT_EQ(seen[i].number, number) << "password of " << c.password.size() << " characters";
        EXPECT_EQ(seen[i].word, Label(c.word)) << "rating " << c.rating;
        EXPECT_FALSE(seen[i].word.empty());
        EXPECT_EQ(seen[i].position, static_cast<int>(c.rating < 128 ? c.rating : 128));
    }
}

TEST_F(PhraseboxDialogs, MismatchShowsTheErrorAndKeepsTheDialogOpen)
{
    std::string boxCaption, boxText, first, second;
    bool boxFound = false, stillOpen = false;
    CDialogDriver driver([&](HWND d) {
        Type(d, IDC_PHRASEBOX_PASSWORD, "alpha-1");
        Type(d, IDC_PHRASEBOX_CONFIRM, "alpha-2");
        Command(d, IDOK);
        HWND box = WaitForDialog(::GetWindowThreadProcessId(d, nullptr), nullptr, d);
        if (box) {
            boxFound = true;
            boxCaption = WindowText(box);
            boxText = ItemText(box, 0xFFFF); // the message box's text control
            Command(box, IDOK);
            WaitUntilGone(box);
        }
        stillOpen = ::IsWindow(d) && ::IsWindowVisible(d);
        first = ItemText(d, IDC_PHRASEBOX_PASSWORD);
        second = ItemText(d, IDC_PHRASEBOX_CONFIRM);
        // Corrected, the dialog closes with the password.
        Type(d, IDC_PHRASEBOX_CONFIRM, "alpha-1");
        Command(d, IDOK);
        if (!WaitUntilGone(d))
            Command(d, IDCANCEL);
    });
    CTextBuf out("");
    EXPECT_EQ(m_client.AskNewPassword("", 0, out), 0u);
    driver.Wait();
    ASSERT_TRUE(driver.Found());
    ASSERT_TRUE(boxFound);
    EXPECT_EQ(boxCaption, kCaption);
    EXPECT_EQ(boxText, Label(IDS_PHRASEBOX_MISMATCH));
    EXPECT_FALSE(boxText.empty());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(first, "alpha-1");
    EXPECT_EQ(second, "alpha-2");
    EXPECT_STREQ(out.GetText(), "alpha-1");
}

// ---- the look-up button ----------------------------------------------------------

std::atomic<int> g_lookupMessages{0};
UINT g_lookupMessage = 0;

LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == g_lookupMessage && g_lookupMessage != 0)
        ++g_lookupMessages;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(PhraseboxDialogs, LookUpButtonOnlyOnRequestAndItAsksForThePasswordManager)
{
    // A top-level window standing in for the main program.
    g_lookupMessage = ::RegisterWindowMessageA("VaultbookShowMsg");
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = &ListenerProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "PhraseboxTestListener";
    ::RegisterClassA(&wc);
    HWND listener = ::CreateWindowExA(0, wc.lpszClassName, "listener", WS_OVERLAPPED, 0, 0, 10, 10,
                                      nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(listener);

    struct Case {
        uint32_t command;
        int32_t lookup;
    };
    const Case cases[] = {{PHRASEBOXCMD_ASKPASSWORD, 1},
                          {PHRASEBOXCMD_ASKPASSWORD, 2}, // only 1 asks for it
                          {PHRASEBOXCMD_NEWPASSWORD, 0},
                          {PHRASEBOXCMD_NEWPASSWORD, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " look-up " + std::to_string(c.lookup));
        g_lookupMessages = 0;
        bool shown = false, openAfterClick = false;
        int received = 0;
        CDialogDriver driver([&](HWND d) {
            shown = ItemVisible(d, IDC_PHRASEBOX_LOOKUP);
            if (shown) {
                Click(d, IDC_PHRASEBOX_LOOKUP);
                DWORD start = ::GetTickCount();
                while (g_lookupMessages == 0 && ::GetTickCount() - start < 5000)
                    ::Sleep(20);
                ::Sleep(100);
                received = g_lookupMessages;
                openAfterClick = ::IsWindow(d) && ::IsWindowVisible(d);
            }
            Command(d, IDCANCEL);
        });
        bool hasKey = true;
        Ask(c.command, "", c.lookup, &hasKey);
        driver.Wait();
        ASSERT_TRUE(driver.Found());
        EXPECT_EQ(shown, c.lookup == 1);
        if (c.lookup == 1) {
            EXPECT_EQ(received, 1) << "one broadcast of the registered message";
            EXPECT_TRUE(openAfterClick);
        }
        EXPECT_FALSE(hasKey);
    }
    ::DestroyWindow(listener);
}

} // namespace
