#include "common/clients.h"

#include <cstring>

#include "common/paramfile.h"
#include "common/modulebase.h"
#include "common/protocol/safe.h"
#include "services/facekit/facekit.h"

namespace {

inline int32_t Address(const void* p)
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p));
}

inline void PutValue(CParamList& list, uint16_t key, const CParamValue& value)
{
    list.SetValue(key, value, 0);
}

// Sends a command with a list and reports whether it got through.
struct Sent {
    uint32_t result;
    bool ok;
};

Sent Send(CModuleClient& client, uint32_t command, uint32_t dwParam, CParamList& list)
{
    uint32_t result = client.Call(command, dwParam, &list);
    return {result, !client.LastCallFailed()};
}

// A command whose outcome is its result code: CLIENT_CALLFAILED when the
// call did not get through.
uint32_t SendCode(CModuleClient& client, uint32_t command, uint32_t dwParam, CParamList& list)
{
    Sent s = Send(client, command, dwParam, list);
    return s.ok ? s.result : CLIENT_CALLFAILED;
}

// The same with key 1 = the given block.
uint32_t SendCode(CModuleClient& client, uint32_t command, uint32_t dwParam, CParamList& list,
                  ClientBlock* block)
{
    uint32_t result = client.Call(command, dwParam, &list, block);
    return client.LastCallFailed() ? CLIENT_CALLFAILED : result;
}

// The text under key in the results, into out; false when it is not there.
bool TakeText(const CParamList& results, uint16_t key, CTextBuf& out)
{
    const CParamValue* v = results.FindItem(key);
    if (!v || v->GetType() != PARAM_TEXT)
        return false;
    out = v->GetText();
    return true;
}

bool TakeValue(const CParamList& results, uint16_t key, CParamValue& out)
{
    const CParamValue* v = results.FindItem(key);
    if (!v)
        return false;
    uint16_t keep = out.GetKey();
    out.Copy(*v);
    out.SetKey(keep);
    return true;
}

// A command with no items; returns its result code.
uint32_t Plain(CModuleClient& client, uint32_t command, uint32_t dwParam = 0)
{
    CParamList list;
    return client.Call(command, dwParam, &list);
}

// A command whose text result under key lands in out ("" when the answer has
// none); CLIENT_CALLFAILED (out unchanged) when the call did not get through.
uint32_t WithOptionalText(CModuleClient& client, uint32_t command, CParamList& list, uint16_t key,
                          CTextBuf& out)
{
    Sent s = Send(client, command, 0, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    CTextBuf text("");
    TakeText(list, key, text);
    out = text;
    return s.result;
}

// A command whose text result under key lands in out: the result code, or
// CLIENT_CALLFAILED (out unchanged) when the call or the result is missing.
uint32_t WithTextResult(CModuleClient& client, uint32_t command, uint32_t dwParam,
                        CParamList& list, uint16_t key, CTextBuf& out)
{
    Sent s = Send(client, command, dwParam, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    CTextBuf text;
    if (!TakeText(list, key, text))
        return s.result != 0 ? s.result : CLIENT_CALLFAILED;
    out = text;
    return s.result;
}

} // namespace

// ---- CGroundworkClient ------------------------------------------------------

uint32_t CGroundworkClient::MessageBox(const char* text, const char* dontShowName)
{
    CParamList list;
    list.SetString(100, text, 0);
    list.SetString(102, dontShowName, 0);
    return Call(100, BlockParam(), &list);
}

uint32_t CGroundworkClient::Question(const char* text, int32_t defaultAnswer,
                                     const char* dontShowName)
{
    CParamList list;
    list.SetString(100, text, 0);
    list.SetString(102, dontShowName, 0);
    list.SetInt(101, defaultAnswer, 0);
    return Call(101, BlockParam(), &list);
}

uint32_t CGroundworkClient::ChoiceBox(const char* text, int32_t defaultAnswer,
                                      const char* caption1, const char* caption2,
                                      const char* caption3, const char* dontShowName)
{
    CParamList list;
    list.SetString(100, text, 0);
    list.SetInt(101, defaultAnswer, 0);
    list.SetByte(300, 0, 0);
    list.SetString(301, caption1, 0);
    list.SetString(302, caption2, 0);
    list.SetString(303, caption3, 0);
    list.SetString(102, dontShowName, 0);
    return Call(103, BlockParam(), &list);
}

uint32_t CGroundworkClient::ShowMessage(const char* text, int32_t code)
{
    CParamList list;
    list.SetString(100, text, 0);
    list.SetInt(111, code, 0);
    return Call(110, BlockParam(), &list);
}

uint32_t CGroundworkClient::ReportError(const char* text, uint8_t errorClass, int32_t code)
{
    CParamList list;
    list.SetString(130, text, 0);
    list.SetByte(131, errorClass, 0);
    list.SetInt(111, code, 0);
    return Call(120, BlockParam(), &list);
}

uint32_t CGroundworkClient::GetIcon() { return Plain(*this, 150, BlockParam()); }
uint32_t CGroundworkClient::GetWindowBitmap() { return Plain(*this, 160, BlockParam()); }
uint32_t CGroundworkClient::GetSplashBitmap() { return Plain(*this, 170, BlockParam()); }

uint32_t CGroundworkClient::ShowHelp(const char* topic, const char* moduleName)
{
    CParamList list;
    list.SetString(100, topic, 0);
    list.SetString(210, moduleName, 0);
    return Call(200, BlockParam(), &list);
}

uint32_t CGroundworkClient::ShowAbout() { return Plain(*this, 210, BlockParam()); }
uint32_t CGroundworkClient::OpenUpdatePage() { return Plain(*this, 250, BlockParam()); }

uint32_t CGroundworkClient::UpdateReminder(uint8_t force)
{
    CParamList list;
    list.SetByte(150, force, 0);
    return Call(251, BlockParam(), &list);
}

uint32_t CGroundworkClient::GetDataFolder(CTextBuf& out)
{
    CParamList list;
    return WithTextResult(*this, 400, 0, list, 0, out);
}

uint32_t CGroundworkClient::GetTempFolder(CTextBuf& out)
{
    CParamList list;
    return WithTextResult(*this, 401, 0, list, 0, out);
}

uint32_t CGroundworkClient::MailSupport() { return Plain(*this, 600, BlockParam()); }

uint32_t CGroundworkClient::StartProgram(const char* programName, const char* commandLine)
{
    CParamList list;
    list.SetString(3, programName, 0);
    list.SetString(50, commandLine, 0);
    return SendCode(*this, 300, BlockParam(), list);
}

// ---- CVerdanixConfigClient ----------------------------------------------------

namespace {
void PutValueAddress(CParamList& list, const char* section, const char* name, uint32_t root)
{
    list.SetString(100, section, 0);
    list.SetString(110, name, 0);
    list.SetInt(150, static_cast<int32_t>(root), 0);
}
} // namespace

void CVerdanixConfigClient::DeleteValue(const char* section, const char* name, uint32_t root)
{
    CParamList list;
    PutValueAddress(list, section, name, root);
    Call(110, 0, &list);
}

uint32_t CVerdanixConfigClient::GetValue(const char* section, const char* name, uint32_t root,
                                         CParamValue& out)
{
    CParamList list;
    PutValueAddress(list, section, name, root);
    Sent s = Send(*this, 200, 0, list);
    if (!s.ok || !TakeValue(list, 200, out))
        return CLIENT_CALLFAILED;
    return s.result;
}

uint32_t CVerdanixConfigClient::SetValue(const char* section, const char* name, uint32_t root,
                                         const CParamValue& value)
{
    CParamList list;
    PutValueAddress(list, section, name, root);
    PutValue(list, 200, value);
    return SendCode(*this, 300, 0, list);
}

CTextBuf CVerdanixConfigClient::GetString(const char* section, const char* name, uint32_t root)
{
    CParamValue v;
    GetValue(section, name, root, v);
    return CTextBuf(v.GetType() == PARAM_TEXT ? v.GetText() : "");
}

int32_t CVerdanixConfigClient::GetInt(const char* section, const char* name, uint32_t root)
{
    CParamValue v;
    GetValue(section, name, root, v);
    return v.GetType() == PARAM_INT ? v.GetIntValue() : 0;
}

uint32_t CVerdanixConfigClient::SetString(const char* section, const char* name, const char* text,
                                          uint32_t root)
{
    CParamValue v;
    v.SetString(text);
    return SetValue(section, name, root, v);
}

uint32_t CVerdanixConfigClient::SetInt(const char* section, const char* name, int32_t number,
                                       uint32_t root)
{
    CParamValue v;
    v.SetInt(number);
    return SetValue(section, name, root, v);
}

void CVerdanixConfigClient::WriteValue(const char* section, const char* name,
                                       const CParamValue& value, uint32_t root)
{
    SetValue(section, name, root, value);
}

void CVerdanixConfigClient::WriteInt(const char* section, const char* name, int32_t number,
                                     uint32_t root)
{
    SetInt(section, name, number, root);
}

int32_t CVerdanixConfigClient::GetDontShow(const char* name)
{
    return GetInt("\\DontShowDialogs", name, CONFIG_ROOT_USER);
}

void CVerdanixConfigClient::SetDontShow(const char* name, int32_t number)
{
    WriteInt("\\DontShowDialogs", name, number, CONFIG_ROOT_USER);
}

int CVerdanixConfigClient::ValueExists(const char* section, const char* name, uint32_t root)
{
    CParamList list;
    PutValueAddress(list, section, name, root);
    Sent s = Send(*this, 150, 0, list);
    return s.ok && s.result == 1 ? 1 : 0;
}

int CVerdanixConfigClient::IsDebugMode() { return GetInt("", "Debug") != 0; }

int CVerdanixConfigClient::IsWelcomeInitComplete() { return GetInt("", "WelcomeInitComplete") != 0; }

CTextBuf CVerdanixConfigClient::GetLanguage()
{
    return GetString("", "Language", CONFIG_ROOT_MACHINE);
}

uint32_t CVerdanixConfigClient::SetAutostart(uint8_t on)
{
    CParamList list;
    list.SetByte(500, on, 0);
    return SendCode(*this, 501, 0, list);
}

CTextBuf CVerdanixConfigClient::GetWorkingDirectory(const char* name)
{
    CParamList list;
    list.SetString(110, name, 0);
    CTextBuf out("");
    WithTextResult(*this, 601, 0, list, 0, out);
    return out;
}

uint32_t CVerdanixConfigClient::RemoveWorkingDirectory(const char* name)
{
    CParamList list;
    list.SetString(110, name, 0);
    return SendCode(*this, 602, 0, list);
}

uint32_t CVerdanixConfigClient::ListWorkingDirectories(CTextBufArray& names)
{
    CParamList list;
    Sent s = Send(*this, 603, 0, list);
    names.RemoveAll();
    if (!s.ok)
        return CLIENT_CALLFAILED;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CParamValue* v = list.GetAt(i);
        if (v->GetType() == PARAM_TEXT)
            names.Add(CTextBuf(v->GetText()));
    }
    return s.result;
}

// ---- Facekit ------------------------------------------------------------------

uint32_t CFacekitClient::BrowseForFolder(const char* title, CTextBuf& out)
{
    CParamList list;
    list.SetString(100, title, 0);
    return WithOptionalText(*this, 7100, list, 0, out);
}

uint32_t CFacekitClient::AskThreeButtons(const char* text, uint8_t standardCaptions,
                                         const char* caption1, const char* caption2,
                                         const char* caption3, int32_t focus,
                                         int32_t* checkState, int32_t showCheckBox)
{
    CParamList list;
    list.SetString(100, text, 0);
    list.SetInt(101, showCheckBox, 0);
    list.SetInt(105, focus, 0);
    list.SetByte(400, standardCaptions, 0);
    list.SetString(401, caption1, 0);
    list.SetString(402, caption2, 0);
    list.SetString(403, caption3, 0);
    if (checkState)
        list.SetInt(102, *checkState, 0);
    Sent s = Send(*this, 102, 0, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    const CParamValue* state = list.FindItem(102);
    if (checkState && state && state->GetType() == PARAM_INT)
        *checkState = state->GetIntValue();
    return s.result;
}

// ---- CFacekitProgressClient -------------------------------------------------------

int CFacekitProgressClient::Create(ClientBlock* block, uint8_t closeBox)
{
    if (!m_bConnected && !CreateObject(CLSCTX_INPROC_SERVER))
        return 0;
    CParamList list;
    list.SetInt(APIKEY_CLIENTBLOCK, Address(block), 0);
    list.SetByte(FACEKITPROGRESSKEY_CLOSEBOX, closeBox, 0);
    uint32_t result = Call(APICMD_INIT, BlockParam(), &list);
    if (result != 0 || m_bLastCallFailed) {
        Release();
        return 0;
    }
    return 1;
}

void CFacekitProgressClient::Start(const char* text, int32_t range)
{
    CParamList list;
    list.SetString(FACEKITPROGRESSKEY_LINE1, text, 0);
    list.SetInt(FACEKITPROGRESSKEY_RANGE, range, 0);
    Call(FACEKITPROGRESSCMD_START, 0, &list);
}

uint32_t CFacekitProgressClient::SetPos(int32_t position, const char* text)
{
    CParamList list;
    list.SetString(FACEKITPROGRESSKEY_LINE2, text, 0);
    list.SetInt(FACEKITPROGRESSKEY_POS, position, 0);
    return Call(FACEKITPROGRESSCMD_SETPOS, 0, &list);
}

void CFacekitProgressClient::PushLevel(int32_t width)
{
    CParamList list;
    list.SetInt(FACEKITPROGRESSKEY_WIDTH, width, 0);
    Call(FACEKITPROGRESSCMD_PUSHLEVEL, 0, &list);
}

void CFacekitProgressClient::PopLevel()
{
    CParamList list;
    Call(FACEKITPROGRESSCMD_POPLEVEL, 0, &list);
}

void CFacekitProgressClient::End()
{
    CParamList list;
    Call(FACEKITPROGRESSCMD_END, 0, &list);
}

uint32_t CFacekitSplashClient::Show(uint32_t bitmap, uint32_t icon)
{
    CParamList list;
    list.SetInt(1000, static_cast<int32_t>(bitmap), 0);
    list.SetInt(1001, static_cast<int32_t>(icon), 0);
    return SendCode(*this, 100, 0, list);
}

CTextBuf CSharedLocalizationClient::GetTextById(int32_t id)
{
    CParamList list;
    list.SetInt(0, id, 0);
    CTextBuf out("");
    WithTextResult(*this, 1000, 0, list, 0, out);
    return out;
}

// ---- the other modules' clients of the main program -----------------------------

uint32_t CPhraseboxClient::AskPassword(const char* prompt, int32_t lookupButton, CTextBuf& out)
{
    CParamList list;
    list.SetString(200, prompt, 0);
    list.SetInt(300, lookupButton, 0);
    return WithOptionalText(*this, 200, list, 100, out);
}

uint32_t CPhraseboxClient::AskNewPassword(const char* prompt, int32_t lookupButton, CTextBuf& out)
{
    CParamList list;
    list.SetString(200, prompt, 0);
    list.SetInt(300, lookupButton, 0);
    return WithOptionalText(*this, 300, list, 100, out);
}

uint32_t COptionsdeskClient::Show(const char* text)
{
    CParamList list;
    list.SetString(100, text, 0);
    return SendCode(*this, 100, 0, list);
}

uint32_t CWelcomeClient::Show() { return Plain(*this, 100, BlockParam()); }

uint32_t CWizardClient::Show(CParamList* list)
{
    CParamList local;
    return Call(100, BlockParam(), list ? list : &local);
}

// ---- CKapselClient ---------------------------------------------------------------

uint32_t CKapselClient::SetWorkFolder(const char* folder)
{
    CParamList list;
    list.SetString(400, folder, 0);
    return SendCode(*this, 200, 0, list);
}

namespace {
uint32_t OpenOrSave(CKapselClient& client, uint32_t command, const char* container,
                    const char* password, ProgressSink* progress)
{
    CParamList list;
    list.SetString(100, container, 0);
    list.SetString(200, password, 0);
    list.SetInt(20, Address(progress), 0);
    return SendCode(client, command, 0, list);
}
} // namespace

uint32_t CKapselClient::Open(const char* container, const char* password, ProgressSink* progress)
{
    return OpenOrSave(*this, 210, container, password, progress);
}

uint32_t CKapselClient::Save(const char* container, const char* password, ProgressSink* progress)
{
    return OpenOrSave(*this, 211, container, password, progress);
}

uint32_t CKapselClient::CloseSession(ProgressSink* progress)
{
    CParamList list;
    list.SetInt(20, Address(progress), 0);
    return SendCode(*this, 201, 0, list);
}

uint32_t CKapselClient::SetPassword(const char* password)
{
    CParamList list;
    list.SetString(200, password, 0);
    return SendCode(*this, 400, 0, list);
}

uint32_t CKapselClient::SetPath(const char* path)
{
    CParamList list;
    list.SetString(100, path, 0);
    return SendCode(*this, 401, 0, list);
}

uint32_t CKapselClient::GetPassword(CTextBuf& out)
{
    CParamList list;
    return WithTextResult(*this, 450, 0, list, 200, out);
}

uint32_t CKapselClient::SetContent(const CParamList& content)
{
    CParamList list;
    PutValue(list, 500, content);
    return SendCode(*this, 500, 0, list);
}

uint32_t CKapselClient::GetContent(CParamList& out)
{
    CParamList list;
    Sent s = Send(*this, 501, 0, list);
    const CParamValue* v = list.FindItem(0);
    if (!s.ok || !v || v->GetType() != PARAM_LIST)
        return s.ok && s.result ? s.result : CLIENT_CALLFAILED;
    out.AssignFrom(*v);
    return s.result;
}

uint32_t CKapselClient::Extract(const char* container, const char* password, const char* target,
                                CParamList* out, ProgressSink* progress)
{
    CParamList list;
    list.SetString(100, container, 0);
    list.SetString(200, password, 0);
    list.SetString(300, target, 0);
    list.SetInt(20, Address(progress), 0);
    Sent s = Send(*this, 100, 0, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    if (out) {
        const CParamValue* v = list.FindItem(500);
        if (v && v->GetType() == PARAM_LIST)
            out->AssignFrom(*v);
        else
            out->RemoveAll();
    }
    return s.result;
}

uint32_t CKapselClient::CreateContainer(const char* container, const char* password,
                                        const char* source, int32_t mode, const CParamList* given,
                                        ProgressSink* progress)
{
    CParamList list;
    list.SetString(100, container, 0);
    list.SetString(200, password, 0);
    list.SetString(301, source, 0);
    list.SetInt(350, mode, 0);
    list.SetInt(20, Address(progress), 0);
    if (given)
        PutValue(list, 500, *given);
    return SendCode(*this, 101, 0, list);
}

uint32_t CKapselClient::GetWorkFolder(CTextBuf& out)
{
    CParamList list;
    return WithOptionalText(*this, 310, list, 400, out);
}

uint32_t CKapselClient::IsModified(ProgressSink* progress)
{
    CParamList list;
    list.SetInt(20, Address(progress), 0);
    return Call(301, 0, &list);
}

uint32_t CKapselClient::CheckWorkFolder() { return Plain(*this, 302); }

uint32_t CKapselClient::RenameTest() { return Plain(*this, 303); }

uint32_t CKapselClient::GetPath(CTextBuf& out)
{
    CParamList list;
    return WithOptionalText(*this, 451, list, 100, out);
}

// ---- shredder --------------------------------------------------------------------

uint32_t CShredderClient::ShredFile(const char* path, ProgressSink* progress)
{
    CParamList list;
    list.SetString(100, path, 0);
    list.SetInt(20, Address(progress), 0);
    return SendCode(*this, 100, 0, list);
}

uint32_t CShredderClient::ShredFolder(const char* folder, ProgressSink* progress, uint8_t keepFolder)
{
    CParamList list;
    list.SetString(100, folder, 0);
    list.SetInt(20, Address(progress), 0);
    list.SetByte(200, keepFolder, 0);
    return SendCode(*this, 200, 0, list);
}

uint32_t CShredderUIClient::Show(int32_t value, const char* path)
{
    CParamList list;
    list.SetInt(100, value, 0);
    list.SetString(110, path, 0);
    return SendCode(*this, 100, 0, list);
}

uint32_t CPasswordGenerateUIClient::Generate(CTextBuf& out)
{
    CParamList list;
    return WithOptionalText(*this, 100, list, 0, out);
}

// ---- the main program's window clients --------------------------------------------

uint32_t CVaultbookUIClient::IsWindowOpen() { return Plain(*this, 20); }
uint32_t CVaultbookUIClient::SaveAndClose() { return Plain(*this, 111); }
uint32_t CVaultbookUIClient::Show() { return Plain(*this, 120); }

uint32_t CVaultbookUIClient::GetPath(CTextBuf& out)
{
    CParamList list;
    return WithTextResult(*this, 605, 0, list, 0, out);
}

uint32_t CSafeClient::GetState() { return Plain(*this, SAFECMD_GETSTATE); }
uint32_t CSafeClient::Close() { return Plain(*this, SAFECMD_CLOSE); }
uint32_t CSafeClient::CloseAtShutdown() { return Plain(*this, SAFECMD_CLOSEATSHUTDOWN); }
uint32_t CSafeClient::ToggleOpen() { return Plain(*this, SAFECMD_TOGGLE); }
uint32_t CSafeClient::ShowDrive() { return Plain(*this, SAFECMD_EXPLORE); }
uint32_t CSafeClient::Open() { return Plain(*this, SAFECMD_OPEN); }
uint32_t CSafeClient::IsClosed() { return Plain(*this, SAFECMD_ISCLOSED); }
uint32_t CSafeClient::ChangePassword() { return Plain(*this, SAFECMD_CHANGEPASSWORD); }
uint32_t CSafeClient::Exists() { return Plain(*this, SAFECMD_EXISTS); }

uint32_t CSafeClient::GetPath(CTextBuf& out)
{
    CParamList list;
    return WithOptionalText(*this, SAFECMD_GETPATH, list, SAFEKEY_PATH, out);
}

uint32_t CSafeClient::Move(ClientBlock* block)
{
    CParamList list;
    return SendCode(*this, SAFECMD_MOVE, 0, list, block ? block : &m_block);
}

uint32_t CSafeClient::Backup(ClientBlock* block)
{
    CParamList list;
    return SendCode(*this, SAFECMD_BACKUP, 0, list, block ? block : &m_block);
}

uint32_t CSafeClient::CreateSilent(const char* password)
{
    CParamList list;
    list.SetString(SAFEKEY_PASSWORD, password, 0);
    return SendCode(*this, SAFECMD_CREATESILENT, 0, list);
}

uint32_t CTracewipeClient::RunWithText(const char* text, CParamList* given)
{
    CParamList local;
    CParamList* list = given ? given : &local;
    list->SetString(200, text, 1);
    return Call(200, 0, list);
}

uint32_t CTracewipeClient::Finish() { return Plain(*this, 220); }
uint32_t CTracewipeClient::GetState() { return Plain(*this, 300); }

uint32_t CDeskboltClient::Lock() { return Plain(*this, 100); }
uint32_t CDeskboltClient::GetState() { return Plain(*this, 300); }
uint32_t CDeskboltClient::StartupLock() { return Plain(*this, 600); }

uint32_t CClipboardClient::RunHotKeyAction() { return Plain(*this, 200); }
uint32_t CClipboardClient::IsClipboardEncrypted() { return Plain(*this, 201); }
uint32_t CClipboardClient::IsSelectionRemembered() { return Plain(*this, 205); }

// ---- security services --------------------------------------------------------------

uint32_t CCipherClient::SetKey(uint8_t direction, const char* password, uint8_t algorithm,
                               const CParamValue* iv)
{
    CParamList list;
    list.SetByte(102, direction, 0);
    list.SetString(100, password, 0);
    list.SetByte(101, algorithm, 0);
    if (iv)
        PutValue(list, 110, *iv);
    return SendCode(*this, 100, 0, list);
}

namespace {
uint32_t AlgorithmQuery(CModuleClient& client, uint32_t command, uint8_t algorithm)
{
    CParamList list;
    list.SetByte(101, algorithm, 0);
    return client.Call(command, 0, &list);
}

// Encrypt and decrypt: on 0 the value becomes result key 200.
uint32_t Transform(CModuleClient& client, uint32_t command, CParamValue& value)
{
    CParamList list;
    PutValue(list, 200, value);
    Sent s = Send(client, command, 0, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    if (s.result != 0)
        return s.result;
    CParamValue result;
    if (!TakeValue(list, 200, result))
        return CLIENT_CALLFAILED;
    uint16_t key = value.GetKey();
    value.Swap(result);
    value.SetKey(key);
    return 0;
}
} // namespace

uint32_t CCipherClient::IsAlgorithmSupported(uint8_t algorithm)
{
    return AlgorithmQuery(*this, 101, algorithm);
}

uint32_t CCipherClient::IsAlgorithmAvailable(uint8_t algorithm)
{
    return AlgorithmQuery(*this, 111, algorithm);
}

uint32_t CCipherClient::GetBlockSize(uint8_t algorithm) { return AlgorithmQuery(*this, 120, algorithm); }

uint32_t CCipherClient::Encrypt(CParamValue& value) { return Transform(*this, 200, value); }
uint32_t CCipherClient::Decrypt(CParamValue& value) { return Transform(*this, 201, value); }

uint32_t CHashClient::HashFolder(const char* path, int32_t includeNames, CParamValue& out,
                                 ProgressSink* progress)
{
    CParamList list;
    list.SetString(50, path, 0);
    list.SetInt(20, Address(progress), 0);
    list.SetInt(200, includeNames, 0);
    Sent s = Send(*this, 202, 0, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    CParamValue digest;
    if (!TakeValue(list, 0, digest))
        return s.result != 0 ? s.result : CLIENT_CALLFAILED;
    out.Copy(digest);
    return s.result;
}

uint16_t CPasswordHelperClient::CheckValue(const char* text, const char* suffix)
{
    CParamList list;
    list.SetString(100, text, 0);
    list.SetString(101, suffix, 0);
    return static_cast<uint16_t>(Call(500, 0, &list) & 0xFFFF);
}

uint32_t CEntropiaClient::Reseed(uint8_t mode)
{
    CParamList list;
    list.SetByte(101, mode, 0);
    return SendCode(*this, 100, 0, list);
}

uint32_t CEntropiaClient::GetBytes(CParamValue& out, int32_t count)
{
    CParamList list;
    list.SetInt(100, count, 0);
    Sent s = Send(*this, 101, 0, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    CParamValue bytes;
    if (!TakeValue(list, 0, bytes))
        return s.result != 0 ? s.result : CLIENT_CALLFAILED;
    out.Copy(bytes);
    return s.result;
}

// ---- e-mail and clipboard encryption ----------------------------------------------------

namespace {
uint32_t Seal(CModuleClient& client, uint32_t command, CTextBuf& out, const char* text,
              const char* password)
{
    CParamList list;
    list.SetString(100, text, 0);
    list.SetString(200, password, 0);
    return WithTextResult(client, command, 0, list, 0, out);
}

uint32_t Code(CModuleClient& client, uint32_t command, const CParamValue& value, CParamValue& out)
{
    CParamList list;
    PutValue(list, 50, value);
    Sent s = Send(client, command, 0, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    CParamValue result;
    if (!TakeValue(list, 0, result))
        return s.result != 0 ? s.result : CLIENT_CALLFAILED;
    out.Copy(result);
    return s.result;
}
} // namespace

uint32_t CPostcloakClient::Encrypt(CTextBuf& out, const char* plainText, const char* password)
{
    return Seal(*this, 100, out, plainText, password);
}

uint32_t CPostcloakClient::Decrypt(CTextBuf& out, const char* text, const char* password)
{
    return Seal(*this, 200, out, text, password);
}

uint32_t CPostcloakClient::IsEncrypted(const char* text)
{
    CParamList list;
    list.SetString(100, text, 0);
    return Call(300, 0, &list);
}

uint32_t CMIMEClient::Encode(const CParamValue& value, CParamValue& out)
{
    return Code(*this, 100, value, out);
}

uint32_t CMIMEClient::Decode(const CParamValue& value, CParamValue& out)
{
    return Code(*this, 200, value, out);
}

uint32_t CMIMEClient::EncodeToText(const CParamValue& value, CTextBuf& out)
{
    CParamValue encoded;
    uint32_t rc = Encode(value, encoded);
    if (rc == 0)
        out = encoded.ToText(0);
    return rc;
}

uint32_t CMIMEClient::DecodeText(const char* text, CParamValue& out)
{
    CParamValue blob;
    blob.SetData(text, text ? static_cast<int>(std::strlen(text)) : 0);
    return Decode(blob, out);
}
