/*
 * Turns mouse movements or system randomness into seed material, mixes it with a seed kept in the
 * user's configuration and hands out pool bytes on request. OnCommand is the entry: APICMD_INIT
 * has to come first, as it loads the dialog's resources and creates the clients for help and
 * configuration. Reseed reads the stored seed, gathers fresh bytes, passes both to the pool and
 * stores the seed that follows, while GetBytes seeds an unseeded pool before it draws. HashDigest
 * serves the pool as its callback and also condenses the dialog's mouse bytes.
 */
#include "security/entropia/entropiaobject.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/langres.h"
#include "common/memtools.h"
#include "common/protocol/cipher.h"
#include "platform/dialog.h"

namespace {

const char kSection[] = "\\Random";
const char kValue[] = "RandomSeed";

// The mouse-entropy dialog: records the low byte of x XOR y of the cursor
// on every move that changes it, until 100 bytes are there.
class CEntropyDialog : public CDialogWindow {
public:
    CEntropyDialog(HMODULE resources, CGroundworkClient& support)
        : CDialogWindow(resources, IDD_ENTROPIA), m_support(support)
    {
    }

    std::vector<uint8_t> m_bytes;
    uint8_t m_condensed[RANDOMPOOL_BYTES] = {0};

protected:
    BOOL OnInitDialog() override
    {
        ::SendMessageA(GetItem(IDC_ENTROPIA_PROGRESS), PBM_SETRANGE, 0,
                       MAKELPARAM(0, ENTROPIA_MOUSE_BYTES));
        ::EnableWindow(GetItem(IDOK), FALSE);
        CentreOnScreen();
        return TRUE;
    }
    BOOL OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR* result) override
    {
        if (message == WM_MOUSEMOVE) {
            const int x = static_cast<short>(LOWORD(lParam));
            const int y = static_cast<short>(HIWORD(lParam));
            // Example: x = 300 and y = 200 are 0x12C and 0xC8, their XOR is 0x1E4 and the byte
            // kept is 0xE4. The next move counts only if it gives another value.
            const uint8_t b = static_cast<uint8_t>((x ^ y) & 0xFF);
            if (m_bytes.size() < ENTROPIA_MOUSE_BYTES && (m_bytes.empty() || b != m_bytes.back())) {
                m_bytes.push_back(b);
                ::SendMessageA(GetItem(IDC_ENTROPIA_PROGRESS), PBM_SETPOS,
                               static_cast<WPARAM>(m_bytes.size()), 0);
                if (m_bytes.size() == ENTROPIA_MOUSE_BYTES) {
                    ::EnableWindow(GetItem(IDOK), TRUE);
                    m_bDone = true;
                    EndDialog(IDOK);
                }
            }
            *result = 0;
            return TRUE;
        }
        if (message == WM_HELP) {
            m_support.ShowHelp("IDH_ENTROPIA", "");
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    }
    BOOL OnCommand(int id, int notifyCode, HWND control) override
    {
        // Only the 100th byte ends the dialog with OK; anything else cancels.
        if (id == IDOK && !m_bDone)
            return TRUE;
        return CDialogWindow::OnCommand(id, notifyCode, control);
    }
    // Runs on OK and on cancel alike, and condenses here because Reseed reads m_condensed once
    // DoModal has returned. The raw bytes are wiped as soon as they are hashed.
    void OnDestroy() override
    {
        if (!m_bytes.empty())
            CEntropiaObject::HashDigest(m_bytes.data(), m_bytes.size(), m_condensed, nullptr);
        else
            CEntropiaObject::HashDigest(nullptr, 0, m_condensed, nullptr);
        WipeMemory(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
    }

private:
    CGroundworkClient& m_support;
    bool m_bDone = false;
};

} // namespace

// Builds a parameter list, hands it to a hash object and reads the digest back from the same list.
// out is written only on success; a failed creation or call, or a digest of another type or
// length, returns false and leaves it as it was. The last parameter is there to fit the pool's
// callback type and is not used.
bool CEntropiaObject::HashDigest(const uint8_t* data, size_t n, uint8_t out[RANDOMPOOL_BYTES], void*)
{
    CHashClient hash;
    ClientBlock block;
    std::memset(&block, 0, sizeof block);
    block.m_wLanguage = GetModuleLanguageIndex();
    block.m_wSubLanguage = GetModuleSubLanguageIndex();
    if (!hash.Create(&block))
        return false;
    CParamList list;
    CParamValue blob;
    blob.SetData(data, static_cast<int>(n));
    list.SetValue(HASHKEY_INPUT, blob);
    hash.Call(HASHCMD_BLOB, 0, &list);
    const CParamValue* digest = list.FindItem(HASHKEY_DIGEST);
    bool ok = !hash.LastCallFailed() && digest && digest->GetType() == PARAM_BLOB &&
              digest->GetLength() == RANDOMPOOL_BYTES;
    if (ok)
        std::memcpy(out, digest->GetData(), RANDOMPOOL_BYTES);
    hash.Release();
    return ok;
}

void CEntropiaObject::SystemEntropy(uint8_t out[RANDOMPOOL_BYTES])
{
    typedef BOOLEAN(WINAPI * GenRandomFn)(PVOID, ULONG);
    bool done = false;
    if (HMODULE advapi = ::LoadLibraryA("advapi32.dll")) {
        // SystemFunction036 is the name under which advapi32 exports RtlGenRandom, so it is looked
        // up by that name at run time.
        GenRandomFn gen = reinterpret_cast<GenRandomFn>(
            reinterpret_cast<void*>(::GetProcAddress(advapi, "SystemFunction036")));
        done = gen && gen(out, RANDOMPOOL_BYTES);
        ::FreeLibrary(advapi);
    }
    if (done)
        return;
    // The system's source failed: the clock-seeded generator.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (int i = 0; i < RANDOMPOOL_BYTES; ++i)
        out[i] = static_cast<uint8_t>(std::rand() % 256);
}

uint32_t CEntropiaObject::Reseed(uint8_t mode)
{
    uint8_t seed[RANDOMPOOL_BYTES] = {0};
    CParamValue stored;
    m_config.GetValue(kSection, kValue, CONFIG_ROOT_USER, stored);
    // A stored seed of any other length counts as none.
    if (stored.GetType() == PARAM_BLOB && stored.GetLength() == RANDOMPOOL_BYTES)
        std::memcpy(seed, stored.GetData(), RANDOMPOOL_BYTES);

    uint8_t fresh[RANDOMPOOL_BYTES] = {0};
    uint32_t answer = 0;
    if (mode == ENTROPIA_MODE_MOUSE) {
        CEntropyDialog dialog(m_hLanguageLibrary, m_support);
        INT_PTR rc = dialog.DoModal(nullptr);
        // A cancelled dialog returns before the pool and the stored seed are touched, so both stay
        // as they were.
        if (rc != IDOK) {
            WipeMemory(seed, sizeof seed);
            return MODRESULT_CANCELLED;
        }
        std::memcpy(fresh, dialog.m_condensed, RANDOMPOOL_BYTES);
        WipeMemory(dialog.m_condensed, RANDOMPOOL_BYTES);
    } else if (mode == ENTROPIA_MODE_SYSTEM) {
        SystemEntropy(fresh);
    } else {
        answer = MODRESULT_NOTSUPPORTED; // zeros, and still a new stored seed
    }

    uint8_t next[RANDOMPOOL_BYTES] = {0};
    m_pool.Reseed(seed, fresh, next, &CEntropiaObject::HashDigest, nullptr);
    CParamValue value;
    value.SetData(next, RANDOMPOOL_BYTES);
    // next replaces the stored seed, so the following reseed does not start from the value used
    // here.
    m_config.SetValue(kSection, kValue, CONFIG_ROOT_USER, value);
    WipeMemory(seed, sizeof seed);
    WipeMemory(fresh, sizeof fresh);
    WipeMemory(next, sizeof next);
    return answer;
}

uint32_t CEntropiaObject::GetBytes(const CParamList& params)
{
    // A missing count reads as 0 and yields an empty blob. Negative counts are refused before the
    // cast to size_t, where -1 would become a huge size.
    const int32_t n = params.GetInt(ENTROPIAKEY_COUNT, 0);
    if (n < 0)
        return MODRESULT_BADPARAM;
    // A pool that was never seeded gives no zeros: it seeds itself first.
    if (!m_pool.IsSeeded())
        Reseed(ENTROPIA_MODE_SYSTEM);
    // One byte more than asked for keeps data() pointing at real storage when n is 0. It is not
    // handed out.
    std::vector<uint8_t> bytes(static_cast<size_t>(n) + 1);
    m_pool.Draw(bytes.data(), static_cast<uint32_t>(n), &CEntropiaObject::HashDigest, nullptr);
    CParamValue blob;
    blob.SetData(bytes.data(), n);
    if (n == 0)
        blob.SetType(PARAM_BLOB);
    m_results.SetValue(ENTROPIAKEY_BYTES, blob);
    WipeMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return 0;
}

uint32_t CEntropiaObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    // The reseed and get-bytes commands dereference params, so they need a list; init and exit do
    // not read it. Unknown commands answer 0.
    switch (command) {
    case APICMD_INIT:
        m_hLanguageLibrary = LoadModuleResDll("Entropia", 0);
        if (!m_hLanguageLibrary)
            return MODRESULT_NORESDLL;
        if (!m_support.Create(&m_storedBlock) || !m_config.Create(&m_storedBlock)) {
            m_support.Release();
            m_config.Release();
            return MODRESULT_NOMODULE;
        }
        return 0;
    case APICMD_EXIT:
        m_support.Release();
        m_config.Release();
        return 0;
    case ENTROPIACMD_RESEED:
        return Reseed(params->GetByte(ENTROPIAKEY_MODE, ENTROPIA_MODE_SYSTEM));
    case ENTROPIACMD_GETBYTES:
        return GetBytes(*params);
    default:
        return 0;
    }
}
