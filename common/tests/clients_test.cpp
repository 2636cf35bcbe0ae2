// The client shortcuts against a recording module: each sends its command
// with its items (keys, types, order) and unpacks the reply as it should.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/clients.h"
#include "common/modulebase.h"
#include "common/protocol/cipher.h"
#include "common/protocol/deskbolt.h"
#include "common/protocol/entropia.h"
#include "common/protocol/facekit.h"
#include "common/protocol/groundwork.h"
#include "common/protocol/kapsel.h"
#include "common/protocol/phrasebox.h"
#include "common/protocol/postcloak.h"
#include "common/protocol/safe.h"
#include "common/protocol/shredder.h"
#include "common/protocol/tracewipe.h"
#include "common/protocol/uiconfig.h"
#include "common/protocol/vaultbook.h"
#include "testing/testmodule/testmod.h"

namespace {

const CLSID& kRec = CLSID_TestmodRecorderObject;
const IID& kRecIid = IID_ITestmodRecorderObject;

class ClientShortcuts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "shortcuts";
        m_block.m_wLanguage = 1;
        ASSERT_EQ(m_control.Create(&m_block), 1) << "is the test module registered?";
    }
    void TearDown() override
    {
        m_control.Release();
        CoUninitialize();
    }

    // The recorder answers the next command with code and these results.
    void Reply(uint32_t code, const CParamList& results = CParamList())
    {
        CParamList list;
        list.SetInt(RECORDERKEY_REPLYCODE, static_cast<int32_t>(code));
        list.SetValue(RECORDERKEY_REPLYLIST, results);
        m_control.Call(RECORDERCMD_SETREPLY, 0, &list);
    }
    // "key:type,key:type" of the list the recorder received last.
    std::string LastItems(uint32_t* command = nullptr, uint32_t* dwParam = nullptr)
    {
        CParamList last;
        m_control.Call(RECORDERCMD_GETLAST, 0, &last);
        if (command)
            *command = last.GetDword(RECORDERKEY_LASTCOMMAND);
        if (dwParam)
            *dwParam = last.GetDword(RECORDERKEY_LASTPARAM);
        CParamList items = last.GetList(RECORDERKEY_LASTLIST);
        std::string shape;
        for (int i = 0; i < items.GetCount(); ++i) {
            if (i)
                shape += ",";
            shape += std::to_string(items.GetAt(i)->GetKey()) + ":" +
                     std::to_string(items.GetAt(i)->GetType());
        }
        return shape;
    }
    CParamList LastList()
    {
        CParamList last;
        m_control.Call(RECORDERCMD_GETLAST, 0, &last);
        return last.GetList(RECORDERKEY_LASTLIST);
    }

    template <class Client>
    void Connect(Client& c)
    {
        ASSERT_EQ(c.Create(&m_block), 1);
    }

    ClientBlock m_block;
    CModuleClient m_control{kRec, kRecIid};
};

struct ShortcutCase {
    const char* name;
    uint32_t command;
    bool blockAsParam; // dwParam = the client's block
    const char* items;
    std::function<void(ClientBlock*)> run; // makes the call on a fresh client
};

template <class Client>
std::function<void(ClientBlock*)> On(std::function<void(Client&)> call)
{
    return [call](ClientBlock* block) {
        Client c(kRec, kRecIid);
        ASSERT_EQ(c.Create(block), 1);
        call(c);
    };
}

TEST_F(ClientShortcuts, CommandsKeysTypesAndOrder)
{
    static ProgressSink sink = {};
    static int32_t cancel = 0;
    CTextBuf text;
    CParamValue value;
    CParamList list;
    CTextBufArray names;
    const ShortcutCase cases[] = {
        {"Kapsel Extract", KAPSELCMD_EXTRACT, false, "100:110,200:110,300:110,20:40",
         On<CKapselClient>([&](CKapselClient& c) { c.Extract("a.vxp", "pw", "t/", nullptr, &sink); })},
        {"Kapsel CreateContainer", KAPSELCMD_CREATE, false, "100:110,200:110,301:110,350:40,20:40",
         On<CKapselClient>([&](CKapselClient& c) { c.CreateContainer("a", "p", "s", 1, nullptr, &sink); })},
        {"Kapsel CreateContainer with list", KAPSELCMD_CREATE, false, "100:110,200:110,301:110,350:40,20:40,500:2",
         On<CKapselClient>([&](CKapselClient& c) { c.CreateContainer("a", "p", "s", 0, &list, nullptr); })},
        {"Kapsel GetWorkFolder", KAPSELCMD_GETWORKFOLDER, false, "",
         On<CKapselClient>([&](CKapselClient& c) { c.GetWorkFolder(text); })},
        {"Kapsel IsModified", KAPSELCMD_ISMODIFIED, false, "20:40",
         On<CKapselClient>([&](CKapselClient& c) { c.IsModified(&sink); })},
        {"Kapsel CheckWorkFolder", KAPSELCMD_CHECKWORKFOLDER, false, "",
         On<CKapselClient>([&](CKapselClient& c) { c.CheckWorkFolder(); })},
        {"Kapsel CloseSession", KAPSELCMD_CLOSESESSION, false, "20:40",
         On<CKapselClient>([&](CKapselClient& c) { c.CloseSession(&sink); })},
        {"Kapsel Open", KAPSELCMD_OPEN, false, "100:110,200:110,20:40",
         On<CKapselClient>([&](CKapselClient& c) { c.Open("a", "p", &sink); })},
        {"Kapsel Save", KAPSELCMD_SAVE, false, "100:110,200:110,20:40",
         On<CKapselClient>([&](CKapselClient& c) { c.Save("a", "p", &sink); })},
        {"Kapsel SetWorkFolder", KAPSELCMD_SETWORKFOLDER, false, "400:110",
         On<CKapselClient>([&](CKapselClient& c) { c.SetWorkFolder("w/"); })},
        {"Kapsel SetContent", KAPSELCMD_SETCONTENT, false, "500:2",
         On<CKapselClient>([&](CKapselClient& c) { c.SetContent(list); })},
        {"Shredder ShredFolder", SHREDDERCMD_SHREDFOLDER, false, "100:110,20:40,200:10",
         On<CShredderClient>([&](CShredderClient& c) { c.ShredFolder("f/", &sink, 1); })},
        {"Shredder ShredFile", SHREDDERCMD_SHREDFILE, false, "100:110,20:40",
         On<CShredderClient>([&](CShredderClient& c) { c.ShredFile("f", &sink); })},
        {"Facekit AskThreeButtons", FACEKITCMD_QUESTION3, false, "100:110,101:40,105:40,400:10,401:110,402:110,403:110",
         On<CFacekitClient>([&](CFacekitClient& c) { c.AskThreeButtons("t", 1, "a", "b", "c", 3, nullptr, 0); })},
        {"Facekit AskThreeButtons with state", FACEKITCMD_QUESTION3, false,
         "100:110,101:40,105:40,400:10,401:110,402:110,403:110,102:40",
         On<CFacekitClient>([&](CFacekitClient& c) { c.AskThreeButtons("t", 0, "a", "", "c", 1, &cancel, 1); })},
        {"Facekit BrowseForFolder", FACEKITCMD_BROWSEFOLDER, false, "100:110",
         On<CFacekitClient>([&](CFacekitClient& c) { c.BrowseForFolder("title", text); })},
        {"Config WriteValue", VERDANIXCONFIGCMD_WRITE, false, "100:110,110:110,150:40,200:1",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) {
             CParamValue blob;
             blob.SetData("xy", 2);
             c.WriteValue("\\S", "n", blob, 0);
         })},
        {"Config WriteInt", VERDANIXCONFIGCMD_WRITE, false, "100:110,110:110,150:40,200:40",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) { c.WriteInt("\\S", "n", 5, 0); })},
        {"Config GetDontShow", VERDANIXCONFIGCMD_READ, false, "100:110,110:110,150:40",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) { c.GetDontShow("n"); })},
        {"Config SetDontShow", VERDANIXCONFIGCMD_WRITE, false, "100:110,110:110,150:40,200:40",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) { c.SetDontShow("n", 1); })},
        {"Config DeleteValue", VERDANIXCONFIGCMD_DELETEVALUE, false, "100:110,110:110,150:40",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) { c.DeleteValue("\\S", "n", 0); })},
        {"Config ValueExists", VERDANIXCONFIGCMD_EXISTS, false, "100:110,110:110,150:40",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) { c.ValueExists("\\S", "n", 0); })},
        {"Config GetString", VERDANIXCONFIGCMD_READ, false, "100:110,110:110,150:40",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) { c.GetString("\\S", "n", 0); })},
        {"Config SetAutostart", VERDANIXCONFIGCMD_SETAUTOSTART, false, "500:10",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) { c.SetAutostart(1); })},
        {"Config GetAutostart", VERDANIXCONFIGCMD_GETAUTOSTART, false, "",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) { c.GetAutostart(); })},
        {"Config ResetDontShow", VERDANIXCONFIGCMD_RESETDONTSHOW, false, "",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) { c.ResetDontShow(); })},
        {"UIConfig GetPage", UICONFIGCMD_GETPAGE, false, "",
         On<CUIConfigClient>([&](CUIConfigClient& c) { c.GetPage(); })},
        {"UIConfig Load", UICONFIGCMD_LOAD, false, "",
         On<CUIConfigClient>([&](CUIConfigClient& c) { c.Load(); })},
        {"UIConfig Apply", UICONFIGCMD_APPLY, false, "",
         On<CUIConfigClient>([&](CUIConfigClient& c) { c.Apply(); })},
        {"Config GetWorkingDirectory", VERDANIXCONFIGCMD_GETWORKDIR, false, "110:110",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) { c.GetWorkingDirectory("0"); })},
        {"Config RemoveWorkingDirectory", VERDANIXCONFIGCMD_REMOVEWORKDIR, false, "110:110",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) { c.RemoveWorkingDirectory("0"); })},
        {"Config ListWorkingDirectories", VERDANIXCONFIGCMD_LISTWORKDIRS, false, "",
         On<CVerdanixConfigClient>([&](CVerdanixConfigClient& c) { c.ListWorkingDirectories(names); })},
        {"Groundwork StartProgram", GROUNDWORKCMD_RUNMODULE, true, "3:110,50:110",
         On<CGroundworkClient>([&](CGroundworkClient& c) { c.StartProgram("Wizard", "/suite"); })},
        {"Groundwork Question", GROUNDWORKCMD_QUESTION, true, "100:110,102:110,101:40",
         On<CGroundworkClient>([&](CGroundworkClient& c) { c.Question("q", 1, "name"); })},
        {"Groundwork MessageBox", GROUNDWORKCMD_MESSAGEBOX, true, "100:110,102:110",
         On<CGroundworkClient>([&](CGroundworkClient& c) { c.MessageBox("m", ""); })},
        {"Groundwork ChoiceBox", GROUNDWORKCMD_CUSTOMBUTTONS, true, "100:110,101:40,300:10,301:110,302:110,303:110,102:110",
         On<CGroundworkClient>([&](CGroundworkClient& c) { c.ChoiceBox("m", 2, "a", "b", "c", "n"); })},
        {"Groundwork ReportError", GROUNDWORKCMD_ERRORREPORT, true, "130:110,131:10,111:40",
         On<CGroundworkClient>([&](CGroundworkClient& c) { c.ReportError("e", 2, 711); })},
        {"Groundwork ShowHelp", GROUNDWORKCMD_SHOWHELP, true, "100:110,210:110",
         On<CGroundworkClient>([&](CGroundworkClient& c) { c.ShowHelp("IDH_X", "Tracewipe"); })},
        {"Groundwork UpdateReminder", GROUNDWORKCMD_UPDATEREMINDER, true, "150:10",
         On<CGroundworkClient>([&](CGroundworkClient& c) { c.UpdateReminder(0); })},
        {"Groundwork GetDataFolder", GROUNDWORKCMD_GETDATAFOLDER, false, "",
         On<CGroundworkClient>([&](CGroundworkClient& c) { c.GetDataFolder(text); })},
        {"Cipher SetKey", CIPHERCMD_SETKEY, false, "102:10,100:110,101:10",
         On<CCipherClient>([&](CCipherClient& c) { c.SetKey(1, "pw", 2, nullptr); })},
        {"Cipher SetKey with IV", CIPHERCMD_SETKEY, false, "102:10,100:110,101:10,110:1",
         On<CCipherClient>([&](CCipherClient& c) {
             CParamValue iv;
             iv.SetData("0123456789abcdef", 16);
             c.SetKey(0, "pw", 2, &iv);
         })},
        {"Cipher IsAlgorithmSupported", CIPHERCMD_ISSUPPORTED, false, "101:10",
         On<CCipherClient>([&](CCipherClient& c) { c.IsAlgorithmSupported(2); })},
        {"Cipher IsAlgorithmAvailable", CIPHERCMD_ISAVAILABLE, false, "101:10",
         On<CCipherClient>([&](CCipherClient& c) { c.IsAlgorithmAvailable(2); })},
        {"Cipher GetBlockSize", CIPHERCMD_GETBLOCKSIZE, false, "101:10",
         On<CCipherClient>([&](CCipherClient& c) { c.GetBlockSize(2); })},
        {"Cipher Encrypt", CIPHERCMD_ENCRYPT, false, "200:1",
         On<CCipherClient>([&](CCipherClient& c) {
             CParamValue v;
             v.SetData("abcdefgh", 8);
             c.Encrypt(v);
         })},
        {"Cipher Decrypt", CIPHERCMD_DECRYPT, false, "200:1",
         On<CCipherClient>([&](CCipherClient& c) {
             CParamValue v;
             v.SetData("abcdefgh", 8);
             c.Decrypt(v);
         })},
        {"Hash HashFolder", HASHCMD_FOLDER, false, "50:110,20:40,200:40",
         On<CHashClient>([&](CHashClient& c) { c.HashFolder("f/", 1, value, &sink); })},
        {"PasswordHelper CheckValue", PASSWORDHELPERCMD_CHECKVALUE, false, "100:110,101:110",
         On<CPasswordHelperClient>([&](CPasswordHelperClient& c) { c.CheckValue("t", "s"); })},
        {"PasswordHelper PolicyStrength", PASSWORDHELPERCMD_POLICYSTRENGTH, false, "400:40",
         On<CPasswordHelperClient>([&](CPasswordHelperClient& c) { c.PolicyStrength(nullptr); })},
        {"PasswordHelper Generate", PASSWORDHELPERCMD_GENERATE, false, "400:40,401:1",
         On<CPasswordHelperClient>([&](CPasswordHelperClient& c) {
             CParamValue bytes;
             bytes.SetData("abcde", 5);
             c.Generate(nullptr, bytes, text);
         })},
        {"Entropia Reseed", ENTROPIACMD_RESEED, false, "101:10",
         On<CEntropiaClient>([&](CEntropiaClient& c) { c.Reseed(0); })},
        {"Entropia GetBytes", ENTROPIACMD_GETBYTES, false, "100:40",
         On<CEntropiaClient>([&](CEntropiaClient& c) { c.GetBytes(value, 20); })},
        {"Postcloak Encrypt", POSTCLOAKCMD_ENCRYPT, false, "100:110,200:110",
         On<CPostcloakClient>([&](CPostcloakClient& c) { c.Encrypt(text, "plain", "pw"); })},
        {"Postcloak Decrypt", POSTCLOAKCMD_DECRYPT, false, "100:110,200:110",
         On<CPostcloakClient>([&](CPostcloakClient& c) { c.Decrypt(text, "sealed", "pw"); })},
        {"Postcloak IsEncrypted", POSTCLOAKCMD_ISENCRYPTED, false, "100:110",
         On<CPostcloakClient>([&](CPostcloakClient& c) { c.IsEncrypted("t"); })},
        {"MIME Encode", MIMECMD_ENCODE, false, "50:1",
         On<CMIMEClient>([&](CMIMEClient& c) {
             CParamValue v;
             v.SetData("ab", 2);
             c.Encode(v, value);
         })},
        {"MIME DecodeText", MIMECMD_DECODE, false, "50:1",
         On<CMIMEClient>([&](CMIMEClient& c) { c.DecodeText("YWI=", value); })},
        {"Phrasebox AskPassword", PHRASEBOXCMD_ASKPASSWORD, false, "200:110,300:40",
         On<CPhraseboxClient>([&](CPhraseboxClient& c) { c.AskPassword("prompt", 1, text); })},
        {"Phrasebox AskNewPassword", PHRASEBOXCMD_NEWPASSWORD, false, "200:110,300:40",
         On<CPhraseboxClient>([&](CPhraseboxClient& c) { c.AskNewPassword("prompt", 0, text); })},
        {"Splash Show", FACEKITSPLASHCMD_SHOW, false, "1000:40,1001:40",
         On<CFacekitSplashClient>([&](CFacekitSplashClient& c) { c.Show(5, 6); })},
        {"Localization GetTextById", SHAREDLOCALIZATIONCMD_GETSTRINGS, false, "0:40",
         On<CSharedLocalizationClient>([&](CSharedLocalizationClient& c) { c.GetTextById(2000); })},
        {"ShredderUI Show", SHREDDERUICMD_SHOW, false, "100:40,110:110",
         On<CShredderUIClient>([&](CShredderUIClient& c) { c.Show(1, "p"); })},
        {"Tracewipe RunWithText", TRACEWIPECMD_RUN, false, "200:110",
         On<CTracewipeClient>([&](CTracewipeClient& c) { c.RunWithText("t", nullptr); })},
        {"Safe ToggleOpen", SAFECMD_TOGGLE, false, "",
         On<CSafeClient>([&](CSafeClient& c) { c.ToggleOpen(); })},
        {"Safe CreateSilent", SAFECMD_CREATESILENT, false, "200:110",
         On<CSafeClient>([&](CSafeClient& c) { c.CreateSilent("pw"); })},
        {"Safe Move", SAFECMD_MOVE, false, "1:40",
         On<CSafeClient>([&](CSafeClient& c) { c.Move(&m_block); })},
        {"Deskbolt StartupLock", DESKBOLTCMD_STARTUP, false, "",
         On<CDeskboltClient>([&](CDeskboltClient& c) { c.StartupLock(); })},
        {"Deskbolt ChangePassword", DESKBOLTCMD_SETPASSWORD, false, "",
         On<CDeskboltClient>([&](CDeskboltClient& c) { c.ChangePassword(); })},
        {"VaultbookUI GetPath", VAULTBOOKUICMD_GETPATH, false, "",
         On<CVaultbookUIClient>([&](CVaultbookUIClient& c) { c.GetPath(text); })},
        {"VaultbookUI ChangePassword without a block", VAULTBOOKUICMD_CHANGEPASSWORD, false, "",
         On<CVaultbookUIClient>([&](CVaultbookUIClient& c) { c.ChangePassword(nullptr); })},
        {"VaultbookUI Move", VAULTBOOKUICMD_MOVE, false, "1:40",
         On<CVaultbookUIClient>([&](CVaultbookUIClient& c) { c.Move(&m_block); })},
        {"VaultbookUI Backup", VAULTBOOKUICMD_BACKUP, false, "1:40",
         On<CVaultbookUIClient>([&](CVaultbookUIClient& c) { c.Backup(&m_block); })},
        {"Vaultbook Open", VAULTBOOKCMD_OPEN, false, "",
         On<CVaultbookClient>([&](CVaultbookClient& c) { c.Open(); })},
        {"Vaultbook ChangePassword", VAULTBOOKCMD_CHANGEPASSWORD, false, "1:40",
         On<CVaultbookClient>([&](CVaultbookClient& c) { c.ChangePassword(&m_block); })},
        {"Vaultbook GetState", VAULTBOOKCMD_GETSTATE, false, "",
         On<CVaultbookClient>([&](CVaultbookClient& c) { c.GetState(); })},
        {"Vaultbook Close", VAULTBOOKCMD_CLOSE, false, "",
         On<CVaultbookClient>([&](CVaultbookClient& c) { c.Close(); })},
        {"Vaultbook WriteEntries", VAULTBOOKCMD_WRITEENTRIES, false, "200:2",
         On<CVaultbookClient>([&](CVaultbookClient& c) { c.WriteEntries(list); })},
        {"Vaultbook ReadEntries", VAULTBOOKCMD_READENTRIES, false, "",
         On<CVaultbookClient>([&](CVaultbookClient& c) {
             CParamTable table;
             c.ReadEntries(table);
         })},
        {"Vaultbook GetPath", VAULTBOOKCMD_GETPATH, false, "",
         On<CVaultbookClient>([&](CVaultbookClient& c) { c.GetPath(text); })},
        {"Vaultbook Move", VAULTBOOKCMD_MOVE, false, "1:40",
         On<CVaultbookClient>([&](CVaultbookClient& c) { c.Move(&m_block); })},
        {"Vaultbook Backup without a block", VAULTBOOKCMD_BACKUP, false, "",
         On<CVaultbookClient>([&](CVaultbookClient& c) { c.Backup(nullptr); })},
    };
    for (const ShortcutCase& c : cases) {
        Reply(0);
        c.run(&m_block);
        uint32_t command = 0, dwParam = 0;
        EXPECT_EQ(LastItems(&command, &dwParam), c.items) << c.name;
        EXPECT_EQ(command, c.command) << c.name;
        if (c.blockAsParam)
            EXPECT_NE(dwParam, 0u) << c.name;
        else
            EXPECT_EQ(dwParam, 0u) << c.name;
    }
}

TEST_F(ClientShortcuts, TheDatabaseIsReadIntoAFreshTable)
{
    CVaultbookClient vault(kRec, kRecIid);
    Connect(vault);
    CParamList database;
    database.SetString(1, "PasswordDatabase");
    CParamList entries;
    entries.SetString(1, "entry");
    database.SetValue(100, entries);
    CParamList reply;
    reply.SetValue(200, database);
    Reply(0, reply);
    CParamTable table;
    table.SetInt(99, 99);
    EXPECT_EQ(vault.ReadEntries(table), 0u);
    EXPECT_TRUE(table.GetString(1).IsEqual("PasswordDatabase"));
    EXPECT_EQ(table.GetRowCount(), 1);
    EXPECT_FALSE(table.HasKey(99));

    Reply(0); // no database in the answer: the table is a fresh one
    table.SetInt(99, 99);
    EXPECT_EQ(vault.ReadEntries(table), CLIENT_CALLFAILED);
    EXPECT_FALSE(table.HasKey(99));
    EXPECT_TRUE(table.GetString(1).IsEqual("ID"));
    EXPECT_EQ(table.GetRowCount(), 0);
}

TEST_F(ClientShortcuts, ResultsAreUnpacked)
{
    CKapselClient kapsel(kRec, kRecIid);
    Connect(kapsel);
    CParamList nested;
    nested.SetString(7, "entry");
    CParamList reply;
    reply.SetValue(KAPSELKEY_CONTENT, nested);
    reply.SetString(KAPSELKEY_WORKFOLDER, "C:/work/");
    Reply(0, reply);
    CParamList out;
    out.SetInt(99, 99);
    EXPECT_EQ(kapsel.Extract("a", "p", "t/", &out, nullptr), 0u);
    EXPECT_TRUE(out.GetString(7).IsEqual("entry"));
    EXPECT_FALSE(out.HasKey(99));

    Reply(0); // no content list: an empty list
    EXPECT_EQ(kapsel.Extract("a", "p", "t/", &out, nullptr), 0u);
    EXPECT_EQ(out.GetCount(), 0);

    Reply(0, reply);
    CTextBuf folder;
    kapsel.GetWorkFolder(folder);
    EXPECT_TRUE(folder.IsEqual("C:/work/"));

    // A number where a text is expected reads as the empty text.
    CVerdanixConfigClient config(kRec, kRecIid);
    Connect(config);
    CParamList number;
    number.SetInt(VERDANIXCONFIGKEY_VALUE, 5);
    Reply(0, number);
    EXPECT_TRUE(config.GetString("\\S", "n").IsEqual(""));
    Reply(0, number);
    EXPECT_EQ(config.GetDontShow("n"), 5);

    // The autostart test is 1 only for the answer 1; the page's address is
    // the answer itself.
    for (uint32_t answer : {0u, 1u, 2u}) {
        Reply(answer);
        EXPECT_EQ(config.GetAutostart(), answer == 1 ? 1 : 0) << answer;
    }
    CUIConfigClient provider(kRec, kRecIid);
    Connect(provider);
    Reply(0x00C0FFEEu);
    EXPECT_EQ(provider.GetPage(), reinterpret_cast<CConfigPropertyPage*>(uintptr_t{0x00C0FFEEu}));

    // The check-box state comes back through its address.
    CFacekitClient facekit(kRec, kRecIid);
    Connect(facekit);
    CParamList state;
    state.SetInt(FACEKITKEY_CHECKSTATE, 1);
    Reply(3, state);
    int32_t check = 0;
    EXPECT_EQ(facekit.AskThreeButtons("t", 1, "", "", "", 3, &check, 1), 3u);
    EXPECT_EQ(check, 1);
}

TEST_F(ClientShortcuts, CipherValueChangesOnlyOnSuccess)
{
    CCipherClient cipher(kRec, kRecIid);
    Connect(cipher);
    CParamValue v;
    v.SetData("plaintext", 9);
    CParamList encrypted;
    CParamValue e;
    e.SetData("CIPHERTEXT123456", 16);
    encrypted.SetValue(CIPHERKEY_DATA, e);

    // Refused: a length that is no multiple of the block size.
    Reply(CIPHERRESULT_BADLENGTH, encrypted);
    EXPECT_EQ(cipher.Encrypt(v), static_cast<uint32_t>(CIPHERRESULT_BADLENGTH));
    EXPECT_EQ(0, std::memcmp(v.GetData(), "plaintext", 9));

    Reply(0); // success without a result: not a success
    EXPECT_EQ(cipher.Encrypt(v), static_cast<uint32_t>(CLIENT_CALLFAILED));
    EXPECT_EQ(v.GetLength(), 9u);

    Reply(0, encrypted);
    EXPECT_EQ(cipher.Encrypt(v), 0u);
    ASSERT_EQ(v.GetLength(), 16u);
    EXPECT_EQ(0, std::memcmp(v.GetData(), "CIPHERTEXT123456", 16));
}

TEST_F(ClientShortcuts, FailedCallsReportFailureAndLeaveOutputs)
{
    // Never connected: every shortcut fails at the interface.
    CCipherClient cipher(kRec, kRecIid);
    CParamValue v;
    v.SetData("keep", 4);
    EXPECT_EQ(cipher.Encrypt(v), static_cast<uint32_t>(CLIENT_CALLFAILED));
    EXPECT_EQ(0, std::memcmp(v.GetData(), "keep", 4));

    CPostcloakClient postcloak(kRec, kRecIid);
    CTextBuf out("unchanged");
    EXPECT_EQ(postcloak.Encrypt(out, "plain", "pw"), static_cast<uint32_t>(CLIENT_CALLFAILED));
    EXPECT_TRUE(out.IsEqual("unchanged"));

    CKapselClient kapsel(kRec, kRecIid);
    CParamList list;
    list.SetInt(5, 5);
    EXPECT_EQ(kapsel.Extract("a", "p", "t", &list, nullptr), static_cast<uint32_t>(CLIENT_CALLFAILED));
    EXPECT_EQ(list.GetInt(5), 5);
    EXPECT_EQ(kapsel.CreateContainer("a", "p", "s", 0, nullptr, nullptr),
              static_cast<uint32_t>(CLIENT_CALLFAILED));

    // Never connected: no page, and the autostart entry counts as absent.
    CUIConfigClient provider(kRec, kRecIid);
    EXPECT_EQ(provider.GetPage(), nullptr);
    EXPECT_EQ(provider.Apply(), static_cast<uint32_t>(CLIENT_CALLFAILED));
    CVerdanixConfigClient config(kRec, kRecIid);
    EXPECT_EQ(config.GetAutostart(), 0);

    // Connected, but the answer lacks the result: the text stays.
    Connect(postcloak);
    Reply(0);
    EXPECT_EQ(postcloak.Encrypt(out, "plain", "pw"), static_cast<uint32_t>(CLIENT_CALLFAILED));
    EXPECT_TRUE(out.IsEqual("unchanged"));
    CParamList sealed;
    sealed.SetString(POSTCLOAKKEY_RESULT, "-----SEALED-----");
    Reply(0, sealed);
    EXPECT_EQ(postcloak.Encrypt(out, "plain", "pw"), 0u);
    EXPECT_TRUE(out.IsEqual("-----SEALED-----"));

    CEntropiaClient entropia(kRec, kRecIid);
    Connect(entropia);
    Reply(0);
    CParamValue bytes;
    bytes.SetInt(7);
    EXPECT_EQ(entropia.GetBytes(bytes, 20), static_cast<uint32_t>(CLIENT_CALLFAILED));
    EXPECT_EQ(bytes.GetType(), PARAM_INT);
}

TEST_F(ClientShortcuts, SetClientAndPathQueries)
{
    CModuleClient c(kRec, kRecIid);
    ASSERT_EQ(c.CreateWithClient(&m_block), 1);
    ClientBlock other = m_block;
    other.m_pszCaption = "other";
    EXPECT_EQ(c.SetClient(&other), 0u);
    EXPECT_STREQ(c.GetBlock().m_pszCaption, "other");
    const std::string path = c.GetModulePath().GetText();
    EXPECT_NE(path.find("Testmod.dll"), std::string::npos) << path;
    const std::string res = c.GetPreferredResDLLPath().GetText();
    EXPECT_NE(res.find("TestmodResDE.DLL"), std::string::npos) << res;
    c.Release();
    EXPECT_TRUE(c.GetModulePath().IsEqual("")) << "not connected: the empty text";
}

} // namespace
