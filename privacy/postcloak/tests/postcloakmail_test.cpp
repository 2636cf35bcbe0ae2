// Mailing a sealed text under Wine: each case sets the machine's "MAPI"
// value the way it needs (it is put back as it was afterwards), and the
// registered Postcloak module loads the test's stand-in "mapi32.dll" from
// the test program's own folder, where the system looks first (Wine is told
// to prefer it to its built-in library); the stand-in records the
// MAPISendMail call and gives the answer the test sets.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <mapi.h>

#include <string>
#include <vector>

#include "common/clients.h"
#include "common/mapimail.h"
#include "common/protocol/postcloak.h"
#include "privacy/postcloak/sealedmessage.h"
#include "privacy/postcloak/tests/sendmailstandin.h"
#include "testing/mapivalue.h"

namespace {

const char kPassword[] = "Quiet harbour 9";
const char kPlain[] = "The key is under the third stone.";

// The machine's "MAPI" value: saved at the start, put back at the end.
class CMapiValue {
public:
    CMapiValue() { m_saved.Save(); }
    ~CMapiValue() { m_saved.Restore(); }
    // text NULL: no value.
    static bool Set(const char* text)
    {
        HKEY key = nullptr;
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kMessagingKey, 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        LONG rc = ERROR_SUCCESS;
        if (text)
            rc = ::RegSetValueExA(key, kMapiValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                  static_cast<DWORD>(std::strlen(text) + 1));
        else
            ::RegDeleteValueA(key, kMapiValue);
        ::RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }

private:
    CSavedMapiValue m_saved;
};

class SealedMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        // The stand-in, kept loaded so that its record outlives the
        // module's own load and release.
        m_standIn = ::LoadLibraryA("mapi32.dll");
        ASSERT_NE(m_standIn, nullptr);
        m_record = reinterpret_cast<SendMailRecordFunction>(
            reinterpret_cast<void*>(::GetProcAddress(m_standIn, "StandInRecord")));
        m_reset = reinterpret_cast<SendMailResetFunction>(
            reinterpret_cast<void*>(::GetProcAddress(m_standIn, "StandInReset")));
        ASSERT_TRUE(m_record && m_reset) << "the system's mapi32.dll was loaded, not the stand-in";
        m_reset(SUCCESS_SUCCESS);
        ASSERT_EQ(m_postcloak.CreateInProc(), 1) << "is Postcloak registered?";
    }
    void TearDown() override
    {
        m_postcloak.Release();
        if (m_standIn)
            ::FreeLibrary(m_standIn);
        ::CoUninitialize();
    }

    uint32_t Mail(const char* recipient, const char* text = kPlain)
    {
        CParamList list;
        list.SetString(POSTCLOAKKEY_TEXT, text, 0);
        list.SetString(POSTCLOAKKEY_PASSWORD, kPassword, 0);
        list.SetString(POSTCLOAKKEY_RECIPIENT, recipient, 0);
        return m_postcloak.Call(POSTCLOAKCMD_ENCRYPTANDMAIL, 0, &list);
    }

    CMapiValue m_saved;
    HMODULE m_standIn = nullptr;
    SendMailRecordFunction m_record = nullptr;
    SendMailResetFunction m_reset = nullptr;
    CPostcloakClient m_postcloak;
};

TEST_F(SealedMailTest, TheSealedTextGoesToTheMailProgramsWindowForTheRecipient)
{
    ASSERT_TRUE(CMapiValue::Set("1"));
    ASSERT_EQ(Mail("anna.berg@example.org"), 0u);
    const SendMailRecord& r = *m_record();
    ASSERT_EQ(r.calls, 1);
    EXPECT_EQ(r.session, 0u);
    EXPECT_EQ(r.uiParam, 0u) << "no parent window";
    EXPECT_EQ(r.flags, static_cast<uint32_t>(MAPI_DIALOG));
    EXPECT_STREQ(r.subject, "Encrypted message");
    ASSERT_EQ(r.recipientCount, 1u);
    EXPECT_EQ(r.recipients[0].recipClass, static_cast<uint32_t>(MAPI_TO));
    EXPECT_STREQ(r.recipients[0].name, "anna.berg@example.org");
    EXPECT_STREQ(r.recipients[0].address, "SMTP:anna.berg@example.org");

    // The body is the sealed text, and it opens with the password.
    EXPECT_EQ(m_postcloak.IsEncrypted(r.text), 1u);
    CTextBuf opened;
    ASSERT_EQ(m_postcloak.Decrypt(opened, r.text, kPassword), 0u);
    EXPECT_STREQ(opened.GetText(), kPlain);
}

TEST_F(SealedMailTest, AnAddressThatIsNoMailAddressLeavesTheRecipientToTheUser)
{
    ASSERT_TRUE(CMapiValue::Set("1"));
    for (const char* address : {"anna.berg", "anna berg@example.org", ""}) {
        SCOPED_TRACE(address);
        m_reset(SUCCESS_SUCCESS);
        EXPECT_EQ(Mail(address), 0u);
        EXPECT_EQ(m_record()->calls, 1) << "the mail program's window still opens";
        EXPECT_EQ(m_record()->recipientCount, 0u);
        EXPECT_EQ(m_record()->flags, static_cast<uint32_t>(MAPI_DIALOG));
    }
}

TEST_F(SealedMailTest, TheMailAddressTest)
{
    struct Case {
        const char* text;
        int address;
    } cases[] = {
        {"anna@example.org", 1},
        {"a@b.c.de", 1},      // 8 characters
        {"a@b.cde", 0},       // 7 characters
        {"first.last@host", 0}, // its last "." before the at sign
        {"anna@host.", 1},    // a "." after the at sign is enough
        {"anna.example.org", 0},
        {"anna @example.org", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(IsMailAddress(c.text), c.address);
    }
}

TEST_F(SealedMailTest, TheMailProgramsAnswersAndAMissingMailSystem)
{
    struct Case {
        const char* mapi;    // the registry value; NULL: none
        uint32_t answer;     // MAPISendMail's answer
        uint32_t result;
        int calls;
    } cases[] = {
        {"1", MAPI_USER_ABORT, 40, 1},
        {"1", MAPI_E_FAILURE, 1, 1},
        {"1", MAPI_E_LOGIN_FAILURE, 1, 1},
        {"0", SUCCESS_SUCCESS, 50, 0},
        {"1 ", SUCCESS_SUCCESS, 50, 0},
        {nullptr, SUCCESS_SUCCESS, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mapi ? c.mapi : "(none)") + " " + std::to_string(c.answer));
        ASSERT_TRUE(CMapiValue::Set(c.mapi));
        m_reset(c.answer);
        EXPECT_EQ(Mail("anna@example.org"), c.result);
        EXPECT_EQ(m_record()->calls, c.calls);
    }
}

TEST_F(SealedMailTest, AFailedSealingSendsNoMail)
{
    ASSERT_TRUE(CMapiValue::Set("1"));
    EXPECT_EQ(Mail("anna@example.org", ""), POSTCLOAKRESULT_EMPTYTEXT);
    EXPECT_EQ(m_record()->calls, 0);
}

} // namespace
