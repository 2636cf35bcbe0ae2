// The container manager: CWizardDocument, the container the window holds
// (a session of KapselObject whose work folder holds the container's
// files), and CManagerDialog, the window with its toolbar, file list and
// status line, which creates containers, opens container files and
// carriers, adds and takes out files, changes the password, saves into a
// container file or a carrier, mails the container and extracts whole
// containers. Win32 only.
#pragma once

#include <cstdint>
#include <string>

#include "common/clients.h"
#include "common/progressforward.h"
#include "common/protocol/wizard.h"
#include "common/textbuf.h"
#include "containers/wizard/filelist.h"
#include "platform/dialog.h"

// The "\Wizard" section and its values.
extern const char kWizardSection[];

// Result codes of the document and the window beside the container object's.
enum : uint32_t {
    WIZARD_OK = 0,
    WIZARD_EXISTS = 1,         // extraction target exists
    WIZARD_NOMODULE = 10,      // a client cannot be created
    WIZARD_CANCELLED = 40,     // a dialog was cancelled
    WIZARD_FILEINUSE = 203,    // a file of the container is in use
};

// ---- seams for the tests -------------------------------------------------------

// A file dialog of the window: open, add files (several) or save.
struct WizardFileDialog {
    enum Kind { OPEN, ADD, SAVE } kind;
    HWND owner;
    std::string title;
    std::string filter;       // description, NUL, patterns, NUL, ... (the final NUL is added)
    std::string folder;       // native start folder; "" for the system's choice
    std::string proposed;     // native path proposed as the name ("" none)
    std::string extension;    // default extension ("" none)
};
// Fills chosen with the chosen files (internal form); 1 when chosen, else 0.
typedef int (*WizardFileDialogFunction)(const WizardFileDialog& request, CTextBufArray& chosen);
void SetWizardFileDialogFunction(WizardFileDialogFunction function); // NULL: the system's

// A folder prompt (adding a folder, taking files out): 0 with the folder in
// internal folder form, else not 0 and out "".
typedef uint32_t (*WizardFolderFunction)(CFacekitClient& dialogs, const char* title, CTextBuf& out);
void SetWizardFolderFunction(WizardFolderFunction function); // NULL: Facekit's folder browser

// ---- the document --------------------------------------------------------------

class CWizardDocument {
public:
    CWizardDocument();
    ~CWizardDocument();

    // Before a run: the caller's block, the borrowed clients and the
    // language library; creates the own clients (WIZARD_NOMODULE when one
    // cannot be created).
    uint32_t Setup(const ClientBlock& block, HMODULE library, CGroundworkClient* support,
                   CVerdanixConfigClient* config, CPhraseboxClient* phrasebox);
    // After a run: the own clients released, mode and paths cleared.
    void Teardown();

    // Gives every client the window as the owner of its dialogs.
    void SetOwner(HWND window);
    // The progress window of the progress record (0 when it cannot be made).
    int CreateProgress();

    CTextBuf Text(UINT id) const;
    CTextBuf Text(UINT id, const char* argument) const; // the string with %s filled in
    // The container object's code reported with the step's string.
    void Report(UINT id, uint32_t code);

    uint32_t New();
    uint32_t Open(const CTextBuf& path);
    uint32_t FilesFree();
    uint32_t Close();
    uint32_t Discard();
    uint32_t ExtractContainer(const CTextBuf& path);
    int IsModified();
    // The container's file name ("" for a new container without a path).
    CTextBuf Name() const;

    ClientBlock m_block;
    HMODULE m_hLibrary;
    CGroundworkClient* m_pSupport;
    CVerdanixConfigClient* m_pConfig;
    CPhraseboxClient* m_pPhrasebox;
    CKapselClient m_kapsel;
    CCovermillClient m_covermill;
    CFacekitClient m_dialogs;
    CFacekitProgressSink m_progress;
    int m_bProgress; // the progress window exists
    int32_t m_nStartMode;
    CTextBufArray m_startPaths;
    CTextBuf m_workFolder;
    CTextBuf m_containerPath;
    CTextBuf m_password;
    int m_nState; // 0 none, 10 new, 20 opened

private:
    ProgressSink* Sink() { return m_bProgress ? m_progress.Record() : nullptr; }
    void Forget();
};

enum : int { WIZARDSTATE_NONE = 0, WIZARDSTATE_NEW = 10, WIZARDSTATE_OPENED = 20 };
enum : int { WIZARDTARGET_NONE = 0, WIZARDTARGET_FILE = 1, WIZARDTARGET_CARRIER = 2 };

// ---- the window ------------------------------------------------------------------

class CManagerDialog : public CDialogWindow {
public:
    CManagerDialog(CWizardDocument& document);
    ~CManagerDialog() override;

    CWizardFileList m_list;
    int m_nTarget; // WIZARDTARGET_

    // The commands (also for the tests, on the window's thread).
    void RunCommand(int id);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
    void OnDestroy() override;

private:
    enum SaveHow { SAVE_PLAIN, SAVE_CLOSE, SAVE_EXIT, SAVE_MAIL };

    void CreateToolbar();
    void Layout();
    void UpdateState();
    void UpdateTitle();
    void EnableCommand(int id, bool enable);
    void RunStartMode();
    uint32_t CreateFromPaths(int target);

    void NewContainer();
    void OpenContainer(const CTextBuf& given);
    uint32_t OpenPath(const CTextBuf& path);
    void AddFiles();
    void AddFolder();
    void TakeOut();
    void Mail();
    void ChangePassword();
    // Save (32786), close (57602), save and close (32768), Cancel; mail's
    // save without a question. The document's code, 40 when cancelled.
    uint32_t SaveOrClose(SaveHow how, const CTextBuf& proposed = CTextBuf(""));
    void Help();
    void Drop(HDROP drop);
    void Navigate(int index);

    CTextBuf StartFolder(const char* value) const;
    void StoreFolder(const char* value, const CTextBuf& path);
    int FileDialog(WizardFileDialog::Kind kind, UINT title, const std::string& filter,
                   const char* folderValue, const CTextBuf& proposed, CTextBufArray& chosen);

    CWizardDocument& m_doc;
    HWND m_hToolbar;
    HICON m_hIcon;
    HICON m_hSmallIcon;
    HMENU m_hMenu;
    bool m_bBusy; // a command runs: a second one (through the progress window's pump) is refused
    bool m_bEnding;
    CTextBuf m_lastSaved; // the path the last save wrote
};
