// The client classes through which programs and modules drive the suite's
// module classes: one per class, each with the shortcuts its callers use.
//
// A shortcut builds a fresh parameter list with its items in a fixed order,
// sends one command and unpacks the result. When the call fails at the
// interface (no connection, refused with S_FALSE) or the result it unpacks
// is missing, a shortcut that returns a result code answers
// CLIENT_CALLFAILED and leaves its outputs untouched: an operation that did
// not happen never looks like one that did.
#pragma once

#include <cstdint>

#include "common/classids.h"
#include "common/moduleclient.h"
#include "common/paramtable.h"
#include "common/progress.h"
#include "common/textbuf.h"

enum : uint32_t { CLIENT_CALLFAILED = 10 };

struct PasswordPolicy; // security/cipher/passwordmath.h

// Root flag of the configuration store: 0 the user's root, else a root key.
enum : uint32_t { CONFIG_ROOT_USER = 0, CONFIG_ROOT_MACHINE = 0x80000002u };

#define VX_CLIENT_CONSTRUCTORS(name, obj)                                        \
    name() : CModuleClient(CLSID_##obj, IID_I##obj) {}                          \
    name(const CLSID& other, const IID& otherIid) : CModuleClient(other, otherIid) {}

class CGroundworkClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CGroundworkClient, GroundworkObject)
    uint32_t MessageBox(const char* text, const char* dontShowName);
    uint32_t Question(const char* text, int32_t defaultAnswer, const char* dontShowName);
    uint32_t ChoiceBox(const char* text, int32_t defaultAnswer, const char* caption1,
                       const char* caption2, const char* caption3, const char* dontShowName);
    uint32_t ShowMessage(const char* text, int32_t code);
    uint32_t ReportError(const char* text, uint8_t errorClass, int32_t code);
    uint32_t GetIcon();
    uint32_t GetWindowBitmap();
    uint32_t GetSplashBitmap();
    uint32_t ShowHelp(const char* topic, const char* moduleName);
    uint32_t ShowAbout();
    uint32_t OpenUpdatePage();
    uint32_t UpdateReminder(uint8_t force);
    uint32_t GetDataFolder(CTextBuf& out);
    uint32_t GetTempFolder(CTextBuf& out);
    uint32_t MailSupport();
    uint32_t StartProgram(const char* programName, const char* commandLine);
};

class CVerdanixConfigClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CVerdanixConfigClient, VerdanixConfigObject)
    void DeleteValue(const char* section, const char* name, uint32_t root = CONFIG_ROOT_USER);
    // The stored value into out (left unchanged when the call fails).
    uint32_t GetValue(const char* section, const char* name, uint32_t root, CParamValue& out);
    uint32_t SetValue(const char* section, const char* name, uint32_t root, const CParamValue& value);
    // The text of a type-110 value, else "".
    CTextBuf GetString(const char* section, const char* name, uint32_t root = CONFIG_ROOT_USER);
    // The number of a type-40 value, else 0.
    int32_t GetInt(const char* section, const char* name, uint32_t root = CONFIG_ROOT_USER);
    uint32_t SetString(const char* section, const char* name, const char* text,
                       uint32_t root = CONFIG_ROOT_USER);
    uint32_t SetInt(const char* section, const char* name, int32_t number,
                    uint32_t root = CONFIG_ROOT_USER);
    void WriteValue(const char* section, const char* name, const CParamValue& value, uint32_t root);
    void WriteInt(const char* section, const char* name, int32_t number, uint32_t root);
    int32_t GetDontShow(const char* name);
    void SetDontShow(const char* name, int32_t number);
    int ValueExists(const char* section, const char* name, uint32_t root = CONFIG_ROOT_USER);
    int IsDebugMode();
    int IsWelcomeInitComplete();
    CTextBuf GetLanguage();
    uint32_t SetAutostart(uint8_t on);
    // 1 when the autostart entry exists, else 0 (also when the call fails).
    int GetAutostart();
    // Forgets every don't-show-again answer.
    uint32_t ResetDontShow();
    CTextBuf GetWorkingDirectory(const char* name);
    uint32_t RemoveWorkingDirectory(const char* name);
    // Empties names, then appends the value names of the working-folder list.
    uint32_t ListWorkingDirectories(CTextBufArray& names);
};

class CFacekitClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CFacekitClient, FacekitObject)
    // 0 when a folder that exists was chosen; out = the folder ("" when cancelled).
    uint32_t BrowseForFolder(const char* title, CTextBuf& out);
    // The button pressed (1, 2 or 3); *checkState gets the box's final state.
    uint32_t AskThreeButtons(const char* text, uint8_t standardCaptions, const char* caption1,
                             const char* caption2, const char* caption3, int32_t focus,
                             int32_t* checkState, int32_t showCheckBox);
};

// The progress window of Facekit. Each operation sends one command with a
// fresh list; only the position reports back (40 once after each Cancel).
class CFacekitProgressClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CFacekitProgressClient, FacekitProgressObject)
    // Creates the object when not yet connected and initialises it with the
    // caller's block (key 1; not copied into the client) and the close-box
    // option (1: the window has a close box). 1 when ready, else 0 and the
    // object is released.
    int Create(ClientBlock* block, uint8_t closeBox);
    void Start(const char* text, int32_t range);
    uint32_t SetPos(int32_t position, const char* text);
    void PushLevel(int32_t width);
    void PopLevel();
    void End();
};

class CFacekitSplashClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CFacekitSplashClient, FacekitSplashObject)
    uint32_t Show(uint32_t bitmap, uint32_t icon);
};

class CSharedLocalizationClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CSharedLocalizationClient, SharedLocalizationObject)
    CTextBuf GetTextById(int32_t id);
};

class CPhraseboxClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CPhraseboxClient, PhraseboxObject)
    // out = the password ("" when cancelled).
    uint32_t AskPassword(const char* prompt, int32_t lookupButton, CTextBuf& out);
    uint32_t AskNewPassword(const char* prompt, int32_t lookupButton, CTextBuf& out);
};

class COptionsdeskClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(COptionsdeskClient, OptionsdeskObject)
    uint32_t Show(const char* text);
};

// The host's side of a settings-page provider (any <Module>UIConfigObject,
// bound by its class): create and initialise it with Create, then take its
// page, load it, apply it after OK; Release sends the exit, at which the
// provider destroys its page, so the page must be out of its sheet first.
class CConfigPropertyPage;
class CUIConfigClient : public CModuleClient {
public:
    CUIConfigClient(const CLSID& clsid, const IID& iid) : CModuleClient(clsid, iid) {}
    // The provider's page; NULL when the call fails or it has none.
    CConfigPropertyPage* GetPage();
    // The page's own answers; CLIENT_CALLFAILED when the call did not get through.
    uint32_t Load();
    uint32_t Apply();
};

class CWelcomeClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CWelcomeClient, WelcomeObject)
    uint32_t Show();
};

class CWizardClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CWizardClient, WizardObject)
    uint32_t Show(CParamList* list);
    // WIZARDCMD_SHOWWITH: the window with a start mode (WIZARDMODE_*) and
    // the paths (copied by the window; NULL: none).
    uint32_t ShowWith(int32_t mode, const CTextBufArray* paths);
};

class CKapselClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CKapselClient, KapselObject)
    uint32_t SetWorkFolder(const char* folder);
    uint32_t Open(const char* container, const char* password, ProgressSink* progress);
    uint32_t Save(const char* container, const char* password, ProgressSink* progress);
    uint32_t CloseSession(ProgressSink* progress);
    uint32_t SetPassword(const char* password);
    uint32_t SetPath(const char* path);
    uint32_t GetPassword(CTextBuf& out);
    uint32_t SetContent(const CParamList& content);
    uint32_t GetContent(CParamList& out);
    uint32_t Extract(const char* container, const char* password, const char* target,
                     CParamList* out, ProgressSink* progress);
    uint32_t CreateContainer(const char* container, const char* password, const char* source,
                             int32_t mode, const CParamList* list, ProgressSink* progress);
    uint32_t GetWorkFolder(CTextBuf& out);
    uint32_t IsModified(ProgressSink* progress);
    uint32_t CheckWorkFolder();
    // 1 when the work folder can be renamed (nothing in it is held open).
    uint32_t RenameTest();
    // out = the container's path ("" when it has none).
    uint32_t GetPath(CTextBuf& out);
};

class CShredderClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CShredderClient, ShredderObject)
    uint32_t ShredFile(const char* path, ProgressSink* progress);
    uint32_t ShredFolder(const char* folder, ProgressSink* progress, uint8_t keepFolder);
};

class CShredderUIClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CShredderUIClient, ShredderUIObject)
    uint32_t Show(int32_t value, const char* path);
};

class CPasswordGenerateUIClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CPasswordGenerateUIClient, PasswordGenerateUIObject)
    uint32_t Generate(CTextBuf& out);
};

class CVaultbookUIClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CVaultbookUIClient, VaultbookUIObject)
    uint32_t IsWindowOpen();
    uint32_t SaveAndClose();
    uint32_t Show();
    uint32_t GetPath(CTextBuf& out);
    // block: the caller's, whose owner window owns the database object's
    // dialogs (NULL: the window object's own).
    uint32_t ChangePassword(ClientBlock* block);
    uint32_t Move(ClientBlock* block);
    uint32_t Backup(ClientBlock* block);
};

class CVaultbookClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CVaultbookClient, VaultbookObject)
    uint32_t Open();
    // The dialogs belong to the window of block (the module's own when NULL).
    uint32_t ChangePassword(ClientBlock* block);
    uint32_t GetState(); // VaultState
    uint32_t Close();
    uint32_t WriteEntries(const CParamList& database);
    // out is initialised (a VaultDatabase passed here becomes a new one),
    // then takes the database read; left initialised when the call fails.
    uint32_t ReadEntries(CParamTable& out);
    uint32_t GetPath(CTextBuf& out);
    uint32_t Move(ClientBlock* block);
    uint32_t Backup(ClientBlock* block);
};

class CSafeClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CSafeClient, SafeObject)
    uint32_t GetState(); // 0 closed, 1 open, 10 busy
    uint32_t Close();
    uint32_t CloseAtShutdown();
    uint32_t ToggleOpen();
    uint32_t ShowDrive();
    uint32_t Open();
    uint32_t IsClosed();
    uint32_t ChangePassword();
    // out = the container file ("" when there is none).
    uint32_t GetPath(CTextBuf& out);
    // block: the caller's, whose owner window owns the dialogs (NULL: the client's).
    uint32_t Move(ClientBlock* block);
    uint32_t Backup(ClientBlock* block);
    uint32_t Exists();
    uint32_t CreateSilent(const char* password);
};

class CTracewipeClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CTracewipeClient, TracewipeObject)
    uint32_t RunWithText(const char* text, CParamList* list);
    uint32_t Finish();
    uint32_t GetState();
};

class CDeskboltClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CDeskboltClient, DeskboltObject)
    uint32_t Lock();
    uint32_t GetState(); // 1 locked
    uint32_t StartupLock();
    uint32_t ChangePassword();
};

class CClipboardClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CClipboardClient, ClipboardObject)
    uint32_t RunHotKeyAction();
    uint32_t IsClipboardEncrypted();
    uint32_t IsSelectionRemembered();
};

class CCipherClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CCipherClient, CipherObject)
    uint32_t SetKey(uint8_t direction, const char* password, uint8_t algorithm, const CParamValue* iv);
    uint32_t IsAlgorithmSupported(uint8_t algorithm);
    uint32_t IsAlgorithmAvailable(uint8_t algorithm);
    uint32_t GetBlockSize(uint8_t algorithm);
    // On 0 the value is replaced by the result; otherwise it is unchanged.
    uint32_t Encrypt(CParamValue& value);
    uint32_t Decrypt(CParamValue& value);
    // SetKey with the vector as bytes: NULL or length 0 sets none.
    uint32_t SetKey(uint8_t direction, const char* password, uint8_t algorithm, const uint8_t* iv,
                    uint32_t ivLength);
    // Encrypts (encrypt true) or decrypts length bytes in place: 0 when done
    // (at once for length 0); else the call's result code, or
    // CLIENT_CALLFAILED when the answer is not a blob of the same length.
    // The data is unchanged unless 0 is returned.
    uint32_t TransformInPlace(uint8_t* data, uint32_t length, bool encrypt);
};

class CHashClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CHashClient, HashObject)
    // Key 200 is the hash object's include-names switch (hashing cannot be
    // cancelled, so the shortcut carries no cancel flag).
    uint32_t HashFolder(const char* path, int32_t includeNames, CParamValue& out, ProgressSink* progress);
    // HASHCMD_PATH: a file or a folder (with its trailing '/'), as it is.
    uint32_t HashPath(const char* path, int32_t includeNames, CParamValue& out, ProgressSink* progress);
    // SHA-1 of a text's characters (HASHCMD_STRING): the result code; out
    // receives the digest (unchanged when the result has none).
    uint32_t HashString(const char* text, CParamValue& out);
};

// The Explorer bridge. Each call sends the shell selection list under
// EXPLORERBRIDGEKEY_SELECTION; when the bridge answers with a list under
// EXPLORERBRIDGEKEY_RESULT, that list replaces selection. Returns the call's
// result code (CLIENT_CALLFAILED when it did not get through; selection is
// then unchanged).
class CExplorerbridgeClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CExplorerbridgeClient, ExplorerbridgeObject)
    uint32_t BuildMenu(CParamList& selection);
    uint32_t InvokeCommand(CParamList& selection);
    uint32_t AddPages(CParamList& selection);

    // The paths of a shell selection list (SHELLSELKEY_PATHS: a list of
    // text items, in order): replaced by paths / appended to out.
    static void SetPaths(CParamList& selection, const CTextBufArray& paths);
    static void GetPaths(const CParamList& selection, CTextBufArray& out);
};

class CPasswordHelperClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CPasswordHelperClient, PasswordHelperObject)
    uint16_t CheckValue(const char* text, const char* suffix);
    // The strength in bits of the passwords of policy (NULL: the helper's
    // default policy); 0 when the call fails.
    uint32_t PolicyStrength(const PasswordPolicy* policy);
    // A password of policy made from random (one byte per character) into
    // out: 0, or the helper's code (out unchanged).
    uint32_t Generate(const PasswordPolicy* policy, const CParamValue& random, CTextBuf& out);
};

class CEntropiaClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CEntropiaClient, EntropiaObject)
    uint32_t Reseed(uint8_t mode);
    uint32_t GetBytes(CParamValue& out, int32_t count);
};

class CPostcloakClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CPostcloakClient, PostcloakObject)
    uint32_t Encrypt(CTextBuf& out, const char* plainText, const char* password);
    uint32_t Decrypt(CTextBuf& out, const char* text, const char* password);
    uint32_t IsEncrypted(const char* text);
};

class CMIMEClient : public CModuleClient {
public:
    VX_CLIENT_CONSTRUCTORS(CMIMEClient, MIMEObject)
    uint32_t Encode(const CParamValue& value, CParamValue& out);
    uint32_t Decode(const CParamValue& value, CParamValue& out);
    uint32_t EncodeToText(const CParamValue& value, CTextBuf& out);
    uint32_t DecodeText(const char* text, CParamValue& out);
};

// Clients with no shortcuts of their own.
#define VX_PLAIN_CLIENT(name, obj)                   \
    class name : public CModuleClient {              \
    public:                                          \
        VX_CLIENT_CONSTRUCTORS(name, obj)            \
    };
VX_PLAIN_CLIENT(CCarrierClient, CarrierObject)
VX_PLAIN_CLIENT(CCovermillClient, CovermillObject)
VX_PLAIN_CLIENT(CGraphicScannerClient, GraphicScannerObject)
VX_PLAIN_CLIENT(CSoundRecorderClient, SoundRecorderObject)
VX_PLAIN_CLIENT(CDHClient, DHObject)
VX_PLAIN_CLIENT(CClipboardUIConfigClient, ClipboardUIConfigObject)
VX_PLAIN_CLIENT(CKeybridgeClient, KeybridgeObject)
VX_PLAIN_CLIENT(CVaultbookUIConfigClient, VaultbookUIConfigObject)
VX_PLAIN_CLIENT(CSafeUIConfigClient, SafeUIConfigObject)
VX_PLAIN_CLIENT(CCompressionClient, CompressionObject)
VX_PLAIN_CLIENT(CSharedConfigClient, SharedConfigObject)
VX_PLAIN_CLIENT(CShredderUIConfigClient, ShredderUIConfigObject)
VX_PLAIN_CLIENT(CDeskboltUIConfigClient, DeskboltUIConfigObject)
#undef VX_PLAIN_CLIENT
