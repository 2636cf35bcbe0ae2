/*
 * Turns a method call into one module command: the method fills a local CParamList, sends it
 * through CModuleClient::Call and takes the answer out of that same list. The helpers in the first
 * unnamed namespace decide what the caller sees: they read the client's failure flag straight
 * after the call, then combine it with the module's code and with whether the wanted item is
 * there. Methods that use Call or Plain directly hand back the call's number as it comes, so
 * LastCallFailed has to be asked separately. Sinks, policies, path arrays and the progress
 * window's client block travel as addresses inside integer items, so the caller must keep them
 * alive during the call.
 */
#include "common/clients.h"

#include <cstring>

#include "common/memtools.h"
#include "common/paramfile.h"
#include "common/modulebase.h"
#include "common/protocol/cipher.h"
#include "common/protocol/deskbolt.h"
#include "common/protocol/entropia.h"
#include "common/protocol/explorerbridge.h"
#include "common/protocol/facekit.h"
#include "common/protocol/groundwork.h"
#include "common/protocol/kapsel.h"
#include "common/protocol/optionsdesk.h"
#include "common/protocol/phrasebox.h"
#include "common/protocol/postcloak.h"
#include "common/protocol/safe.h"
#include "common/protocol/shredder.h"
#include "common/protocol/tracewipe.h"
#include "common/protocol/uiconfig.h"
#include "common/protocol/vaultbook.h"
#include "common/protocol/welcome.h"
#include "common/protocol/wizard.h"

namespace {

// An integer item holds 32 bits, which is a whole pointer only in the 32-bit build. An address
// such as 0x80001000 becomes a negative number with the same bits; NULL becomes 0. Ownership stays
// with the caller.
inline int32_t Address(const void* p)
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p));
}

// The last argument is 0 where the list was made for this one command and cannot hold the key yet.
// RunWithText and SetPaths, which may write into a list that already has the key, pass 1 instead.
inline void PutValue(CParamList& list, uint16_t key, const CParamValue& value)
{
    list.SetValue(key, value, 0);
}

// Sends a command with a list and reports whether it got through.
struct Sent {
    // Means something only while ok is true; after a failed call it is no answer of the module.
    uint32_t result;
    bool ok;
};

// The list works in both directions: it carries the arguments out, and after the return the
// callers look for the results in it.
Sent Send(CModuleClient& client, uint32_t command, uint32_t dwParam, CParamList& list)
{
    uint32_t result = client.Call(command, dwParam, &list);
    // The flag describes the client's last call, so it is read here, before anything else can use
    // the client. The result alone could not tell a failure from a module's own code.
    return {result, !client.LastCallFailed()};
}

// A command whose outcome is its result code: CLIENT_CALLFAILED when the
// call did not get through.
uint32_t SendCode(CModuleClient& client, uint32_t command, uint32_t dwParam, CParamList& list)
{
    Sent s = Send(client, command, dwParam, list);
    // A module that itself answers 10 looks the same as a failed call here. A caller that must
    // tell them apart asks LastCallFailed.
    return s.ok ? s.result : CLIENT_CALLFAILED;
}

// The same with key 1 = the given block.
uint32_t SendCode(CModuleClient& client, uint32_t command, uint32_t dwParam, CParamList& list,
                  ClientBlock* block)
{
    // A null block is passed on as it is. CSafeClient puts its own m_block in place of NULL before
    // it comes here; CVaultbookUIClient does not.
    uint32_t result = client.Call(command, dwParam, &list, block);
    return client.LastCallFailed() ? CLIENT_CALLFAILED : result;
}

// The text under key in the results, into out; false when it is not there.
bool TakeText(const CParamList& results, uint16_t key, CTextBuf& out)
{
    // When false is returned, out has not been touched, so a caller can preset its default there.
    const CParamValue* v = results.FindItem(key);
    // An item of another type under the key counts as missing. GetTextById relies on this, because
    // its number goes out under the key the text comes back under.
    if (!v || v->GetType() != PARAM_TEXT)
        return false;
    out = v->GetText();
    return true;
}

bool TakeValue(const CParamList& results, uint16_t key, CParamValue& out)
{
    // Takes an item of whatever type is found; a caller that needs a certain type checks it
    // afterwards.
    const CParamValue* v = results.FindItem(key);
    if (!v)
        return false;
    // The key of out is saved and put back around the copy. A value that sits under key 5 in its
    // owner's list therefore stays under key 5, whatever key the result had.
    uint16_t keep = out.GetKey();
    out.Copy(*v);
    out.SetKey(keep);
    return true;
}

// A command with no items; returns its result code.
uint32_t Plain(CModuleClient& client, uint32_t command, uint32_t dwParam = 0)
{
    CParamList list;
    // Returns the number of Call without turning a failure into CLIENT_CALLFAILED. For state
    // queries that code could be mistaken for an answer: CSafeClient::GetState uses 10 for busy. A
    // caller that needs certainty asks LastCallFailed next, as GetAutostart does.
    return client.Call(command, dwParam, &list);
}

// A command whose text result under key lands in out ("" when the answer has
// none); CLIENT_CALLFAILED (out unchanged) when the call did not get through.
uint32_t WithOptionalText(CModuleClient& client, uint32_t command, CParamList& list, uint16_t key,
                          CTextBuf& out)
{
    // Serves questions where no text is a normal outcome, such as a cancelled dialog.
    // WithTextResult is the stricter form, for results that have to be there.
    Sent s = Send(client, command, 0, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    // The default stands when the answer has no text, so after a cancel out becomes "" instead of
    // keeping an old value, and the module's own code is still returned.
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
    // Taken into a local first, so out changes only once the text is known to be there.
    CTextBuf text;
    // Without a text, a non-zero code is passed on because it gives the module's reason, but 0
    // would look like success. So code 7 without text gives 7, code 0 without text gives 10, and
    // code 7 with a text fills out and still gives 7.
    if (!TakeText(list, key, text))
        return s.result != 0 ? s.result : CLIENT_CALLFAILED;
    out = text;
    return s.result;
}

// The same for a value result: out becomes a copy of the value under key;
// unchanged when the results have none.
uint32_t WithValueResult(CModuleClient& client, uint32_t command, uint32_t dwParam,
                         CParamList& list, uint16_t key, CParamValue& out)
{
    Sent s = Send(client, command, dwParam, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    CParamValue value;
    // Missing values follow the rule of WithTextResult: a non-zero code goes through and 0 becomes
    // CLIENT_CALLFAILED. The type of the value is not looked at here.
    if (!TakeValue(list, key, value))
        return s.result != 0 ? s.result : CLIENT_CALLFAILED;
    out.Copy(value);
    return s.result;
}

} // namespace

// ---- CGroundworkClient ------------------------------------------------------

uint32_t CGroundworkClient::MessageBox(const char* text, const char* dontShowName)
{
    CParamList list;
    list.SetString(GROUNDWORKKEY_TEXT, text, 0);
    list.SetString(GROUNDWORKKEY_DONTSHOWNAME, dontShowName, 0);
    // BlockParam() goes along as the command's number in this class, except in the two folder
    // queries, which pass 0.
    return Call(GROUNDWORKCMD_MESSAGEBOX, BlockParam(), &list);
}

// The answer is the call's own number, so a caller that must tell an answer from a call that did
// not get through reads LastCallFailed next.
uint32_t CGroundworkClient::Question(const char* text, int32_t defaultAnswer,
                                     const char* dontShowName)
{
    CParamList list;
    list.SetString(GROUNDWORKKEY_TEXT, text, 0);
    list.SetString(GROUNDWORKKEY_DONTSHOWNAME, dontShowName, 0);
    list.SetInt(GROUNDWORKKEY_DEFAULTANSWER, defaultAnswer, 0);
    return Call(GROUNDWORKCMD_QUESTION, BlockParam(), &list);
}

uint32_t CGroundworkClient::ChoiceBox(const char* text, int32_t defaultAnswer,
                                      const char* caption1, const char* caption2,
                                      const char* caption3, const char* dontShowName)
{
    CParamList list;
    list.SetString(GROUNDWORKKEY_TEXT, text, 0);
    list.SetInt(GROUNDWORKKEY_DEFAULTANSWER, defaultAnswer, 0);
    // A constant that no argument feeds; it keeps its place in the fixed order of the items.
    list.SetByte(GROUNDWORKKEY_UNUSED, 0, 0);
    list.SetString(GROUNDWORKKEY_CAPTION1, caption1, 0);
    list.SetString(GROUNDWORKKEY_CAPTION2, caption2, 0);
    list.SetString(GROUNDWORKKEY_CAPTION3, caption3, 0);
    list.SetString(GROUNDWORKKEY_DONTSHOWNAME, dontShowName, 0);
    return Call(GROUNDWORKCMD_CUSTOMBUTTONS, BlockParam(), &list);
}

uint32_t CGroundworkClient::ShowMessage(const char* text, int32_t code)
{
    CParamList list;
    list.SetString(GROUNDWORKKEY_TEXT, text, 0);
    list.SetInt(GROUNDWORKKEY_CODE, code, 0);
    return Call(GROUNDWORKCMD_MESSAGE, BlockParam(), &list);
}

// The text goes under GROUNDWORKKEY_ERRORTEXT, not under the GROUNDWORKKEY_TEXT that ShowMessage
// uses, while the code shares its key with ShowMessage. The two commands are therefore not
// interchangeable with the same list.
uint32_t CGroundworkClient::ReportError(const char* text, uint8_t errorClass, int32_t code)
{
    CParamList list;
    list.SetString(GROUNDWORKKEY_ERRORTEXT, text, 0);
    list.SetByte(GROUNDWORKKEY_ERRORCLASS, errorClass, 0);
    list.SetInt(GROUNDWORKKEY_CODE, code, 0);
    return Call(GROUNDWORKCMD_ERRORREPORT, BlockParam(), &list);
}

// The answer of these three is the call's number itself, not an item of the list. It has the
// 32-bit form in which CFacekitSplashClient::Show takes its bitmap and icon.
uint32_t CGroundworkClient::GetIcon() { return Plain(*this, GROUNDWORKCMD_GETICON, BlockParam()); }
uint32_t CGroundworkClient::GetWindowBitmap() { return Plain(*this, GROUNDWORKCMD_GETWINDOWBITMAP, BlockParam()); }
uint32_t CGroundworkClient::GetSplashBitmap() { return Plain(*this, GROUNDWORKCMD_GETSPLASHBITMAP, BlockParam()); }

uint32_t CGroundworkClient::ShowHelp(const char* topic, const char* moduleName)
{
    CParamList list;
    // The topic travels under the general text key; there is no key of its own for it.
    list.SetString(GROUNDWORKKEY_TEXT, topic, 0);
    list.SetString(GROUNDWORKKEY_MODULENAME, moduleName, 0);
    return Call(GROUNDWORKCMD_SHOWHELP, BlockParam(), &list);
}

uint32_t CGroundworkClient::ShowAbout() { return Plain(*this, GROUNDWORKCMD_ABOUT, BlockParam()); }
uint32_t CGroundworkClient::OpenUpdatePage() { return Plain(*this, GROUNDWORKCMD_ONLINEUPDATE, BlockParam()); }

uint32_t CGroundworkClient::UpdateReminder(uint8_t force)
{
    CParamList list;
    list.SetByte(GROUNDWORKKEY_FORCE, force, 0);
    return Call(GROUNDWORKCMD_UPDATEREMINDER, BlockParam(), &list);
}

uint32_t CGroundworkClient::GetDataFolder(CTextBuf& out)
{
    CParamList list;
    // When this returns 0 a path has been stored in out, because an answer of 0 without a text is
    // turned into CLIENT_CALLFAILED.
    return WithTextResult(*this, GROUNDWORKCMD_GETDATAFOLDER, 0, list, GROUNDWORKKEY_RESULT, out);
}

uint32_t CGroundworkClient::GetTempFolder(CTextBuf& out)
{
    CParamList list;
    return WithTextResult(*this, GROUNDWORKCMD_GETTEMPFOLDER, 0, list, GROUNDWORKKEY_RESULT, out);
}

uint32_t CGroundworkClient::MailSupport() { return Plain(*this, GROUNDWORKCMD_SENDMAIL, BlockParam()); }

uint32_t CGroundworkClient::StartProgram(const char* programName, const char* commandLine)
{
    CParamList list;
    list.SetString(GROUNDWORKKEY_PROGRAM, programName, 0);
    list.SetString(GROUNDWORKKEY_COMMANDLINE, commandLine, 0);
    // Uses SendCode, unlike the message shortcuts above, so a start that did not get through comes
    // back as CLIENT_CALLFAILED.
    return SendCode(*this, GROUNDWORKCMD_RUNMODULE, BlockParam(), list);
}

// ---- CVerdanixConfigClient ----------------------------------------------------

namespace {
// Section, name and root together address one stored value; reading, writing, deleting and the
// existence test all build them here, so they cannot differ between those commands.
void PutValueAddress(CParamList& list, const char* section, const char* name, uint32_t root)
{
    list.SetString(VERDANIXCONFIGKEY_SECTION, section, 0);
    list.SetString(VERDANIXCONFIGKEY_NAME, name, 0);
    // The cast keeps the bits: CONFIG_ROOT_MACHINE, 0x80000002, travels as -2147483646 and gives
    // the same root key when it is cast back to unsigned.
    list.SetInt(VERDANIXCONFIGKEY_ROOT, static_cast<int32_t>(root), 0);
}
} // namespace

// The outcome is dropped; a caller that needs to know whether the command got through can still
// ask LastCallFailed.
void CVerdanixConfigClient::DeleteValue(const char* section, const char* name, uint32_t root)
{
    CParamList list;
    PutValueAddress(list, section, name, root);
    Call(VERDANIXCONFIGCMD_DELETEVALUE, 0, &list);
}

uint32_t CVerdanixConfigClient::GetValue(const char* section, const char* name, uint32_t root,
                                         CParamValue& out)
{
    CParamList list;
    PutValueAddress(list, section, name, root);
    Sent s = Send(*this, VERDANIXCONFIGCMD_READ, 0, list);
    // Stricter than WithValueResult: when the value is missing the answer is CLIENT_CALLFAILED,
    // even if the module gave a non-zero code of its own. When a value is there, out takes it and
    // the module's code is returned, zero or not.
    if (!s.ok || !TakeValue(list, VERDANIXCONFIGKEY_VALUE, out))
        return CLIENT_CALLFAILED;
    return s.result;
}

uint32_t CVerdanixConfigClient::SetValue(const char* section, const char* name, uint32_t root,
                                         const CParamValue& value)
{
    CParamList list;
    PutValueAddress(list, section, name, root);
    PutValue(list, VERDANIXCONFIGKEY_VALUE, value);
    return SendCode(*this, VERDANIXCONFIGCMD_WRITE, 0, list);
}

CTextBuf CVerdanixConfigClient::GetString(const char* section, const char* name, uint32_t root)
{
    CParamValue v;
    // The code is ignored on purpose of the return type: v stays as constructed when nothing was
    // read, and the type test below then picks the default. A failed call, a missing value and a
    // stored number all give "".
    GetValue(section, name, root, v);
    return CTextBuf(v.GetType() == PARAM_TEXT ? v.GetText() : "");
}

int32_t CVerdanixConfigClient::GetInt(const char* section, const char* name, uint32_t root)
{
    CParamValue v;
    GetValue(section, name, root, v);
    // Nothing is converted: a number stored as text reads as 0. A missing value and a stored 0
    // look the same, so a caller that must tell them apart uses ValueExists or GetValue.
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

// SetValue for callers that do not act on the outcome. The argument order differs from SetValue:
// here the root comes last.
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
    // Must use the same section and root as SetDontShow, or stored answers would not be found
    // again. A dialog with no stored answer reads as 0.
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
    Sent s = Send(*this, VERDANIXCONFIGCMD_EXISTS, 0, list);
    // Only an answer of exactly 1 counts as present. Another number or a failed call gives 0, so 0
    // does not prove that the value is missing.
    return s.ok && s.result == 1 ? 1 : 0;
}

// A non-zero number under the user's root switches this on. GetInt turns a missing value, a text
// or a failed call into 0, so those read as off.
int CVerdanixConfigClient::IsDebugMode() { return GetInt("", "Debug") != 0; }

int CVerdanixConfigClient::IsWelcomeInitComplete() { return GetInt("", "WelcomeInitComplete") != 0; }

CTextBuf CVerdanixConfigClient::GetLanguage()
{
    // Read from the machine root, while the two flags above come from the user's root. The result
    // is "" when there is no text value.
    return GetString("", "Language", CONFIG_ROOT_MACHINE);
}

uint32_t CVerdanixConfigClient::SetAutostart(uint8_t on)
{
    CParamList list;
    list.SetByte(VERDANIXCONFIGKEY_AUTOSTART, on, 0);
    return SendCode(*this, VERDANIXCONFIGCMD_SETAUTOSTART, 0, list);
}

int CVerdanixConfigClient::GetAutostart()
{
    // The order matters: Plain has to run first, so that LastCallFailed speaks about this call and
    // not about an earlier one. The && guarantees it from left to right.
    return Plain(*this, VERDANIXCONFIGCMD_GETAUTOSTART) == 1 && !LastCallFailed() ? 1 : 0;
}

uint32_t CVerdanixConfigClient::ResetDontShow()
{
    CParamList list;
    return SendCode(*this, VERDANIXCONFIGCMD_RESETDONTSHOW, 0, list);
}

CTextBuf CVerdanixConfigClient::GetWorkingDirectory(const char* name)
{
    CParamList list;
    list.SetString(VERDANIXCONFIGKEY_NAME, name, 0);
    // Preset because WithTextResult leaves out alone when no text arrives; its code is dropped, so
    // "" stands for both a missing folder and a failed call.
    CTextBuf out("");
    WithTextResult(*this, VERDANIXCONFIGCMD_GETWORKDIR, 0, list, VERDANIXCONFIGKEY_RESULT, out);
    return out;
}

uint32_t CVerdanixConfigClient::RemoveWorkingDirectory(const char* name)
{
    CParamList list;
    list.SetString(VERDANIXCONFIGKEY_NAME, name, 0);
    return SendCode(*this, VERDANIXCONFIGCMD_REMOVEWORKDIR, 0, list);
}

uint32_t CVerdanixConfigClient::ListWorkingDirectories(CTextBufArray& names)
{
    CParamList list;
    // Sent without items, because the loop below accepts the list's text items without looking at
    // their keys; an argument left in the list would turn up as a name.
    Sent s = Send(*this, VERDANIXCONFIGCMD_LISTWORKDIRS, 0, list);
    // Emptied before the failure test, so a failed call leaves no old names that could pass for a
    // fresh answer.
    names.RemoveAll();
    if (!s.ok)
        return CLIENT_CALLFAILED;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CParamValue* v = list.GetAt(i);
        // Items of other types are skipped, so a position in names need not match the position in
        // the answer. Order and duplicates are kept as delivered.
        if (v->GetType() == PARAM_TEXT)
            names.Add(CTextBuf(v->GetText()));
    }
    return s.result;
}

// ---- Facekit ------------------------------------------------------------------

uint32_t CFacekitClient::BrowseForFolder(const char* title, CTextBuf& out)
{
    CParamList list;
    list.SetString(FACEKITKEY_TEXT, title, 0);
    // A cancelled choice clears out, while a failed call leaves it as it was, so the caller looks
    // at the code before using the folder.
    return WithOptionalText(*this, FACEKITCMD_BROWSEFOLDER, list, FACEKITKEY_RESULT, out);
}

uint32_t CFacekitClient::AskThreeButtons(const char* text, uint8_t standardCaptions,
                                         const char* caption1, const char* caption2,
                                         const char* caption3, int32_t focus,
                                         int32_t* checkState, int32_t showCheckBox)
{
    CParamList list;
    list.SetString(FACEKITKEY_TEXT, text, 0);
    list.SetInt(FACEKITKEY_SHOWCHECK, showCheckBox, 0);
    list.SetInt(FACEKITKEY_FOCUS, focus, 0);
    list.SetByte(FACEKITKEY_STANDARDCAPTIONS, standardCaptions, 0);
    list.SetString(FACEKITKEY_CAPTION1, caption1, 0);
    list.SetString(FACEKITKEY_CAPTION2, caption2, 0);
    list.SetString(FACEKITKEY_CAPTION3, caption3, 0);
    // Without a place to store the state, no start state is sent either; showCheckBox alone goes
    // out as its own item.
    if (checkState)
        list.SetInt(FACEKITKEY_CHECKSTATE, *checkState, 0);
    Sent s = Send(*this, FACEKITCMD_QUESTION3, 0, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    // The final state comes back under the same key as the start state. With *checkState at 1 on
    // entry and an answer item of 0, the caller ends up with 0. If the item is missing or is no
    // number, the caller's variable keeps its value.
    const CParamValue* state = list.FindItem(FACEKITKEY_CHECKSTATE);
    if (checkState && state && state->GetType() == PARAM_INT)
        *checkState = state->GetIntValue();
    return s.result;
}

// ---- CFacekitProgressClient -------------------------------------------------------

int CFacekitProgressClient::Create(ClientBlock* block, uint8_t closeBox)
{
    // An object that is already connected is used again and receives the initialisation once more.
    // It is created in-process, which the integer item with the block's address below needs: an
    // address means something only inside the same process.
    if (!m_bConnected && !CreateObject(CLSCTX_INPROC_SERVER))
        return 0;
    CParamList list;
    list.SetInt(APIKEY_CLIENTBLOCK, Address(block), 0);
    list.SetByte(FACEKITPROGRESSKEY_CLOSEBOX, closeBox, 0);
    uint32_t result = Call(APICMD_INIT, BlockParam(), &list);
    // A refusal by the object and a call that did not get through are treated alike. The object is
    // released either way, so no connected but uninitialised object is left for Start or SetPos.
    if (result != 0 || m_bLastCallFailed) {
        Release();
        return 0;
    }
    return 1;
}

void CFacekitProgressClient::Start(const char* text, int32_t range)
{
    CParamList list;
    // The first line is set here and the second with each SetPos; the two texts have separate
    // keys.
    list.SetString(FACEKITPROGRESSKEY_LINE1, text, 0);
    list.SetInt(FACEKITPROGRESSKEY_RANGE, range, 0);
    Call(FACEKITPROGRESSCMD_START, 0, &list);
}

uint32_t CFacekitProgressClient::SetPos(int32_t position, const char* text)
{
    CParamList list;
    list.SetString(FACEKITPROGRESSKEY_LINE2, text, 0);
    list.SetInt(FACEKITPROGRESSKEY_POS, position, 0);
    // The raw number is returned so that the answer 40 for Cancel reaches the caller. It is
    // reported once per Cancel, so the caller has to act on it or remember it at that moment.
    return Call(FACEKITPROGRESSCMD_SETPOS, 0, &list);
}

// The client keeps no count of levels, so the caller must match each PushLevel with a PopLevel
// itself, also on its error paths.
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

// Ends the display but does not release the object; the client stays connected until Release.
void CFacekitProgressClient::End()
{
    CParamList list;
    Call(FACEKITPROGRESSCMD_END, 0, &list);
}

uint32_t CFacekitSplashClient::Show(uint32_t bitmap, uint32_t icon)
{
    CParamList list;
    // The handles keep their bits through the cast to a signed number, as roots and addresses do.
    list.SetInt(FACEKITSPLASHKEY_BITMAP, static_cast<int32_t>(bitmap), 0);
    list.SetInt(FACEKITSPLASHKEY_ICON, static_cast<int32_t>(icon), 0);
    return SendCode(*this, FACEKITSPLASHCMD_SHOW, 0, list);
}

CTextBuf CSharedLocalizationClient::GetTextById(int32_t id)
{
    CParamList list;
    // The number goes out under the same key as the text comes back. If the number were still
    // there after the call, its type would keep it from being taken for a text, and the result
    // would be "".
    list.SetInt(SHAREDLOCALIZATIONKEY_TEXT, id, 0);
    CTextBuf out("");
    WithTextResult(*this, SHAREDLOCALIZATIONCMD_GETSTRINGS, 0, list, SHAREDLOCALIZATIONKEY_TEXT, out);
    return out;
}

// ---- the other modules' clients of the main program -----------------------------

uint32_t CPhraseboxClient::AskPassword(const char* prompt, int32_t lookupButton, CTextBuf& out)
{
    CParamList list;
    list.SetString(PHRASEBOXKEY_PROMPT, prompt, 0);
    list.SetInt(PHRASEBOXKEY_LOOKUP, lookupButton, 0);
    // A cancelled prompt sets out to "", but a failed call leaves the earlier content, so out may
    // be used only after the code has been looked at.
    return WithOptionalText(*this, PHRASEBOXCMD_ASKPASSWORD, list, PHRASEBOXKEY_PASSWORD, out);
}

uint32_t CPhraseboxClient::AskNewPassword(const char* prompt, int32_t lookupButton, CTextBuf& out)
{
    CParamList list;
    // Sends the same items as AskPassword; the command alone makes it the prompt for a new
    // password.
    list.SetString(PHRASEBOXKEY_PROMPT, prompt, 0);
    list.SetInt(PHRASEBOXKEY_LOOKUP, lookupButton, 0);
    return WithOptionalText(*this, PHRASEBOXCMD_NEWPASSWORD, list, PHRASEBOXKEY_PASSWORD, out);
}

uint32_t COptionsdeskClient::Show(const char* text)
{
    CParamList list;
    list.SetString(OPTIONSDESKKEY_TEXT, text, 0);
    return SendCode(*this, OPTIONSDESKCMD_SHOW, 0, list);
}

CConfigPropertyPage* CUIConfigClient::GetPage()
{
    CParamList list;
    Sent s = Send(*this, UICONFIGCMD_GETPAGE, 0, list);
    // The page's address is the result number itself, which fits because pointers have 32 bits in
    // this build. The number of a failed call must not be cast, hence the test; an answer of 0
    // becomes NULL. The page stays the provider's and must not be deleted by the caller.
    return s.ok ? reinterpret_cast<CConfigPropertyPage*>(static_cast<uintptr_t>(s.result)) : nullptr;
}

uint32_t CUIConfigClient::Load()
{
    CParamList list;
    return SendCode(*this, UICONFIGCMD_LOAD, 0, list);
}

uint32_t CUIConfigClient::Apply()
{
    CParamList list;
    return SendCode(*this, UICONFIGCMD_APPLY, 0, list);
}

uint32_t CWelcomeClient::Show() { return Plain(*this, WELCOMECMD_RUN, BlockParam()); }

uint32_t CWizardClient::Show(CParamList* list)
{
    CParamList local;
    // When the caller gives a list, the answers land in it, since the same list carries arguments
    // and results. Without one, a local list takes its place and its content is dropped.
    return Call(WIZARDCMD_SHOW, BlockParam(), list ? list : &local);
}

uint32_t CWizardClient::ShowWith(int32_t mode, const CTextBufArray* paths)
{
    CParamList list;
    list.SetInt(WIZARDKEY_MODE, mode, 0);
    // The array's address is sent, not its texts, so it must stay alive and unchanged until the
    // call returns. NULL arrives as 0.
    list.SetInt(WIZARDKEY_PATHS, Address(paths), 0);
    return SendCode(*this, WIZARDCMD_SHOWWITH, 0, list);
}

// ---- CKapselClient ---------------------------------------------------------------

uint32_t CKapselClient::SetWorkFolder(const char* folder)
{
    CParamList list;
    list.SetString(KAPSELKEY_WORKFOLDER, folder, 0);
    return SendCode(*this, KAPSELCMD_SETWORKFOLDER, 0, list);
}

namespace {
// Open and Save differ only in the command, so both send path, password and sink in this one
// order.
uint32_t OpenOrSave(CKapselClient& client, uint32_t command, const char* container,
                    const char* password, ProgressSink* progress)
{
    CParamList list;
    list.SetString(KAPSELKEY_PATH, container, 0);
    list.SetString(KAPSELKEY_PASSWORD, password, 0);
    // The sink goes by address and stays the caller's; NULL is sent as 0, so the item is present
    // either way.
    list.SetInt(KAPSELKEY_PROGRESS, Address(progress), 0);
    return SendCode(client, command, 0, list);
}
} // namespace

uint32_t CKapselClient::Open(const char* container, const char* password, ProgressSink* progress)
{
    return OpenOrSave(*this, KAPSELCMD_OPEN, container, password, progress);
}

uint32_t CKapselClient::Save(const char* container, const char* password, ProgressSink* progress)
{
    return OpenOrSave(*this, KAPSELCMD_SAVE, container, password, progress);
}

uint32_t CKapselClient::CloseSession(ProgressSink* progress)
{
    CParamList list;
    list.SetInt(KAPSELKEY_PROGRESS, Address(progress), 0);
    return SendCode(*this, KAPSELCMD_CLOSESESSION, 0, list);
}

uint32_t CKapselClient::SetPassword(const char* password)
{
    CParamList list;
    list.SetString(KAPSELKEY_PASSWORD, password, 0);
    return SendCode(*this, KAPSELCMD_SETPASSWORD, 0, list);
}

uint32_t CKapselClient::SetPath(const char* path)
{
    CParamList list;
    list.SetString(KAPSELKEY_PATH, path, 0);
    return SendCode(*this, KAPSELCMD_SETPATH, 0, list);
}

uint32_t CKapselClient::GetPassword(CTextBuf& out)
{
    CParamList list;
    // A missing password is not a normal answer here: code 0 without a text becomes
    // CLIENT_CALLFAILED and out keeps its content.
    return WithTextResult(*this, KAPSELCMD_GETPASSWORD, 0, list, KAPSELKEY_PASSWORD, out);
}

uint32_t CKapselClient::SetContent(const CParamList& content)
{
    CParamList list;
    // A list is itself a value, so the whole content goes in as one nested item and its own keys
    // cannot collide with those of the command.
    PutValue(list, KAPSELKEY_CONTENT, content);
    return SendCode(*this, KAPSELCMD_SETCONTENT, 0, list);
}

uint32_t CKapselClient::GetContent(CParamList& out)
{
    CParamList list;
    Sent s = Send(*this, KAPSELCMD_GETCONTENT, 0, list);
    const CParamValue* v = list.FindItem(KAPSELKEY_RESULT);
    // Three cases share this exit: a failed call gives 10, a non-zero code is passed on, and 0
    // without a list gives 10 as well. In all of them out is left as it was.
    if (!s.ok || !v || v->GetType() != PARAM_LIST)
        return s.ok && s.result ? s.result : CLIENT_CALLFAILED;
    out.AssignFrom(*v);
    return s.result;
}

uint32_t CKapselClient::Extract(const char* container, const char* password, const char* target,
                                CParamList* out, ProgressSink* progress)
{
    CParamList list;
    list.SetString(KAPSELKEY_PATH, container, 0);
    list.SetString(KAPSELKEY_PASSWORD, password, 0);
    list.SetString(KAPSELKEY_TARGET, target, 0);
    list.SetInt(KAPSELKEY_PROGRESS, Address(progress), 0);
    Sent s = Send(*this, KAPSELCMD_EXTRACT, 0, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    // The content is optional here, unlike in GetContent: an answer without a list empties out, so
    // entries from an earlier call do not survive, and the module's code is returned unchanged. A
    // caller that does not want the content passes NULL.
    if (out) {
        const CParamValue* v = list.FindItem(KAPSELKEY_CONTENT);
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
    list.SetString(KAPSELKEY_PATH, container, 0);
    list.SetString(KAPSELKEY_PASSWORD, password, 0);
    list.SetString(KAPSELKEY_SOURCE, source, 0);
    list.SetInt(KAPSELKEY_MODE, mode, 0);
    list.SetInt(KAPSELKEY_PROGRESS, Address(progress), 0);
    // Without a list the item is left out altogether, so the module can tell no list from an empty
    // one.
    if (given)
        PutValue(list, KAPSELKEY_CONTENT, *given);
    return SendCode(*this, KAPSELCMD_CREATE, 0, list);
}

uint32_t CKapselClient::GetWorkFolder(CTextBuf& out)
{
    CParamList list;
    // Having no folder is a normal answer here: out becomes "" and the module's code is returned,
    // where GetPassword would report CLIENT_CALLFAILED.
    return WithOptionalText(*this, KAPSELCMD_GETWORKFOLDER, list, KAPSELKEY_WORKFOLDER, out);
}

uint32_t CKapselClient::IsModified(ProgressSink* progress)
{
    CParamList list;
    list.SetInt(KAPSELKEY_PROGRESS, Address(progress), 0);
    // The number is the answer to a question, so it is returned raw; LastCallFailed tells whether
    // it is an answer at all.
    return Call(KAPSELCMD_ISMODIFIED, 0, &list);
}

uint32_t CKapselClient::CheckWorkFolder() { return Plain(*this, KAPSELCMD_CHECKWORKFOLDER); }

uint32_t CKapselClient::RenameTest() { return Plain(*this, KAPSELCMD_RENAMETEST); }

uint32_t CKapselClient::GetPath(CTextBuf& out)
{
    CParamList list;
    return WithOptionalText(*this, KAPSELCMD_GETPATH, list, KAPSELKEY_PATH, out);
}

// ---- shredder --------------------------------------------------------------------

uint32_t CShredderClient::ShredFile(const char* path, ProgressSink* progress)
{
    // The same path and sink keys serve ShredFolder, so the command decides whether the path is
    // treated as a file or a folder.
    CParamList list;
    list.SetString(SHREDDERKEY_PATH, path, 0);
    list.SetInt(SHREDDERKEY_PROGRESS, Address(progress), 0);
    return SendCode(*this, SHREDDERCMD_SHREDFILE, 0, list);
}

uint32_t CShredderClient::ShredFolder(const char* folder, ProgressSink* progress, uint8_t keepFolder)
{
    CParamList list;
    list.SetString(SHREDDERKEY_PATH, folder, 0);
    list.SetInt(SHREDDERKEY_PROGRESS, Address(progress), 0);
    list.SetByte(SHREDDERKEY_KEEPFOLDER, keepFolder, 0);
    return SendCode(*this, SHREDDERCMD_SHREDFOLDER, 0, list);
}

uint32_t CShredderUIClient::Show(int32_t value, const char* path)
{
    CParamList list;
    // The number travels under SHREDDERUIKEY_PATHS and the text under SHREDDERUIKEY_MODULENAME;
    // the keys, not the parameter names, are what the window object sees.
    list.SetInt(SHREDDERUIKEY_PATHS, value, 0);
    list.SetString(SHREDDERUIKEY_MODULENAME, path, 0);
    return SendCode(*this, SHREDDERUICMD_SHOW, 0, list);
}

uint32_t CPasswordGenerateUIClient::Generate(CTextBuf& out)
{
    CParamList list;
    return WithOptionalText(*this, PASSWORDGENERATEUICMD_RUN, list, PASSWORDGENERATEUIKEY_PASSWORD,
                            out);
}

// ---- the main program's window clients --------------------------------------------

uint32_t CVaultbookUIClient::IsWindowOpen() { return Plain(*this, VAULTBOOKUICMD_ISCREATED); }
uint32_t CVaultbookUIClient::SaveAndClose() { return Plain(*this, VAULTBOOKUICMD_CLOSE); }
uint32_t CVaultbookUIClient::Show() { return Plain(*this, VAULTBOOKUICMD_SHOW); }

uint32_t CVaultbookUIClient::GetPath(CTextBuf& out)
{
    CParamList list;
    // A path is required: success without one is reported as CLIENT_CALLFAILED, in contrast to
    // CSafeClient::GetPath, which gives "".
    return WithTextResult(*this, VAULTBOOKUICMD_GETPATH, 0, list, VAULTBOOKUIKEY_PATH, out);
}

uint32_t CVaultbookUIClient::ChangePassword(ClientBlock* block)
{
    CParamList list;
    // The block goes with the call as a separate argument, not as an item that this method puts
    // into the list.
    return SendCode(*this, VAULTBOOKUICMD_CHANGEPASSWORD, 0, list, block);
}

uint32_t CVaultbookUIClient::Move(ClientBlock* block)
{
    CParamList list;
    return SendCode(*this, VAULTBOOKUICMD_MOVE, 0, list, block);
}

uint32_t CVaultbookUIClient::Backup(ClientBlock* block)
{
    CParamList list;
    return SendCode(*this, VAULTBOOKUICMD_BACKUP, 0, list, block);
}

// ---- the password database ---------------------------------------------------------

namespace {
// A command with no items of its own; the block, when given, is the call's.
uint32_t WithBlock(CModuleClient& client, uint32_t command, ClientBlock* block)
{
    // Does the same as SendCode with a block, but also supplies the empty list. A null block goes
    // to Call as it is.
    CParamList list;
    uint32_t result = client.Call(command, 0, &list, block);
    return client.LastCallFailed() ? CLIENT_CALLFAILED : result;
}
} // namespace

uint32_t CVaultbookClient::Open() { return WithBlock(*this, VAULTBOOKCMD_OPEN, nullptr); }

uint32_t CVaultbookClient::ChangePassword(ClientBlock* block)
{
    return WithBlock(*this, VAULTBOOKCMD_CHANGEPASSWORD, block);
}

// Goes through WithBlock, so a failed call reads as 10 here, while the state queries built on
// Plain return the raw number.
uint32_t CVaultbookClient::GetState() { return WithBlock(*this, VAULTBOOKCMD_GETSTATE, nullptr); }
uint32_t CVaultbookClient::Close() { return WithBlock(*this, VAULTBOOKCMD_CLOSE, nullptr); }

uint32_t CVaultbookClient::WriteEntries(const CParamList& database)
{
    CParamList list;
    // The database travels as one nested list under a single key, the form in which ReadEntries
    // takes it back.
    PutValue(list, VAULTBOOKKEY_DATABASE, database);
    return SendCode(*this, VAULTBOOKCMD_WRITEENTRIES, 0, list);
}

uint32_t CVaultbookClient::ReadEntries(CParamTable& out)
{
    // Done before the call, so that a failure leaves an initialised table and not the entries of
    // an earlier read.
    out.Init();
    CParamList list;
    Sent s = Send(*this, VAULTBOOKCMD_READENTRIES, 0, list);
    const CParamValue* v = list.FindItem(VAULTBOOKKEY_DATABASE);
    // Follows GetContent of CKapselClient: a failed call, or success without a list, gives 10, and
    // a non-zero code is passed on.
    if (!s.ok || !v || v->GetType() != PARAM_LIST)
        return s.ok && s.result ? s.result : CLIENT_CALLFAILED;
    out.AssignFrom(*v);
    // The list taken over sat under VAULTBOOKKEY_DATABASE in the answer; the table stands on its
    // own, so its key is set to 0 whatever the assignment brought along.
    out.SetKey(0);
    return s.result;
}

uint32_t CVaultbookClient::GetPath(CTextBuf& out)
{
    CParamList list;
    return WithTextResult(*this, VAULTBOOKCMD_GETPATH, 0, list, VAULTBOOKKEY_PATH, out);
}

uint32_t CVaultbookClient::Move(ClientBlock* block) { return WithBlock(*this, VAULTBOOKCMD_MOVE, block); }

uint32_t CVaultbookClient::Backup(ClientBlock* block)
{
    return WithBlock(*this, VAULTBOOKCMD_BACKUP, block);
}

// These commands return the raw number of the call. For GetState this means that a 10 is not
// produced by this client as a failure mark.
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
    // No container is a normal state, so out becomes "" and the module's code is kept.
    return WithOptionalText(*this, SAFECMD_GETPATH, list, SAFEKEY_PATH, out);
}

uint32_t CSafeClient::Move(ClientBlock* block)
{
    CParamList list;
    // Without a block from the caller the client's own one is used, so the command goes out with a
    // block either way.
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
    // Replaces an entry the caller's list may already have, hence the 1. The caller's list is
    // changed by this and also receives the results of the call.
    list->SetString(TRACEWIPEKEY_MODULENAME, text, 1);
    return Call(TRACEWIPECMD_RUN, 0, list);
}

uint32_t CTracewipeClient::Finish() { return Plain(*this, TRACEWIPECMD_SHUTDOWNCLEANUP); }
uint32_t CTracewipeClient::GetState() { return Plain(*this, TRACEWIPECMD_GETSTATE); }

uint32_t CDeskboltClient::Lock() { return Plain(*this, DESKBOLTCMD_LOCK); }
uint32_t CDeskboltClient::GetState() { return Plain(*this, DESKBOLTCMD_ISLOCKED); }
uint32_t CDeskboltClient::StartupLock() { return Plain(*this, DESKBOLTCMD_STARTUP); }
uint32_t CDeskboltClient::ChangePassword() { return Plain(*this, DESKBOLTCMD_SETPASSWORD); }

uint32_t CClipboardClient::RunHotKeyAction() { return Plain(*this, CLIPBOARDCMD_ACTION); }
uint32_t CClipboardClient::IsClipboardEncrypted() { return Plain(*this, CLIPBOARDCMD_ISENCRYPTED); }
uint32_t CClipboardClient::IsSelectionRemembered() { return Plain(*this, CLIPBOARDCMD_HASSELECTIONCHOICE); }

// ---- security services --------------------------------------------------------------

uint32_t CCipherClient::SetKey(uint8_t direction, const char* password, uint8_t algorithm,
                               const CParamValue* iv)
{
    CParamList list;
    list.SetByte(CIPHERKEY_DIRECTION, direction, 0);
    list.SetString(CIPHERKEY_PASSWORD, password, 0);
    list.SetByte(CIPHERKEY_ALGORITHM, algorithm, 0);
    // With no vector the item is missing, not empty, so the cipher object can tell the two apart.
    if (iv)
        PutValue(list, CIPHERKEY_VECTOR, *iv);
    return SendCode(*this, CIPHERCMD_SETKEY, 0, list);
}

namespace {
// The three algorithm questions differ only in the command. The raw number is returned; for a
// block size, CLIENT_CALLFAILED would read as a size of 10 bytes.
uint32_t AlgorithmQuery(CModuleClient& client, uint32_t command, uint8_t algorithm)
{
    CParamList list;
    list.SetByte(CIPHERKEY_ALGORITHM, algorithm, 0);
    return client.Call(command, 0, &list);
}

// Encrypt and decrypt: on 0 the value becomes the result's data.
uint32_t Transform(CModuleClient& client, uint32_t command, CParamValue& value)
{
    CParamList list;
    // Only the data is sent, with no key or direction, so SetKey must have been called on the same
    // client before.
    PutValue(list, CIPHERKEY_DATA, value);
    Sent s = Send(client, command, 0, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    // A non-zero code ends here even if the answer holds data, so the value keeps its content
    // unless 0 is returned.
    if (s.result != 0)
        return s.result;
    CParamValue result;
    if (!TakeValue(list, CIPHERKEY_DATA, result))
        return CLIENT_CALLFAILED;
    // The swap hands over the result without another copy, but the value may belong to a list, so
    // its own key is saved before and set again after.
    uint16_t key = value.GetKey();
    value.Swap(result);
    value.SetKey(key);
    return 0;
}
} // namespace

uint32_t CCipherClient::IsAlgorithmSupported(uint8_t algorithm)
{
    return AlgorithmQuery(*this, CIPHERCMD_ISSUPPORTED, algorithm);
}

uint32_t CCipherClient::IsAlgorithmAvailable(uint8_t algorithm)
{
    return AlgorithmQuery(*this, CIPHERCMD_ISAVAILABLE, algorithm);
}

uint32_t CCipherClient::GetBlockSize(uint8_t algorithm)
{
    return AlgorithmQuery(*this, CIPHERCMD_GETBLOCKSIZE, algorithm);
}

uint32_t CCipherClient::Encrypt(CParamValue& value) { return Transform(*this, CIPHERCMD_ENCRYPT, value); }
uint32_t CCipherClient::Decrypt(CParamValue& value) { return Transform(*this, CIPHERCMD_DECRYPT, value); }

uint32_t CCipherClient::SetKey(uint8_t direction, const char* password, uint8_t algorithm, const uint8_t* iv,
                               uint32_t ivLength)
{
    // A pointer with length 0 counts as no vector, so an empty item is not sent in that case.
    if (!iv || ivLength == 0)
        return SetKey(direction, password, algorithm, nullptr);
    CParamValue vector;
    vector.SetData(iv, static_cast<int>(ivLength));
    return SetKey(direction, password, algorithm, &vector);
}

uint32_t CCipherClient::TransformInPlace(uint8_t* data, uint32_t length, bool encrypt)
{
    // Answers before the client is used at all, so 0 for an empty buffer says nothing about
    // whether a key is set or the object can be reached.
    if (length == 0)
        return 0;
    CParamValue blob;
    blob.SetData(data, static_cast<int>(length));
    // Works on a copy in blob, so the caller's buffer is still intact when a check below fails.
    const uint32_t rc = encrypt ? Encrypt(blob) : Decrypt(blob);
    if (rc)
        return rc;
    // Protects the copy into the caller's buffer, which has room for exactly length bytes. If 16
    // bytes go in and 24 come back, the answer is CLIENT_CALLFAILED and data stays as it was.
    if (blob.GetType() != PARAM_BLOB || blob.GetLength() != length || !blob.GetData())
        return CLIENT_CALLFAILED;
    std::memcpy(data, blob.GetData(), length);
    return 0;
}

uint32_t CHashClient::HashFolder(const char* path, int32_t includeNames, CParamValue& out,
                                 ProgressSink* progress)
{
    CParamList list;
    list.SetString(HASHKEY_INPUT, path, 0);
    list.SetInt(HASHKEY_PROGRESS, Address(progress), 0);
    list.SetInt(HASHKEY_INCLUDENAMES, includeNames, 0);
    // The same items as HashPath sends; the command is the only difference. Code 0 guarantees that
    // a digest item was in the answer, but its type is not checked.
    return WithValueResult(*this, HASHCMD_FOLDER, 0, list, HASHKEY_DIGEST, out);
}

uint32_t CHashClient::HashPath(const char* path, int32_t includeNames, CParamValue& out,
                               ProgressSink* progress)
{
    CParamList list;
    list.SetString(HASHKEY_INPUT, path, 0);
    list.SetInt(HASHKEY_PROGRESS, Address(progress), 0);
    list.SetInt(HASHKEY_INCLUDENAMES, includeNames, 0);
    return WithValueResult(*this, HASHCMD_PATH, 0, list, HASHKEY_DIGEST, out);
}

uint32_t CHashClient::HashString(const char* text, CParamValue& out)
{
    CParamList list;
    list.SetString(HASHKEY_INPUT, text, 0);
    // Sends neither sink nor include-names switch, since there is only one text to hash.
    return WithValueResult(*this, HASHCMD_STRING, 0, list, HASHKEY_DIGEST, out);
}

// ---- CExplorerbridgeClient --------------------------------------------------------

namespace {
uint32_t SendSelection(CExplorerbridgeClient& client, uint32_t command, CParamList& selection)
{
    CParamList list;
    list.SetValue(EXPLORERBRIDGEKEY_SELECTION, selection, 0);
    Sent s = Send(client, command, 0, list);
    if (!s.ok)
        return CLIENT_CALLFAILED;
    const CParamValue* answer = list.FindItem(EXPLORERBRIDGEKEY_RESULT);
    // Only a list may replace the selection; without one it stays as it is, which is no error. The
    // code is not looked at first, so a list that comes with a non-zero code is taken too.
    if (answer && answer->GetType() == PARAM_LIST) {
        // The selection may itself be an item under some key, so that key is kept through the
        // assignment.
        uint16_t keep = selection.GetKey();
        selection.AssignFrom(*answer);
        selection.SetKey(keep);
    }
    return s.result;
}
} // namespace

uint32_t CExplorerbridgeClient::BuildMenu(CParamList& selection)
{
    return SendSelection(*this, EXPLORERBRIDGECMD_BUILDMENU, selection);
}

uint32_t CExplorerbridgeClient::InvokeCommand(CParamList& selection)
{
    return SendSelection(*this, EXPLORERBRIDGECMD_INVOKE, selection);
}

uint32_t CExplorerbridgeClient::AddPages(CParamList& selection)
{
    return SendSelection(*this, EXPLORERBRIDGECMD_ADDPAGES, selection);
}

void CExplorerbridgeClient::SetPaths(CParamList& selection, const CTextBufArray& paths)
{
    CParamList list;
    for (int i = 0; i < paths.GetCount(); ++i) {
        CParamValue text;
        text.SetString(paths.ElementAt(i)->GetText());
        list.Add(text);
    }
    // The last argument 1 replaces paths set earlier, so calling this twice does not leave two
    // path lists. Two paths become one item holding two texts in their order; an empty array
    // stores an empty list.
    selection.SetValue(SHELLSELKEY_PATHS, list, 1);
}

void CExplorerbridgeClient::GetPaths(const CParamList& selection, CTextBufArray& out)
{
    const CParamValue* v = selection.FindItem(SHELLSELKEY_PATHS);
    // A selection without paths adds nothing; out is not emptied, so a caller that wants only
    // these paths passes an empty array.
    if (!v || v->GetType() != PARAM_LIST)
        return;
    CParamValueArray* items = v->GetArray();
    // The array pointer may be NULL, which the loop condition treats as no items. Items that are
    // not text are skipped.
    for (int i = 0; items && i < items->GetCount(); ++i) {
        const CParamValue* item = items->ElementAt(i);
        if (item->GetType() == PARAM_TEXT)
            out.Add(CTextBuf(item->GetText()));
    }
}

uint16_t CPasswordHelperClient::CheckValue(const char* text, const char* suffix)
{
    CParamList list;
    list.SetString(PASSWORDHELPERKEY_TEXT, text, 0);
    list.SetString(PASSWORDHELPERKEY_LABEL, suffix, 0);
    // Only the low 16 bits are the answer: 0x00010005 would give 5. A failed call has no mark of
    // its own in them, so LastCallFailed has to be asked.
    return static_cast<uint16_t>(Call(PASSWORDHELPERCMD_CHECKVALUE, 0, &list) & 0xFFFF);
}

uint32_t CPasswordHelperClient::PolicyStrength(const PasswordPolicy* policy)
{
    CParamList list;
    list.SetInt(PASSWORDHELPERKEY_POLICY, Address(policy), 0);
    Sent s = Send(*this, PASSWORDHELPERCMD_POLICYSTRENGTH, 0, list);
    // A failure gives 0 and not CLIENT_CALLFAILED, because 10 would read as a strength of 10 bits.
    return s.ok ? s.result : 0;
}

uint32_t CPasswordHelperClient::Generate(const PasswordPolicy* policy, const CParamValue& random,
                                         CTextBuf& out)
{
    CParamList list;
    list.SetInt(PASSWORDHELPERKEY_POLICY, Address(policy), 0);
    PutValue(list, PASSWORDHELPERKEY_RANDOM, random);
    // The list outlives this call and still holds the password afterwards, which is why it is
    // wiped below. The wipe has to come after, or out would receive the wiped text.
    const uint32_t result =
        WithTextResult(*this, PASSWORDHELPERCMD_GENERATE, 0, list, PASSWORDHELPERKEY_RESULT, out);
    // The results' copy of the password goes wiped.
    if (const CParamValue* v = list.FindItem(PASSWORDHELPERKEY_RESULT))
        if (v->GetText())
            WipeMemory(const_cast<char*>(v->GetText()), static_cast<uint32_t>(std::strlen(v->GetText())));
    return result;
}

uint32_t CEntropiaClient::Reseed(uint8_t mode)
{
    CParamList list;
    list.SetByte(ENTROPIAKEY_MODE, mode, 0);
    return SendCode(*this, ENTROPIACMD_RESEED, 0, list);
}

uint32_t CEntropiaClient::GetBytes(CParamValue& out, int32_t count)
{
    CParamList list;
    list.SetInt(ENTROPIAKEY_COUNT, count, 0);
    // With code 0 a value has been stored in out; 0 without one is turned into CLIENT_CALLFAILED,
    // so a caller does not go on with the old content of out as if it were new bytes.
    return WithValueResult(*this, ENTROPIACMD_GETBYTES, 0, list, ENTROPIAKEY_BYTES, out);
}

// ---- e-mail and clipboard encryption ----------------------------------------------------

namespace {
// Serves both directions: the command alone decides whether text is plain or encrypted. The result
// goes to out only when a text is in the answer.
uint32_t Seal(CModuleClient& client, uint32_t command, CTextBuf& out, const char* text,
              const char* password)
{
    CParamList list;
    list.SetString(POSTCLOAKKEY_TEXT, text, 0);
    list.SetString(POSTCLOAKKEY_PASSWORD, password, 0);
    return WithTextResult(client, command, 0, list, POSTCLOAKKEY_RESULT, out);
}

// Encoding and decoding use the same input and result keys, so the command alone gives the
// direction.
uint32_t Code(CModuleClient& client, uint32_t command, const CParamValue& value, CParamValue& out)
{
    CParamList list;
    PutValue(list, MIMEKEY_INPUT, value);
    return WithValueResult(client, command, 0, list, MIMEKEY_RESULT, out);
}
} // namespace

uint32_t CPostcloakClient::Encrypt(CTextBuf& out, const char* plainText, const char* password)
{
    return Seal(*this, POSTCLOAKCMD_ENCRYPT, out, plainText, password);
}

uint32_t CPostcloakClient::Decrypt(CTextBuf& out, const char* text, const char* password)
{
    // The output comes first in both shortcuts of this class, unlike in the other clients, where
    // it follows the inputs.
    return Seal(*this, POSTCLOAKCMD_DECRYPT, out, text, password);
}

uint32_t CPostcloakClient::IsEncrypted(const char* text)
{
    CParamList list;
    list.SetString(POSTCLOAKKEY_TEXT, text, 0);
    // Returned raw: a failed call would otherwise be a non-zero number and could pass for yes.
    return Call(POSTCLOAKCMD_ISENCRYPTED, 0, &list);
}

uint32_t CMIMEClient::Encode(const CParamValue& value, CParamValue& out)
{
    return Code(*this, MIMECMD_ENCODE, value, out);
}

uint32_t CMIMEClient::Decode(const CParamValue& value, CParamValue& out)
{
    return Code(*this, MIMECMD_DECODE, value, out);
}

uint32_t CMIMEClient::EncodeToText(const CParamValue& value, CTextBuf& out)
{
    CParamValue encoded;
    uint32_t rc = Encode(value, encoded);
    // Only a successful encoding touches out; otherwise the code is returned and the old text
    // stays.
    if (rc == 0)
        out = encoded.ToText(0);
    return rc;
}

uint32_t CMIMEClient::DecodeText(const char* text, CParamValue& out)
{
    CParamValue blob;
    // The characters are sent as a blob without the terminating zero: a text of 4 characters gives
    // 4 bytes. For NULL the length is 0 and strlen is not called, as it may not be given a null
    // pointer.
    blob.SetData(text, text ? static_cast<int>(std::strlen(text)) : 0);
    return Decode(blob, out);
}
