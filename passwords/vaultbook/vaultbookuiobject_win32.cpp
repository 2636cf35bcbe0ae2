// VaultbookUIObject (see vaultbookuiobject.h).
#include "passwords/vaultbook/vaultbookuiobject.h"

#include <cstring>
#include <vector>

#include "common/langres.h"
#include "common/protocol/vaultbook.h"
#include "passwords/vaultbook/vaultbookres.h"

namespace {

// Workers whose window outlived their object (see vaultbookuiobject.h);
// each holds one lock on the module.
std::vector<CVaultbookUIWorker*>& KeptWorkers()
{
    // Created on first use. The vector holds plain pointers and nothing here removes or deletes
    // them, so its own destruction at process end frees the pointer array without running any
    // worker's destructor.
    static std::vector<CVaultbookUIWorker*> kept;
    return kept;
}

} // namespace

// ---- CVaultbookUIWorker -----------------------------------------------------------

CVaultbookUIWorker::CVaultbookUIWorker(HMODULE language)
    : m_nInitCount(0), m_hLanguage(language), m_pStoredBlock(nullptr), m_pResults(nullptr),
      m_caption(""), m_bInitialised(0), m_window(language)
{
    // Zeros stand in until the first SetContext copies a real block.
    std::memset(&m_callBlock, 0, sizeof m_callBlock);
}

void CVaultbookUIWorker::SetContext(ClientBlock* stored, const ClientBlock& call, CParamList* results)
{
    // stored and results are kept as pointers and must stay valid while the worker uses them,
    // whereas call is copied. The object repeats this before Init, Exit and each Command, so every
    // command works with the block of its own call.
    m_pStoredBlock = stored;
    m_callBlock = call;
    m_pResults = results;
}

uint32_t CVaultbookUIWorker::Init()
{
    ++m_nInitCount;
    m_caption = LoadResString(IDS_VAULTBOOK_CAPTION);
    // The stored block borrows the characters of m_caption. That is why the caption is a member: a
    // local text would leave the pointer dangling once Init returns, and changing m_caption later
    // would need this pointer set again.
    m_pStoredBlock->m_pszCaption = m_caption.GetText();
    m_pStoredBlock->m_hIcon =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(LoadResIcon(IDI_VAULTBOOK, 0)));
    // Caption and icon are already in the stored block here, because both the support client and
    // the window are created from it.
    if (!m_support.Create(m_pStoredBlock))
        return VAULTBOOKRESULT_NOMODULE;
    const uint32_t created = m_window.CreateManager(*m_pStoredBlock, m_caption.GetText());
    if (created != VAULTBOOKRESULT_OK)
        return created;
    m_bInitialised = 1;
    return VAULTBOOKRESULT_OK;
}

uint32_t CVaultbookUIWorker::Exit()
{
    if (m_nInitCount > 0)
        --m_nInitCount;
    // The window goes first. If its close fails, the early return leaves the support client
    // connected and m_bInitialised unchanged, so the window that stays keeps what it works with.
    const uint32_t destroyed = m_window.DestroyManager();
    if (destroyed != VAULTBOOKRESULT_OK)
        return destroyed;
    m_support.Release();
    m_bInitialised = 0;
    return VAULTBOOKRESULT_OK;
}

uint32_t CVaultbookUIWorker::Command(uint32_t command)
{
    switch (command) {
    case VAULTBOOKUICMD_ISCREATED:
        return m_window.GetState();
    case VAULTBOOKUICMD_OPEN:
        return m_window.Open();
    case VAULTBOOKUICMD_CLOSE:
        // The close's own code: a caller that goes on as if it had closed
        // (the main program at exit) would lose the changes.
        return m_window.Close();
    case VAULTBOOKUICMD_SHOW:
        return m_window.Show();
    case VAULTBOOKUICMD_HIDE:
        return m_window.Hide();
    case VAULTBOOKUICMD_TOGGLE:
        // Toggling off is a full close rather than a hide, so it can return the error of a failed
        // save.
        return m_window.IsVisible() ? m_window.Close() : m_window.Show();
    case VAULTBOOKUICMD_CHANGEPASSWORD:
        return m_window.ChangePassword(&m_callBlock);
    case VAULTBOOKUICMD_ISVISIBLE:
        // The conditional operator binds last: the answer is 1 only when the state is not 0 and
        // the window is visible, otherwise 0.
        return m_window.GetState() != 0 && m_window.IsVisible() ? 1 : 0;
    case VAULTBOOKUICMD_GETPATH: {
        CTextBuf path("");
        const uint32_t got = m_window.GetPath(path);
        // The path is stored whatever GetPath answered, and every code but CLIENT_CALLFAILED
        // becomes OK. A caller therefore has to look at the path text itself.
        m_pResults->SetString(VAULTBOOKUIKEY_PATH, path.GetText());
        return got == CLIENT_CALLFAILED ? got : VAULTBOOKRESULT_OK;
    }
    case VAULTBOOKUICMD_MOVE:
        // Never while the window holds the database open or is busy.
        return m_window.GetState() == 0 ? m_window.Move(&m_callBlock) : VAULTBOOKRESULT_OK;
    case VAULTBOOKUICMD_BACKUP:
        // In any state but 0 the back-up is skipped and the answer is still OK, so OK alone does
        // not prove that a copy was made.
        return m_window.GetState() == 0 ? m_window.Backup(&m_callBlock) : VAULTBOOKRESULT_OK;
    default:
        return VAULTBOOKRESULT_OK;
    }
}

// ---- CVaultbookUIObject ---------------------------------------------------------

CVaultbookUIObject::CVaultbookUIObject() : m_pWorker(nullptr) {}

CVaultbookUIObject::~CVaultbookUIObject() { delete m_pWorker; }

uint32_t CVaultbookUIObject::OnCommand(uint32_t command, uint32_t, CParamList*)
{
    switch (command) {
    case APICMD_INIT: {
        m_hLanguageLibrary = LoadModuleResDll("Vaultbook", 0);
        if (!m_hLanguageLibrary)
            return VAULTBOOKRESULT_NORESDLL;
        delete m_pWorker;
        m_pWorker = new CVaultbookUIWorker(m_hLanguageLibrary);
        m_pWorker->SetContext(&m_storedBlock, m_callBlock, &m_results);
        const uint32_t rc = m_pWorker->Init();
        if (rc != VAULTBOOKRESULT_OK) {
            // Init can stop half-way, for example with the support client connected but no window
            // created, so Exit runs here to undo what was done. The library is freed last because
            // the worker and its window were built on its handle.
            m_pWorker->Exit();
            delete m_pWorker;
            m_pWorker = nullptr;
            FreeResDll(m_hLanguageLibrary);
            m_hLanguageLibrary = nullptr;
        }
        return rc;
    }
    case APICMD_EXIT: {
        if (!m_pWorker)
            return VAULTBOOKRESULT_OK;
        m_pWorker->SetContext(&m_storedBlock, m_callBlock, &m_results);
        const uint32_t rc = m_pWorker->Exit();
        if (rc != VAULTBOOKRESULT_OK) {
            // The window still holds the open database: it stays, and so
            // do this module and the language library it draws from.
            KeptWorkers().push_back(m_pWorker);
            VxModuleLock();
            // The kept list has the worker now. Without this line the destructor would delete it
            // and take the window with its open database along.
            m_pWorker = nullptr;
            m_hLanguageLibrary = nullptr;
        } else {
            delete m_pWorker;
            m_pWorker = nullptr;
        }
        return rc;
    }
    default:
        if (!m_pWorker)
            return VAULTBOOKRESULT_OK;
        m_pWorker->SetContext(&m_storedBlock, m_callBlock, &m_results);
        return m_pWorker->Command(command);
    }
}
