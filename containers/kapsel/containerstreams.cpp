#include "containers/kapsel/containerstreams.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/filetools.h"
#include "common/paramfile.h"
#include "containers/carrier/carrierfile.h"
#include "containers/kapsel/container.h"

namespace {

void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The largest cipher block the layers handle (AES).
const uint32_t kMaxCipherBlock = 16;
// The most threads that decrypt records ahead: a record is a megabyte, and
// a few of them keep ahead of the calling thread.
const uint32_t kMaxDecryptWorkers = 4;

// Frees a buffer that held plaintext, overwritten first.
void WipeAndFree(uint8_t*& p, uint32_t n)
{
    if (p) {
        volatile uint8_t* v = p;
        for (uint32_t i = 0; i < n; ++i)
            v[i] = 0;
        std::free(p);
        p = nullptr;
    }
}

} // namespace

namespace {

// Serves left bytes into p from the current unit of a reading layer (the
// bytes data[pos..length)), making the next unit current with next() each
// time this one is used up. Non-zero when next() failed.
template <class Ptr, class Next>
int ServeUnits(uint8_t* p, uint32_t left, const Ptr& data, uint32_t& pos, const uint32_t& length,
               Next next)
{
    while (left) {
        if (pos == length && next())
            return 1;
        uint32_t take = length - pos;
        if (take > left)
            take = left;
        std::memcpy(p, data + pos, take);
        pos += take;
        p += take;
        left -= take;
    }
    return 0;
}

} // namespace

// ---- the content's binary form --------------------------------------------

void PrepareContentEntries(CParamValue& value, const char* baseFolder)
{
    if (CParamFile* file = value.GetFile()) {
        if (!baseFolder || file->SetBase(baseFolder) != 0)
            return;
        const CTextBuf path = ToInternalPath(file->GetFullPath());
        CParamList info;
        if (file->GetKind() == PARAMFILE_ISFILE) {
            if (!FileExists(path))
                return; // the write fails for it anyway
            GetFileInfo(path, info);
        } else if (file->GetKind() == PARAMFILE_ISFOLDER) {
            GetFolderInfo(path, info);
        } else {
            return;
        }
        file->SetValue(PARAMFILE_INFO, info, 1);
        return;
    }
    if (CParamValueArray* items = value.GetArray())
        for (int i = 0; i < items->m_nCount; ++i)
            PrepareContentEntries(items->m_pItems[i], baseFolder);
}

namespace {

// The binary-form lengths of value and of every list under it, each item
// measured once: a list is its record head (type, key, length, count: 12
// bytes) and its items; any other value is measured by writing it into a
// counting archive with a measuring target (a file entry: its record and
// its length, the file not read). The common writer would measure each
// list again at every level above it, opening each file as many times.
class ContentSizes {
public:
    explicit ContentSizes(const char* baseFolder)
    {
        m_target.pszBaseFolder = baseFolder;
        m_target.pProgress = nullptr;
        m_target.nPassKind = PARAMAR_PASS_MEASURE;
    }

    // The archive error of the first value that cannot be measured, else 0.
    int Measure(CParamValue& value, uint32_t& size)
    {
        CParamValueArray* items = value.GetArray();
        if (!items) {
            CParamArchive counter;
            counter.Open(CParamArchive::modeWrite, &m_target);
            if (value.Serialize(counter))
                return counter.m_nError;
            size = counter.m_nByteCount;
            return 0;
        }
        uint32_t total = 12;
        for (int i = 0; i < items->m_nCount; ++i) {
            uint32_t n = 0;
            const int rc = Measure(items->m_pItems[i], n);
            if (rc)
                return rc;
            total += n;
        }
        m_lists[&value] = total;
        size = total;
        return 0;
    }

    uint32_t ListSize(const CParamValue& list) const { return m_lists.at(&list); }

private:
    ParamArchiveTarget m_target;
    std::unordered_map<const CParamValue*, uint32_t> m_lists;
};

int WriteMeasured(CParamArchive& ar, CParamValue& value, const ContentSizes& sizes)
{
    CParamValueArray* items = value.GetArray();
    if (!items)
        return value.Serialize(ar);
    const uint32_t count = static_cast<uint32_t>(items->m_nCount);
    ar.WriteU16(value.GetType());
    ar.WriteU16(value.GetKey());
    ar.WriteU32(sizes.ListSize(value) - 8);
    ar.WriteU32(count);
    for (uint32_t i = 0; i < count && !ar.m_nError; ++i)
        WriteMeasured(ar, items->m_pItems[i], sizes);
    return ar.m_nError;
}

} // namespace

int MeasureContentValue(CParamValue& value, const char* baseFolder, uint32_t* size)
{
    ContentSizes sizes(baseFolder);
    uint32_t n = 0;
    const int rc = sizes.Measure(value, n);
    *size = rc ? 0 : n;
    return rc;
}

int WriteContentValue(CParamArchive& ar, CParamValue& value)
{
    if (!value.GetArray() || !ar.IsWriting())
        return value.Serialize(ar);
    // The payload lengths: counts and items, files counted by their length.
    ContentSizes sizes(ar.m_pTarget ? ar.m_pTarget->pszBaseFolder : nullptr);
    uint32_t total = 0;
    const int rc = sizes.Measure(value, total);
    if (rc)
        return ar.SetError(rc);
    return WriteMeasured(ar, value, sizes);
}

namespace {

// A ring of slots that only the calling thread fills and empties, the
// oldest first, and workers that each own one engine: a worker takes a
// slot's index from the queue, has the owner process it (Owner::Process)
// and marks it done. A worker starts when there is more work in flight than
// workers, so that a small container costs little; with no thread to be had
// the calling thread processes the slot itself.
template <class Owner, class Slot, class Engine>
struct WorkerRing {
    ~WorkerRing() { StopWorkers(); }

    void StopWorkers()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            stop = true;
        }
        work.notify_all();
        for (std::thread& t : threads)
            t.join();
        threads.clear();
    }

    uint32_t Size() const { return static_cast<uint32_t>(slots.size()); }
    uint32_t Next() const { return (first + count) % Size(); }

    // Takes the next slot into the ring; with work set it goes to the
    // workers, else it is done as it stands. Owner::Prepare(slot) runs under
    // the lock first.
    void Enqueue(bool withWork)
    {
        const uint32_t i = Next();
        ++count;
        peak = std::max(peak, count);
        {
            std::lock_guard<std::mutex> hold(lock);
            slots[i].done = !withWork;
            static_cast<Owner*>(this)->Prepare(slots[i]);
            if (withWork)
                queue.push_back(i);
        }
        if (!withWork)
            return;
        if (threads.size() < engines.size() && threads.size() < count) {
            try {
                Engine* engine = engines[threads.size()].get();
                threads.emplace_back([this, engine] { Run(*engine); });
            } catch (...) {
                // No more threads: those running take the work; with none
                // the calling thread does this slot itself.
                if (threads.empty()) {
                    {
                        std::lock_guard<std::mutex> hold(lock);
                        queue.pop_back();
                    }
                    Finish(*engines[0], slots[i]);
                    return;
                }
            }
        }
        work.notify_one();
    }

    // Whether the oldest slot is done, waiting for it when wait is set.
    bool OldestDone(bool wait)
    {
        std::unique_lock<std::mutex> hold(lock);
        Slot& s = slots[first];
        if (wait)
            finished.wait(hold, [&s] { return s.done; });
        return s.done;
    }

    void DropOldest()
    {
        first = (first + 1) % Size();
        --count;
    }

    // Waits until every slot in the ring is done.
    void WaitAllDone()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (uint32_t k = 0; k < count; ++k) {
            Slot& s = slots[(first + k) % Size()];
            finished.wait(hold, [&s] { return s.done; });
        }
    }

    std::vector<Slot> slots;
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t peak = 0;
    std::vector<std::unique_ptr<Engine>> engines;

private:
    // Processes slot s with engine and marks it done.
    void Finish(Engine& engine, Slot& s)
    {
        static_cast<Owner*>(this)->Process(engine, s);
        std::lock_guard<std::mutex> hold(lock);
        s.done = true;
    }

    void Run(Engine& engine)
    {
        for (;;) {
            uint32_t i;
            {
                std::unique_lock<std::mutex> hold(lock);
                work.wait(hold, [this] { return stop || !queue.empty(); });
                if (stop)
                    return;
                i = queue.front();
                queue.pop_front();
            }
            Finish(engine, slots[i]);
            finished.notify_one();
        }
    }

    std::mutex lock;
    std::condition_variable work;     // the queue has an index, or stop
    std::condition_variable finished; // a slot is done
    std::deque<uint32_t> queue;
    bool stop = false;
    std::vector<std::thread> threads;
};

// One record read ahead: its cipher text, decrypted in place by a worker,
// and the cipher block its chain starts from.
struct RecordSlot {
    uint8_t* data = nullptr; // max record bytes
    uint8_t chain[kMaxCipherBlock] = {0};
    uint32_t length = 0;     // plaintext bytes
    uint32_t stored = 0;     // cipher text bytes
    int result = 0;          // the record's code
    bool done = false;
};

// One block in flight: writing, its plaintext and its compressed form;
// reading, the stored bytes and their expansion.
struct BlockSlot {
    uint8_t* in = nullptr;  // CONTAINER_BLOCK_MAX: plaintext, or the stored bytes
    uint8_t* out = nullptr; // 5 + CONTAINER_BLOCK_MAX: header and compressed bytes,
                            // or the expansion
    uint32_t length = 0;    // bytes of in
    uint8_t flag = 0;       // reading: the block's flag
    uint32_t result = 0;    // the worker's code
    uint32_t outLength = 0;
    bool done = false;
};

} // namespace

// The records decrypted ahead: a ring of slots, the oldest first, each with
// one record's cipher text (decrypted in place by a worker) and the cipher
// block its chain starts from. Only the calling thread fills and empties the
// ring and reads the lower archive; a worker keys its own cipher stream with
// that block as the vector, which decrypts the record as the one chain of
// the calling thread does.
struct CContainerCipherStream::Ahead
    : WorkerRing<CContainerCipherStream::Ahead, RecordSlot, ContainerCipher> {
    using Slot = RecordSlot;

    ~Ahead()
    {
        StopWorkers();
        for (Slot& s : slots)
            WipeAndFree(s.data, maxRecord);
        if (!password.empty()) {
            volatile char* v = &password[0];
            for (size_t i = 0; i < password.size(); ++i)
                v[i] = 0;
        }
    }

    void Prepare(Slot&) {}

    // Decrypts the record in place; its code goes to the slot.
    void Process(ContainerCipher& cipher, Slot& s)
    {
        uint32_t rc = cipher.SetKey(direction, password.c_str(), algorithm, s.chain, blockSize);
        if (rc == 0)
            rc = cipher.Decrypt(s.data, s.stored);
        s.result = static_cast<int>(rc);
    }

    uint8_t direction = 0;
    uint8_t algorithm = 0;
    uint32_t blockSize = 0;
    uint32_t maxRecord = 0;
    std::string password;
    uint8_t chain[kMaxCipherBlock] = {0}; // the last cipher block fetched
    bool current = false; // the oldest slot is the record being served
    bool ended = false;   // a fetch failed: nothing more is read ahead
};

// ---- CContainerCipherStream -----------------------------------------------

CContainerCipherStream::CContainerCipherStream(ContainerServices& services)
    : m_services(services), m_algorithm(0), m_nBlockSize(0), m_nMaxRecord(0), m_nRecords(0),
      m_nRecordLength(0), m_nReadPos(0), m_nFill(0), m_pBuffer(nullptr), m_pRecord(nullptr)
{
}

CContainerCipherStream::~CContainerCipherStream() { CContainerCipherStream::Close(); }

int CContainerCipherStream::Open(CParamArchive* lower, const char* password, const uint8_t* iv,
                                 uint32_t ivLength, uint8_t algorithm)
{
    Close();
    m_algorithm = algorithm;
    if (CParamChainArchive::Open(lower) != 0)
        return CONTAINER_NOOBJECT;
    int rc = 0;
    m_dataCipher = m_services.CreateCipher();
    if (!m_dataCipher)
        rc = CONTAINER_NOOBJECT;
    if (rc == 0) {
        m_nBlockSize = m_services.CipherBlockSize(algorithm);
        m_lengthCipher = m_services.CreateCipher();
        if (!m_lengthCipher)
            rc = CONTAINER_NOOBJECT;
    }
    if (rc == 0 && (!m_services.IsCipherAvailable(algorithm) || m_nBlockSize < 4 ||
                    m_nBlockSize > kMaxCipherBlock))
        rc = CONTAINER_UNAVAILABLE;
    if (rc == 0) {
        m_nMaxRecord = m_nBlockSize * CONTAINER_RECORD_BLOCKS;
        if (!m_services.IsPasswordHelperAvailable())
            rc = CONTAINER_NOOBJECT;
    }
    if (rc == 0) {
        const uint16_t check = m_services.PasswordCheckValue(password);
        uint8_t bytes[2] = {static_cast<uint8_t>(check), static_cast<uint8_t>(check >> 8)};
        if (m_nMode == modeWrite) {
            if (lower->Write(bytes, 2) != 0)
                rc = CONTAINER_CHECKIO;
        } else {
            uint8_t stored[2] = {0, 0};
            if (lower->Read(stored, 2) != 0)
                rc = CONTAINER_CHECKIO;
            else if (stored[0] != bytes[0] || stored[1] != bytes[1])
                rc = CONTAINER_WRONGPASSWORD;
        }
    }
    if (rc == 0) {
        const uint8_t direction = static_cast<uint8_t>(m_nMode);
        rc = static_cast<int>(m_dataCipher->SetKey(direction, password, algorithm, iv, ivLength));
        if (rc == 0)
            rc = static_cast<int>(
                m_lengthCipher->SetKey(direction, password, algorithm, iv, ivLength));
    }
    if (rc) {
        Close();
        return rc;
    }
    m_nRecords = 0;
    m_nRecordLength = 0;
    m_nReadPos = 0;
    m_nFill = 0;
    // Decrypting ahead reads the lower archive beyond the record the content
    // needs, so only a container file (whose reads end nothing) gets it.
    const uint32_t workers = std::min<uint32_t>(ContainerWorkers(), kMaxDecryptWorkers);
    if (m_nMode == modeRead && workers > 1 && iv && ivLength == m_nBlockSize &&
        dynamic_cast<CParamFileArchive*>(lower)) {
        std::unique_ptr<Ahead> ahead(new Ahead);
        for (uint32_t i = 0; i < workers; ++i) {
            std::unique_ptr<ContainerCipher> cipher = m_services.CreateWorkerCipher();
            if (!cipher)
                break;
            ahead->engines.push_back(std::move(cipher));
        }
        if (ahead->engines.size() == workers) {
            ahead->direction = static_cast<uint8_t>(m_nMode);
            ahead->algorithm = algorithm;
            ahead->blockSize = m_nBlockSize;
            ahead->maxRecord = m_nMaxRecord;
            ahead->password = password ? password : "";
            std::memcpy(ahead->chain, iv, m_nBlockSize);
            ahead->slots.resize(2 * workers);
            m_ahead = std::move(ahead);
        }
    }
    return 0;
}

uint32_t CContainerCipherStream::DecryptWorkerCount() const
{
    return m_ahead ? static_cast<uint32_t>(m_ahead->engines.size()) : 0;
}

void CContainerCipherStream::StopAhead() { m_ahead.reset(); }

bool CContainerCipherStream::EnsureBuffer()
{
    if (!m_pBuffer)
        m_pBuffer = static_cast<uint8_t*>(std::calloc(m_nMaxRecord, 1));
    if (!m_pBuffer) {
        SetError(PARAMAR_NOMEMORY);
        return false;
    }
    return true;
}

int CContainerCipherStream::Flush()
{
    if (m_nMode == modeWrite && m_nError == 0 && m_nFill > 0)
        WriteRecord();
    return m_nError;
}

void CContainerCipherStream::Close()
{
    if (m_nMode == modeWrite && m_pNext)
        Flush();
    StopAhead();
    WipeAndFree(m_pBuffer, m_nMaxRecord);
    m_pRecord = nullptr;
    m_dataCipher.reset();
    m_lengthCipher.reset();
    m_nFill = 0;
    m_nRecordLength = 0;
    m_nReadPos = 0;
    CParamChainArchive::Close();
}

int CContainerCipherStream::WriteRecord()
{
    const uint32_t n = m_nFill;
    const uint32_t bs = m_nBlockSize;
    const uint32_t m = (n + bs - 1) / bs * bs;
    std::memset(m_pBuffer + n, 0, m - n);
    m_nFill = 0;
    int rc = static_cast<int>(m_dataCipher->Encrypt(m_pBuffer, m));
    if (rc)
        return SetError(rc);
    uint8_t length[kMaxCipherBlock] = {0};
    PutU32(length, n);
    rc = static_cast<int>(m_lengthCipher->Encrypt(length, bs));
    if (rc)
        return SetError(rc);
    rc = m_pNext->Write(length, static_cast<int>(bs));
    if (rc == 0)
        rc = m_pNext->Write(m_pBuffer, static_cast<int>(m));
    if (rc)
        return SetError(rc);
    ++m_nRecords;
    return 0;
}

int CContainerCipherStream::Write(const void* buf, int n)
{
    if (!BeginWrite(buf, n) || !EnsureBuffer())
        return m_nError;
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    uint32_t left = static_cast<uint32_t>(n);
    while (left) {
        uint32_t take = m_nMaxRecord - m_nFill;
        if (take > left)
            take = left;
        std::memcpy(m_pBuffer + m_nFill, p, take);
        m_nFill += take;
        p += take;
        left -= take;
        if (m_nFill == m_nMaxRecord && WriteRecord())
            return m_nError;
    }
    return m_nError;
}

int CContainerCipherStream::ReadRecord()
{
    if (m_ahead)
        return ReadRecordAhead();
    const uint32_t bs = m_nBlockSize;
    uint8_t length[kMaxCipherBlock];
    int rc = m_pNext->Read(length, static_cast<int>(bs));
    if (rc)
        return SetError(rc);
    rc = static_cast<int>(m_lengthCipher->Decrypt(length, bs));
    if (rc)
        return SetError(rc);
    const uint32_t n = GetU32(length);
    if (n > m_nMaxRecord)
        return SetError(CONTAINER_BADRECORD);
    const uint32_t m = (n + bs - 1) / bs * bs;
    if (m > m_nMaxRecord)
        return SetError(CONTAINER_BADBLOCK);
    if (m) {
        rc = m_pNext->Read(m_pBuffer, static_cast<int>(m));
        if (rc)
            return SetError(rc);
        rc = static_cast<int>(m_dataCipher->Decrypt(m_pBuffer, m));
        if (rc)
            return SetError(rc);
    }
    m_pRecord = m_pBuffer;
    m_nRecordLength = n;
    m_nReadPos = 0;
    ++m_nRecords;
    return 0;
}

void CContainerCipherStream::FetchAhead()
{
    Ahead& a = *m_ahead;
    Ahead::Slot& s = a.slots[a.Next()];
    const uint32_t bs = m_nBlockSize;
    s.result = 0;
    s.length = 0;
    s.stored = 0;
    // The checks in the order ReadRecord makes them.
    uint8_t length[kMaxCipherBlock];
    int rc = m_pNext->Read(length, static_cast<int>(bs));
    if (rc == 0)
        rc = static_cast<int>(m_lengthCipher->Decrypt(length, bs));
    uint32_t n = 0;
    uint32_t m = 0;
    if (rc == 0) {
        n = GetU32(length);
        m = (n + bs - 1) / bs * bs;
        if (n > m_nMaxRecord)
            rc = CONTAINER_BADRECORD;
        else if (m > m_nMaxRecord)
            rc = CONTAINER_BADBLOCK;
    }
    if (rc == 0 && m) {
        if (!s.data)
            s.data = static_cast<uint8_t*>(std::malloc(m_nMaxRecord));
        if (!s.data)
            rc = PARAMAR_NOMEMORY;
        else
            rc = m_pNext->Read(s.data, static_cast<int>(m));
    }
    if (rc) {
        s.result = rc;
        a.ended = true;
        a.Enqueue(false);
        return;
    }
    s.length = n;
    s.stored = m;
    if (m) {
        std::memcpy(s.chain, a.chain, bs);
        std::memcpy(a.chain, s.data + m - bs, bs);
    }
    a.Enqueue(m != 0);
}

// The next record with the workers: the record the ring does not hold yet
// is read now, then the following ones are read ahead until the ring is
// full or a read fails; the oldest is served once its worker is done, its
// fault (if any) reported now.
int CContainerCipherStream::ReadRecordAhead()
{
    Ahead& a = *m_ahead;
    if (a.current) {
        a.DropOldest();
        a.current = false;
    }
    if (a.count == 0 && !a.ended)
        FetchAhead();
    while (a.count < a.Size() && !a.ended)
        FetchAhead();
    if (a.count == 0)
        return SetError(PARAMAR_NOMEMORY); // cannot happen: the failed fetch stays
    a.OldestDone(true);
    Ahead::Slot& s = a.slots[a.first];
    a.current = true;
    if (s.result)
        return SetError(s.result);
    m_pRecord = s.data;
    m_nRecordLength = s.length;
    m_nReadPos = 0;
    ++m_nRecords;
    return 0;
}

int CContainerCipherStream::Read(void* buf, int n)
{
    if (!BeginRead(buf, n) || !EnsureBuffer())
        return m_nError;
    ServeUnits(static_cast<uint8_t*>(buf), static_cast<uint32_t>(n), m_pRecord, m_nReadPos,
               m_nRecordLength, [this] { return ReadRecord(); });
    return m_nError;
}

uint32_t CContainerCipherStream::BufferedLength() const
{
    return m_nMode == modeRead && m_pRecord && m_nError == 0 ? m_nRecordLength - m_nReadPos : 0;
}

const uint8_t* CContainerCipherStream::BufferedBytes() const
{
    return m_pRecord ? m_pRecord + m_nReadPos : nullptr;
}

// ---- the workers of the block layer ---------------------------------------

namespace {

std::atomic<uint32_t> g_workerSetting(0);

} // namespace

void SetContainerWorkers(uint32_t count) { g_workerSetting.store(count); }

uint32_t ContainerWorkers()
{
    uint32_t n = g_workerSetting.load();
    if (n == 0) {
        if (const char* text = std::getenv("VX_CONTAINER_WORKERS")) {
            char* end = nullptr;
            const unsigned long v = std::strtoul(text, &end, 10);
            if (end != text && *end == 0 && v >= 1)
                n = v > CONTAINER_WORKERS_MAX ? CONTAINER_WORKERS_MAX : static_cast<uint32_t>(v);
        }
    }
    if (n == 0)
        n = std::thread::hardware_concurrency();
    if (n == 0)
        n = 1;
    return n > CONTAINER_WORKERS_MAX ? CONTAINER_WORKERS_MAX : n;
}

// The blocks in the workers' hands: a ring of twice as many slots as there
// are workers, the oldest first. Writing, a slot holds a block's plaintext
// and takes its compressed form; reading, the stored bytes and their
// expansion. Only the calling thread fills and empties the ring; a worker
// takes a slot's index from the queue, transforms it and marks it done.
struct CContainerBlockStream::Pipeline
    : WorkerRing<CContainerBlockStream::Pipeline, BlockSlot, ContainerCompressor> {
    using Slot = BlockSlot;

    Pipeline(bool writingMode, uint8_t blockMethod) : writing(writingMode), method(blockMethod) {}
    ~Pipeline()
    {
        StopWorkers();
        for (Slot& s : slots) {
            WipeAndFree(s.in, CONTAINER_BLOCK_MAX);
            WipeAndFree(s.out, 5 + CONTAINER_BLOCK_MAX);
        }
    }

    // The ring and the workers' compressors; a slot's buffers are taken
    // when it is first used.
    void Start(std::vector<std::unique_ptr<ContainerCompressor>>& compressors)
    {
        slots.resize(2 * compressors.size());
        engines.swap(compressors);
    }

    // The buffers of slot i; false when they cannot be had.
    bool Buffers(uint32_t i)
    {
        Slot& s = slots[i];
        if (!s.in)
            s.in = static_cast<uint8_t*>(std::malloc(CONTAINER_BLOCK_MAX));
        if (!s.out)
            s.out = static_cast<uint8_t*>(std::malloc(5 + CONTAINER_BLOCK_MAX));
        return s.in && s.out;
    }

    void Prepare(Slot& s)
    {
        s.result = 0;
        s.outLength = 0;
    }

    // Compresses or expands the slot's bytes; the code and length go to it.
    void Process(ContainerCompressor& engine, Slot& s)
    {
        uint32_t n = 0;
        s.result = writing ? engine.Compress(method, s.in, s.length, s.out + 5, CONTAINER_BLOCK_MAX, &n)
                           : engine.Expand(method, s.in, s.length, s.out, CONTAINER_BLOCK_MAX, &n);
        s.outLength = n;
    }

    const bool writing;
    const uint8_t method;
    bool current = false; // reading: the oldest slot is the block being served
    CContainerCipherStream* source = nullptr; // reading: the record to read ahead in
};

// ---- CContainerBlockStream ------------------------------------------------

CContainerBlockStream::CContainerBlockStream(ContainerServices& services)
    : m_services(services), m_method(0), m_nBlocks(0), m_nBlockLength(0), m_nReadPos(0),
      m_nFill(0), m_pBlock(nullptr), m_pStored(nullptr), m_pRead(nullptr)
{
}

CContainerBlockStream::~CContainerBlockStream() { CContainerBlockStream::Close(); }

uint32_t CContainerBlockStream::WorkerCount() const
{
    return m_pipeline ? static_cast<uint32_t>(m_pipeline->engines.size()) : 0;
}

uint32_t CContainerBlockStream::PeakBlocksInFlight() const
{
    return m_pipeline ? m_pipeline->peak : 0;
}

void CContainerBlockStream::StopPipeline() { m_pipeline.reset(); }

int CContainerBlockStream::Open(CParamArchive* lower, uint8_t method)
{
    Close();
    if (CParamChainArchive::Open(lower) != 0)
        return CONTAINER_NOLOWER;
    int rc = 0;
    if (!m_services.IsCompressionAvailable())
        rc = CONTAINER_NOOBJECT;
    else if (!m_services.IsCompressionSupported(method))
        rc = CONTAINER_UNAVAILABLE;
    if (rc == 0) {
        m_pBlock = static_cast<uint8_t*>(std::malloc(CONTAINER_BLOCK_MAX));
        m_pStored = static_cast<uint8_t*>(std::malloc(5 + CONTAINER_BLOCK_MAX));
        if (!m_pBlock || !m_pStored)
            rc = PARAMAR_NOMEMORY;
    }
    if (rc) {
        Close();
        return rc;
    }
    m_method = method;
    m_bCut = false;
    m_nBlocks = 0;
    m_nBlockLength = 0;
    m_nReadPos = 0;
    m_nFill = 0;
    m_pRead = m_pBlock;
    // The workers, each with a compressor of its own; without them (one
    // worker set, or anything missing) the calling thread does the work.
    const uint32_t workers = ContainerWorkers();
    if (workers > 1) {
        std::vector<std::unique_ptr<ContainerCompressor>> engines;
        for (uint32_t i = 0; i < workers; ++i) {
            std::unique_ptr<ContainerCompressor> engine = m_services.CreateCompressor();
            if (!engine)
                break;
            engines.push_back(std::move(engine));
        }
        if (engines.size() == workers) {
            m_pipeline.reset(new Pipeline(m_nMode == modeWrite, method));
            m_pipeline->source = dynamic_cast<CContainerCipherStream*>(lower);
            m_pipeline->Start(engines);
        }
    }
    return 0;
}

int CContainerBlockStream::Flush()
{
    if (m_nMode == modeWrite && m_nError == 0 && m_nFill > 0) {
        const uint32_t n = m_nFill;
        m_nFill = 0;
        WriteBlock(m_pBlock, n);
    }
    if (m_nMode == modeWrite && m_pipeline)
        while (WriteOldest(true)) {
        }
    return m_nError;
}

void CContainerBlockStream::Close()
{
    if (m_nMode == modeWrite && m_pNext)
        Flush();
    // The workers end here; blocks still in their hands after an error are
    // dropped, as the calling thread alone would not have written them.
    StopPipeline();
    m_observer = nullptr;
    m_bCut = false;
    WipeAndFree(m_pBlock, CONTAINER_BLOCK_MAX);
    WipeAndFree(m_pStored, 5 + CONTAINER_BLOCK_MAX);
    m_pRead = nullptr;
    m_nFill = 0;
    m_nBlockLength = 0;
    m_nReadPos = 0;
    CParamChainArchive::Close();
}

int CContainerBlockStream::WriteBlock(const uint8_t* bytes, uint32_t n)
{
    if (m_pipeline)
        return SubmitBlock(bytes, n);
    uint32_t stored = 0;
    const uint32_t rc =
        m_services.Compress(m_method, bytes, n, m_pStored + 5, CONTAINER_BLOCK_MAX, &stored);
    int wrc;
    if (rc == 0 && stored <= CONTAINER_BLOCK_MAX) {
        m_pStored[0] = 1;
        PutU32(m_pStored + 1, stored);
        wrc = m_pNext->Write(m_pStored, static_cast<int>(5 + stored));
    } else {
        // No gain, or the compression failed: the raw bytes.
        m_pStored[0] = 0;
        PutU32(m_pStored + 1, n);
        wrc = m_pNext->Write(m_pStored, 5);
        if (wrc == 0)
            wrc = m_pNext->Write(bytes, static_cast<int>(n));
    }
    if (wrc)
        return SetError(wrc);
    ++m_nBlocks;
    return 0;
}

int CContainerBlockStream::SubmitBlock(const uint8_t* bytes, uint32_t n)
{
    Pipeline& p = *m_pipeline;
    if (m_nError)
        return m_nError;
    // A cut while waiting for room drops this block with the ring.
    if (p.count == p.Size() && !WriteOldest(true))
        return m_nError;
    if (!p.Buffers(p.Next()))
        return SetError(PARAMAR_NOMEMORY);
    Pipeline::Slot& s = p.slots[p.Next()];
    std::memcpy(s.in, bytes, n);
    s.length = n;
    p.Enqueue(true);
    // Whatever the workers have done already goes out, in order.
    while (WriteOldest(false)) {
    }
    return m_nError;
}

bool CContainerBlockStream::WriteOldest(bool wait)
{
    Pipeline& p = *m_pipeline;
    if (m_nError || p.count == 0 || !p.OldestDone(wait))
        return false;
    Pipeline::Slot& s = p.slots[p.first];
    p.DropOldest();
    int wrc;
    // As WriteBlock: compressed when that gained, else the raw bytes.
    if (s.result == 0 && s.outLength <= CONTAINER_BLOCK_MAX) {
        s.out[0] = 1;
        PutU32(s.out + 1, s.outLength);
        wrc = m_pNext->Write(s.out, static_cast<int>(5 + s.outLength));
    } else {
        uint8_t head[5] = {0};
        PutU32(head + 1, s.length);
        wrc = m_pNext->Write(head, 5);
        if (wrc == 0)
            wrc = m_pNext->Write(s.in, static_cast<int>(s.length));
    }
    if (wrc) {
        SetError(wrc);
        return false;
    }
    ++m_nBlocks;
    uint32_t cutAt = 0;
    if (m_observer && m_observer->BlockWritten(m_nBlocks, &cutAt)) {
        CutAt(cutAt);
        return false;
    }
    return true;
}

int CContainerBlockStream::WriteFilledBlocks()
{
    if (m_pipeline && m_nMode == modeWrite && !m_bCut)
        while (WriteOldest(true)) {
        }
    return m_nError;
}

void CContainerBlockStream::CutAt(uint32_t cutAt)
{
    m_bCut = true;
    if (!m_pipeline)
        return;
    Pipeline& p = *m_pipeline;
    // No worker may still hold a slot that is dropped.
    p.WaitAllDone();
    // cutAt lies in the oldest block not written (the reports are given
    // as the blocks they wait for are written).
    const uint64_t from = static_cast<uint64_t>(m_nBlocks) * CONTAINER_BLOCK_MAX;
    uint32_t keep = 0;
    if (cutAt > from && cutAt - from < CONTAINER_BLOCK_MAX)
        keep = static_cast<uint32_t>(cutAt - from);
    if (p.count > 0 && keep > 0)
        std::memcpy(m_pBlock, p.slots[p.first].in, keep);
    m_nFill = keep;
    p.count = 0;
}

int CContainerBlockStream::Write(const void* buf, int n)
{
    if (!BeginWrite(buf, n))
        return m_nError;
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    uint32_t left = static_cast<uint32_t>(n);
    while (left && !m_bCut) {
        if (m_nFill == 0 && left >= CONTAINER_BLOCK_MAX) {
            // A whole block straight from the caller's bytes.
            if (WriteBlock(p, CONTAINER_BLOCK_MAX))
                return m_nError;
            p += CONTAINER_BLOCK_MAX;
            left -= CONTAINER_BLOCK_MAX;
            continue;
        }
        uint32_t take = CONTAINER_BLOCK_MAX - m_nFill;
        if (take > left)
            take = left;
        std::memcpy(m_pBlock + m_nFill, p, take);
        m_nFill += take;
        p += take;
        left -= take;
        if (m_nFill == CONTAINER_BLOCK_MAX) {
            m_nFill = 0;
            if (WriteBlock(m_pBlock, CONTAINER_BLOCK_MAX))
                return m_nError;
        }
    }
    return m_nError;
}

int CContainerBlockStream::ReadBlock()
{
    if (m_pipeline)
        return ReadBlockAhead();
    uint8_t head[5];
    int rc = m_pNext->Read(head, 5);
    if (rc)
        return SetError(rc);
    const uint32_t stored = GetU32(head + 1);
    if (stored > CONTAINER_BLOCK_MAX)
        return SetError(CONTAINER_BADBLOCK);
    if (head[0] == 0) {
        if (stored) {
            rc = m_pNext->Read(m_pBlock, static_cast<int>(stored));
            if (rc)
                return SetError(rc);
        }
        m_nBlockLength = stored;
    } else {
        if (stored) {
            rc = m_pNext->Read(m_pStored, static_cast<int>(stored));
            if (rc)
                return SetError(rc);
        }
        uint32_t expanded = 0;
        const uint32_t xrc = m_services.Expand(m_method, m_pStored, stored, m_pBlock,
                                               CONTAINER_BLOCK_MAX, &expanded);
        if (xrc)
            return SetError(static_cast<int>(xrc));
        if (expanded == 0 || expanded > CONTAINER_BLOCK_MAX)
            return SetError(CONTAINER_BADBLOCK);
        m_nBlockLength = expanded;
    }
    m_pRead = m_pBlock;
    m_nReadPos = 0;
    ++m_nBlocks;
    return 0;
}

// The next block with the workers. A block the ring does not hold yet is
// read as the calling thread alone reads it, with the lower archive's codes;
// then the blocks that stand whole in the cipher layer's current record are
// read ahead (no transfer of the lower archive, nothing that can fail) and
// handed to the workers. A block's own faults are reported when it is its
// turn, so a damaged block the content never reaches fails nothing.
int CContainerBlockStream::ReadBlockAhead()
{
    Pipeline& p = *m_pipeline;
    if (p.current) {
        p.DropOldest();
        p.current = false;
    }
    if (p.count == 0) {
        uint8_t head[5];
        int rc = m_pNext->Read(head, 5);
        if (rc)
            return SetError(rc);
        const uint32_t stored = GetU32(head + 1);
        if (stored > CONTAINER_BLOCK_MAX)
            return SetError(CONTAINER_BADBLOCK);
        if (!p.Buffers(p.Next()))
            return SetError(PARAMAR_NOMEMORY);
        Pipeline::Slot& s = p.slots[p.Next()];
        if (stored) {
            rc = m_pNext->Read(s.in, static_cast<int>(stored));
            if (rc)
                return SetError(rc);
        }
        s.flag = head[0];
        s.length = stored;
        p.Enqueue(s.flag != 0);
    }
    while (p.count < p.Size() && ReadAheadOne()) {
    }
    Pipeline::Slot& s = p.slots[p.first];
    p.current = true;
    if (s.flag == 0) {
        m_pRead = s.in;
        m_nBlockLength = s.length;
    } else {
        p.OldestDone(true);
        if (s.result)
            return SetError(static_cast<int>(s.result));
        if (s.outLength == 0 || s.outLength > CONTAINER_BLOCK_MAX)
            return SetError(CONTAINER_BADBLOCK);
        m_pRead = s.out;
        m_nBlockLength = s.outLength;
    }
    m_nReadPos = 0;
    ++m_nBlocks;
    return 0;
}

bool CContainerBlockStream::ReadAheadOne()
{
    Pipeline& p = *m_pipeline;
    CContainerCipherStream* source = p.source;
    if (!source || source != m_pNext)
        return false;
    const uint32_t have = source->BufferedLength();
    if (have < 5)
        return false;
    const uint8_t* bytes = source->BufferedBytes();
    const uint32_t stored = GetU32(bytes + 1);
    if (stored > CONTAINER_BLOCK_MAX || have - 5 < stored || !p.Buffers(p.Next()))
        return false; // read when it is its turn
    Pipeline::Slot& s = p.slots[p.Next()];
    s.flag = bytes[0];
    uint8_t head[5];
    if (m_pNext->Read(head, 5) != 0 || (stored && m_pNext->Read(s.in, static_cast<int>(stored))))
        return false; // served from the record: cannot fail
    s.length = stored;
    p.Enqueue(s.flag != 0);
    return true;
}

int CContainerBlockStream::Read(void* buf, int n)
{
    if (!BeginRead(buf, n))
        return m_nError;
    ServeUnits(static_cast<uint8_t*>(buf), static_cast<uint32_t>(n), m_pRead, m_nReadPos,
               m_nBlockLength, [this] { return ReadBlock(); });
    return m_nError;
}

// ---- CContainerDataStream -------------------------------------------------

CContainerDataStream::CContainerDataStream(ContainerServices& services)
    : m_cipher(services), m_block(services)
{
}

int CContainerDataStream::Open(CParamArchive* lower, const char* password, const uint8_t* iv,
                               uint32_t ivLength, uint8_t algorithm, uint8_t method)
{
    Close();
    int rc = CParamChainArchive::Open(lower);
    if (rc)
        return rc;
    // The password helper is needed from open to close.
    if (!m_cipher.Services().IsPasswordHelperAvailable())
        rc = CONTAINER_NOLOWER;
    if (rc == 0)
        rc = m_cipher.Open(lower, password, iv, ivLength, algorithm);
    if (rc == 0)
        rc = m_block.Open(&m_cipher, method);
    if (rc) {
        Close();
        return rc;
    }
    return 0;
}

int CContainerDataStream::Flush()
{
    const int b = m_block.Flush();
    const int c = m_cipher.Flush();
    if (m_nError)
        return m_nError;
    return b ? b : c;
}

void CContainerDataStream::Close()
{
    m_block.Close();
    m_cipher.Close();
    CParamChainArchive::Close();
}

int CContainerDataStream::Read(void* buf, int n)
{
    if (!BeginRead(buf, n))
        return m_nError;
    m_nError = m_block.Read(buf, n);
    return m_nError;
}

int CContainerDataStream::Write(const void* buf, int n)
{
    if (!BeginWrite(buf, n))
        return m_nError;
    m_nError = m_block.Write(buf, n);
    return m_nError;
}

// ---- CContainerFile -------------------------------------------------------

const char kContainerIdent[] = "Verdanix Encrypted File";
const char kContainerIdentOld[] = "VerdanixEncryptedFile";

namespace {

// 1 when a file or folder entry stands anywhere in value.
bool HoldsFileEntry(const CParamValue& value)
{
    if (value.GetType() == PARAM_FILE)
        return true;
    if (const CParamValueArray* items = value.GetArray())
        for (int i = 0; i < items->m_nCount; ++i)
            if (HoldsFileEntry(items->m_pItems[i]))
                return true;
    return false;
}

// Moves the header list, which stands in the clear, through the file archive
// with a target that names no base folder: a file or folder entry in it
// refuses itself before any of it is read or written, so nothing is created
// in the work folder and nothing of it goes out unencrypted. Such an entry
// makes a damaged header (CONTAINER_BADIDENT).
int TransferHeader(CParamFileArchive& file, CParamList& header)
{
    ParamArchiveTarget clear = {nullptr, nullptr, 0};
    ParamArchiveTarget* const target = file.m_pTarget;
    file.m_pTarget = &clear;
    const int rc = header.Serialize(file);
    file.m_pTarget = target;
    return rc == PARAMAR_NOBASE ? CONTAINER_BADIDENT : rc;
}

} // namespace

CContainerFile::CContainerFile(ContainerServices& services)
    : CContainerChainEnd(services), m_services(services)
{
}

CContainerFile::~CContainerFile() { Finish(); }

int CContainerFile::Open(int mode, const char* path, const char* password, CParamList* header,
                         ParamArchiveTarget* target, uint8_t method)
{
    Finish();
    if (CParamArchive::Open(mode, target) != 0)
        return CONTAINER_BADMODE;
    int rc = 0;
    if (!header)
        rc = CONTAINER_NOHEADER;
    else if (mode == modeWrite && HoldsFileEntry(*header))
        rc = CONTAINER_BADIDENT; // before the file is created
    if (rc == 0 && !m_services.CreateCipher())
        rc = CONTAINER_NOOBJECT;
    if (rc == 0)
        rc = m_file.Open(mode, path, target);
    if (rc == 0 && mode == modeWrite) {
        const uint8_t algorithm = 2;
        uint8_t iv[kMaxCipherBlock] = {0};
        uint32_t ivLength = m_services.CipherBlockSize(algorithm);
        if (ivLength > kMaxCipherBlock)
            ivLength = kMaxCipherBlock;
        m_services.RandomBytes(iv, ivLength);
        CParamValue ivValue;
        ivValue.SetData(iv, static_cast<int>(ivLength));
        header->SetValue(CONTAINERKEY_IV, ivValue);
        header->SetString(CONTAINERKEY_IDENT, kContainerIdent);
        header->SetByte(CONTAINERKEY_METHOD, method);
        header->SetByte(CONTAINERKEY_ALGORITHM, algorithm);
        rc = TransferHeader(m_file, *header);
        if (rc == 0)
            rc = m_data.Open(&m_file, password, iv, ivLength, algorithm, method);
    } else if (rc == 0) {
        rc = TransferHeader(m_file, *header);
        if (rc == 0 && header->GetType() != PARAM_LIST) {
            header->SetType(PARAM_LIST);
            rc = CONTAINER_BADIDENT;
        }
        if (rc == 0) {
            const CParamValue* ident = header->FindItem(CONTAINERKEY_IDENT);
            const char* text = ident ? ident->GetText() : nullptr;
            if (!text || std::strcmp(text, kContainerIdent) != 0)
                rc = CONTAINER_BADIDENT;
        }
        const uint8_t storedMethod = header->GetByte(CONTAINERKEY_METHOD, 0);
        if (rc == 0 && !m_services.IsCompressionSupported(storedMethod))
            rc = CONTAINER_BADMETHOD;
        const uint8_t algorithm = header->GetByte(CONTAINERKEY_ALGORITHM, 0);
        if (rc == 0 && !m_services.IsCipherSupported(algorithm))
            rc = CONTAINER_BADIDENT;
        if (rc == 0) {
            // The stored IV when it is a blob of at least one block (a longer
            // one goes to the cipher, which refuses it), else all zero.
            uint8_t zero[kMaxCipherBlock] = {0};
            uint32_t bs = m_services.CipherBlockSize(algorithm);
            if (bs > kMaxCipherBlock)
                bs = kMaxCipherBlock;
            const CParamValue* ivValue = header->FindItem(CONTAINERKEY_IV);
            const uint8_t* iv = zero;
            uint32_t ivLength = bs;
            if (ivValue && ivValue->GetType() == PARAM_BLOB && ivValue->GetData() &&
                ivValue->GetLength() >= bs) {
                iv = ivValue->GetData();
                ivLength = ivValue->GetLength();
            }
            rc = m_data.Open(&m_file, password, iv, ivLength, algorithm, storedMethod);
        }
    }
    return AttachProgress(rc);
}

int CContainerFile::RestartProgress()
{
    m_progress.Close();
    const int rc = m_progress.Open(&m_data);
    if (rc)
        SetError(rc);
    return rc;
}

int CContainerFile::CloseFarEnd()
{
    if (m_nMode == modeWrite)
        return m_file.Finish();
    m_file.Close();
    return 0;
}

CContainerChainEnd::CContainerChainEnd(ContainerServices& services) : m_data(services) {}

int CContainerChainEnd::Finish()
{
    int code = m_nError;
    if (m_data.m_block.WritesLate() && m_progress.GetMode() == modeWrite) {
        // The reports still waiting come (or a failing write ends them)
        // before the close is reported, as on the calling thread; also
        // after a fault of the content itself (a file that cannot be read),
        // which came after the transfers they report.
        if (m_progress.m_nError == 0) {
            const int rc = m_data.m_block.WriteFilledBlocks();
            if (m_progress.m_nError)
                code = m_progress.m_nError;
            else if (rc)
                code = rc;
        }
        m_reports.clear();
    }
    m_data.m_block.SetWriteObserver(nullptr);
    if (m_progress.GetMode() != modeClosed)
        m_progress.Close();
    const int data = m_data.Flush();
    m_data.Close();
    const int farEnd = CloseFarEnd();
    if (code == 0)
        code = data;
    if (code == 0)
        code = farEnd;
    CParamArchive::Reset();
    return code;
}

void CContainerChainEnd::Reset() { Finish(); }

int CContainerChainEnd::AttachProgress(int rc)
{
    if (rc == 0)
        rc = m_progress.Open(&m_data);
    m_reports.clear();
    if (rc == 0 && m_data.m_block.WritesLate())
        m_data.m_block.SetWriteObserver(this);
    if (rc)
        Finish();
    return rc;
}

int CContainerChainEnd::Read(void* buf, int n)
{
    // The base check (direction, a pending error, no bytes) counts them.
    if (CParamArchive::Read(buf, n) == 0)
        m_nError = m_progress.Read(buf, n);
    return m_nError;
}

int CContainerChainEnd::Write(const void* buf, int n)
{
    if (CParamArchive::Write(buf, n) != 0)
        return m_nError;
    CContainerBlockStream& block = m_data.m_block;
    if (!block.WritesLate() || m_progress.GetMode() != modeWrite) {
        m_nError = m_progress.Write(buf, n);
        return m_nError;
    }
    // The progress link's own checks and count; its report waits.
    if (m_progress.CParamArchive::Write(buf, n) != 0) {
        m_nError = m_progress.m_nError;
        return m_nError;
    }
    const int rc = m_data.Write(buf, n);
    if (rc) {
        m_reports.clear();
        m_progress.m_nError = rc;
        m_nError = rc;
        return rc;
    }
    if (m_progress.m_nError) { // a waiting report was answered with it
        m_nError = m_progress.m_nError;
        return m_nError;
    }
    if (m_progress.m_record.dwTotal != 0) {
        // As the progress link reports: x 100 / (total + 1), at most 100.
        uint64_t percent = static_cast<uint64_t>(m_progress.m_nByteCount) * 100 /
                           (static_cast<uint64_t>(m_progress.m_record.dwTotal) + 1);
        if (percent > 100)
            percent = 100;
        const uint32_t end = block.m_nByteCount;
        m_reports.push_back({end / CONTAINER_BLOCK_MAX, end, static_cast<uint32_t>(percent)});
    }
    uint32_t cutAt = 0;
    if (ReleaseReports(block.BlockCount(), &cutAt))
        block.CutAt(cutAt);
    m_nError = m_progress.m_nError;
    return m_nError;
}

bool CContainerChainEnd::BlockWritten(uint32_t blocks, uint32_t* cutAt)
{
    return ReleaseReports(blocks, cutAt);
}

bool CContainerChainEnd::ReleaseReports(uint32_t blocks, uint32_t* cutAt)
{
    while (!m_reports.empty() && m_reports.front().blocks <= blocks) {
        const Report r = m_reports.front();
        m_reports.pop_front();
        m_progress.Notify(PROGRESS_SETPOS, r.percent);
        if (m_progress.m_nError) {
            m_reports.clear();
            *cutAt = r.end;
            return true;
        }
    }
    return false;
}

// ---- CCarrierContainer ----------------------------------------------------

CCarrierContainer::CCarrierContainer(ContainerServices& services)
    : CContainerChainEnd(services), m_services(services), m_bCarrierOpen(false)
{
}

CCarrierContainer::~CCarrierContainer() { Finish(); }

int CCarrierContainer::Open(int mode, const char* path, uint32_t format, const char* password,
                            CParamList* header, ParamArchiveTarget* target)
{
    Finish();
    if (CParamArchive::Open(mode, target) != 0)
        return CONTAINER_BADMODE;
    int rc = 0;
    if (!header)
        rc = CONTAINER_NOHEADER;
    if (rc == 0) {
        m_carrier = m_services.CreateCarrier();
        if (!m_carrier)
            rc = CONTAINER_NOOBJECT;
    }
    if (rc == 0 && !m_carrier->IsFormatSupported(format))
        rc = CONTAINER_BADIDENT;
    const uint32_t kIvLength = 8;
    uint8_t iv[kIvLength] = {0};
    if (rc == 0 && mode == modeWrite) {
        m_services.RandomBytes(iv, kIvLength);
        CParamValue ivValue;
        ivValue.SetData(iv, kIvLength);
        header->SetValue(CARRIERHDR_VALUE, ivValue);
    }
    if (rc == 0) {
        rc = m_carrier->Open(mode, path, format, password, header, target);
        m_bCarrierOpen = true;
    }
    if (rc == 0 && mode == modeRead) {
        const CParamValue* ivValue = header->FindItem(CARRIERHDR_VALUE);
        if (!ivValue || ivValue->GetType() != PARAM_BLOB || ivValue->GetLength() != kIvLength ||
            !ivValue->GetData())
            rc = CONTAINER_BADIV;
        else
            std::memcpy(iv, ivValue->GetData(), kIvLength);
    }
    if (rc == 0)
        rc = m_data.Open(&m_carrier->Archive(), password, iv, kIvLength, 0, COMPRESSION_ZLIB);
    return AttachProgress(rc);
}

int CCarrierContainer::CloseFarEnd()
{
    int code = 0;
    if (m_carrier && m_bCarrierOpen)
        code = m_carrier->Close();
    m_bCarrierOpen = false;
    m_carrier.reset();
    return code;
}
