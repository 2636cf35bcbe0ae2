// Tests of the operating-system seam, on the real file system of each tree
// (the host's for POSIX, Wine's for Win32), with failures injected through
// the system-call table.
#include "platform/os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "testing/osfaults.h"
#include "testing/scratchfolder.h"

#ifdef _WIN32
#include "platform/win32.h"
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A fresh folder under the system's temporary folder, removed afterwards.
// Path() gives internal-form paths ('/').
class OsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both forms of the folder's name are filled in here; a fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(MakeScratchFolder("vx_os", &m_dir, &m_root));
        // The failure record outlives a single test, so it is cleared for tests that look at it.
        OsClearLastFailure();
    }

    void TearDown() override
    {
        RemoveScratchFolder(m_dir);
    }

    // Joins without adding a separator, as m_root already ends in one.
    std::string Path(const std::string& rel) const { return m_root + rel; }

    // Uses plain stdio and not the seam, so the preparation does not depend on what is being
    // tested. An existing file is replaced. The assertion leaves only this helper; the calling
    // test goes on.
    void MakeFile(const std::string& rel, const std::string& content = "x")
    {
        FILE* f = std::fopen(Path(rel).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }

    // Makes one level only, and fails if the folder is already there.
    void MakeDir(const std::string& rel) { ASSERT_TRUE(fs::create_directory(Path(rel))); }

    fs::path m_dir;
    std::string m_root; // ends in '/'
};

// Lists a folder through the seam: name -> attributes.
std::set<std::string> List(const std::string& folder, uint32_t mask, uint32_t* bits = nullptr,
                           const char* whose = nullptr)
{
    std::set<std::string> names;
    OsFind* find = nullptr;
    OsFindData d;
    // A folder that cannot be listed gives an empty set, and bits keeps the caller's value.
    if (OsFindFirst(folder.c_str(), &find, &d) != OS_OK)
        return names;
    // OsFindFirst has already delivered the first entry, so it is handled before OsFindNext is
    // asked.
    do {
        // A star marks entries that have a bit of the mask: with OS_ATTR_DIRECTORY the folder sub
        // is listed as "sub*". A mask of 0 marks nothing.
        names.insert(std::string(d.name) + ((d.attributes & mask) ? "*" : ""));
        if (bits && whose && std::strcmp(d.name, whose) == 0)
            *bits = d.attributes;
    } while (OsFindNext(find, &d) == OS_OK);
    OsFindClose(find);
    return names;
}

// ---------------------------------------------------------------------------
// Failure injection: each tree names its own calls.

#ifdef _WIN32
const char* const kAttributesCall = "GetFileAttributesA";
// Fails the way the real call does, with the cause in the thread's last error and the special
// return value, so the seam's own error mapping is put to work.
DWORD WINAPI FailingGetFileAttributes(LPCSTR)
{
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_FILE_ATTRIBUTES;
}
// The table holds one common function type. The cast is valid only because the seam calls the
// entry with its real signature, which the replacement must match, calling convention included.
const OsSystemCall kFailingAttributes = reinterpret_cast<OsSystemCall>(&FailingGetFileAttributes);
const uint32_t kAccessDenied = ERROR_ACCESS_DENIED;

const char* const kCreateFolderCall = "CreateDirectoryA";
int g_createCalls = 0;
// Counts and then passes the call on, so the folder is really made and the test can check both.
BOOL WINAPI CountingCreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES sa)
{
    ++g_createCalls;
    return ::CreateDirectoryA(path, sa);
}
const OsSystemCall kCountingCreate = reinterpret_cast<OsSystemCall>(&CountingCreateDirectory);
#else
const char* const kAttributesCall = "lstat";
// The POSIX twin of the failing call: the cause goes into errno and the result is -1.
int FailingLstat(const char*, struct stat*)
{
    errno = EACCES;
    return -1;
}
const OsSystemCall kFailingAttributes = reinterpret_cast<OsSystemCall>(&FailingLstat);
const uint32_t kAccessDenied = EACCES;

const char* const kCreateFolderCall = "mkdir";
int g_createCalls = 0;
// Passes the mode on unchanged; only the count is added.
int CountingMkdir(const char* path, mode_t mode)
{
    ++g_createCalls;
    return ::mkdir(path, mode);
}
const OsSystemCall kCountingCreate = reinterpret_cast<OsSystemCall>(&CountingMkdir);
#endif

// Restores a replaced system call at the end of a scope.
struct CallSwap {
    // Only the pointer is kept for the destructor, so the name must outlive this object, as the
    // string constants used here do.
    const char* name;
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed swap
    // is only noted.
    CallSwap(const char* n, OsSystemCall call) : name(n) { EXPECT_EQ(OsSetSystemCall(n, call), OS_OK); }
    // Null puts the system's own call back, not an earlier replacement, so swaps of one name must
    // not be nested.
    ~CallSwap() { OsSetSystemCall(name, nullptr); }
};

// FILETIME of a calendar second (UTC), by the usual days-from-civil count.
uint64_t FileTimeOf(int year, int month, int day, int hour, int minute, int second)
{
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year. Take 2001-09-09 01:46:40: y is 2001, era 5, yoe 1, doy 184 + 8 = 192
    // and doe 365 + 192 = 557. That makes 730485 + 557 - 719468 = 11574 days, and with 6400
    // seconds of the day exactly 1000000000.
    int y = year - (month <= 2);
    // Division in C++ rounds towards zero, so negative years are moved down first to get the era
    // below.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    // Days before the month, with March as month 0: April gives 155 / 5 = 31 and May 308 / 5 = 61.
    int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468; // since 1970-01-01
    int64_t unix = days * 86400 + hour * 3600 + minute * 60 + second;
    // The epoch offset is added while the value is still signed: a date before 1970 has negative
    // Unix seconds, and only the sum is positive.
    return static_cast<uint64_t>(unix + OS_FILETIME_UNIX_EPOCH_SECONDS) *
           OS_FILETIME_UNITS_PER_SECOND;
}

} // namespace

// ---------------------------------------------------------------------------
// The system-call table

TEST(OsSystemCallTable, EveryEntryCanBeReplacedAndRestored)
{
    int count = 0;
    // Null asks for the first name, and null comes back after the last.
    for (const char* name = OsNextSystemCall(nullptr); name; name = OsNextSystemCall(name)) {
        ++count;
        OsSystemCall original = OsGetSystemCall(name);
        ASSERT_NE(original, nullptr) << name;
        // The same pointer serves for entries of different signatures. That works because only
        // table functions run before the entry is restored, so nothing calls it.
        EXPECT_EQ(OsSetSystemCall(name, kFailingAttributes), OS_OK) << name;
        EXPECT_EQ(OsGetSystemCall(name), kFailingAttributes) << name;
        // Null stands for the system's own call, so the table must give back exactly the pointer
        // read before the swap.
        EXPECT_EQ(OsSetSystemCall(name, nullptr), OS_OK) << name;
        EXPECT_EQ(OsGetSystemCall(name), original) << name;
    }
    // Without a lower bound, an empty table would pass the loop unnoticed.
    EXPECT_GE(count, 10);
    EXPECT_EQ(OsSetSystemCall("NoSuchCall", kFailingAttributes), OS_ERR_NOTFOUND);
    EXPECT_EQ(OsGetSystemCall("NoSuchCall"), nullptr);
    EXPECT_EQ(OsGetSystemCall(nullptr), nullptr);
}

TEST_F(OsTest, InjectedFailureIsMappedAndRecorded)
{
    MakeFile("f.txt");
    // A value no success would leave behind: finding 0 afterwards shows that the failing call
    // cleared its output.
    uint32_t a = 0xDEAD;
    {
        CallSwap swap(kAttributesCall, kFailingAttributes);
        EXPECT_EQ(OsGetAttributes(Path("f.txt").c_str(), &a), OS_ERR_ACCESS);
    }
    EXPECT_EQ(a, 0u);
    // The swap has already ended here, so the record has to survive the restoring of the call.
    const OsFailure* f = OsGetLastFailure();
    EXPECT_EQ(f->code, OS_ERR_ACCESS);
    EXPECT_EQ(f->rawError, kAccessDenied);
    EXPECT_STREQ(f->api, kAttributesCall);
    EXPECT_EQ(std::string(f->path), Path("f.txt"));
    EXPECT_GT(f->line, 0);

    // Restored: the real call answers again, and a success leaves the record.
    EXPECT_EQ(OsGetAttributes(Path("f.txt").c_str(), &a), OS_OK);
    EXPECT_EQ(OsGetLastFailure()->code, OS_ERR_ACCESS);
    OsClearLastFailure();
    EXPECT_EQ(OsGetLastFailure()->code, OS_OK);
}

TEST_F(OsTest, ReplacementIsCalledInPlaceOfTheSystem)
{
    // The counter is global, and a repeated run of the test would otherwise start from the old
    // count.
    g_createCalls = 0;
    {
        CallSwap swap(kCreateFolderCall, kCountingCreate);
        EXPECT_EQ(OsCreateFolder(Path("d").c_str()), OS_OK);
    }
    EXPECT_EQ(g_createCalls, 1);
    EXPECT_TRUE(fs::is_directory(m_dir / "d"));
}

TEST_F(OsTest, LongPathIsCutInTheFailureRecord)
{
    // A name of 400 characters is over the usual limit of 255 for one path component, so the query
    // fails and leaves a record.
    std::string longPath = Path(std::string(400, 'n'));
    uint32_t a;
    EXPECT_NE(OsGetAttributes(longPath.c_str(), &a), OS_OK);
    const OsFailure* f = OsGetLastFailure();
    // The path field is filled up to its terminator and holds the beginning of the path, not its
    // end.
    EXPECT_EQ(std::strlen(f->path), sizeof(f->path) - 1);
    EXPECT_EQ(longPath.compare(0, sizeof(f->path) - 1, f->path), 0);
}

// ---------------------------------------------------------------------------
// Real failures and their codes

TEST_F(OsTest, SystemErrorsMapToSeamCodes)
{
    MakeDir("full");
    MakeFile("full/f.txt");
    uint32_t a;
    EXPECT_EQ(OsGetAttributes(Path("missing").c_str(), &a), OS_ERR_NOTFOUND);
    // A missing parent and a missing last component give the same seam code, though Win32 has
    // separate errors for them.
    EXPECT_EQ(OsGetAttributes(Path("missing/deeper").c_str(), &a), OS_ERR_NOTFOUND);
    EXPECT_EQ(OsCreateFolder(Path("full").c_str()), OS_ERR_EXISTS);
    EXPECT_EQ(OsCreateFolder(Path("missing/child").c_str()), OS_ERR_NOTFOUND);
    EXPECT_EQ(OsRemoveFolder(Path("full").c_str()), OS_ERR_NOTEMPTY);
    EXPECT_EQ(OsRemoveFolder(Path("missing").c_str()), OS_ERR_NOTFOUND);
    EXPECT_EQ(OsDeleteFile(Path("missing").c_str()), OS_ERR_NOTFOUND);
    OsFileTimes t;
    EXPECT_EQ(OsGetFileTimes(Path("missing").c_str(), &t), OS_ERR_NOTFOUND);
    uint64_t w = FileTimeOf(2001, 2, 3, 4, 5, 6);
    EXPECT_EQ(OsSetFileTimes(Path("missing").c_str(), nullptr, nullptr, &w), OS_ERR_NOTFOUND);
    // A pointer that is neither null nor valid, so the check below shows that a failed OsFindFirst
    // sets the handle to null.
    OsFind* find = reinterpret_cast<OsFind*>(1);
    OsFindData d;
    EXPECT_EQ(OsFindFirst(Path("missing").c_str(), &find, &d), OS_ERR_NOTFOUND);
    EXPECT_EQ(find, nullptr);
    // Closing null must do nothing, so callers can close without a test.
    OsFindClose(nullptr);
}

// ---------------------------------------------------------------------------
// File data through streams

TEST_F(OsTest, StreamReadsWritesAndSeeksWith64BitPositions)
{
    const std::string path = Path("data.bin");
    FILE* f = nullptr;
    ASSERT_EQ(OsOpenStream(path.c_str(), "wb", &f), OS_OK);
    EXPECT_EQ(OsWriteStream(f, "0123456789", 10), OS_OK);
    // An impossible position, so a call that left the output alone would be noticed.
    int64_t at = -5;
    EXPECT_EQ(OsTellStream(f, &at), OS_OK);
    EXPECT_EQ(at, 10);
    EXPECT_EQ(OsCloseStream(f), OS_OK);

    ASSERT_EQ(OsOpenStream(path.c_str(), "rb", &f), OS_OK);
    EXPECT_EQ(OsSeekStream(f, 4, SEEK_SET), OS_OK);
    char buf[16] = {};
    size_t got = 99;
    // The end of the file is no failure: fewer bytes, OS_OK.
    EXPECT_EQ(OsReadStream(f, buf, sizeof buf, &got), OS_OK);
    // From position 4 of 10 bytes, 6 are left for a buffer of 16.
    EXPECT_EQ(got, 6u);
    EXPECT_STREQ(buf, "456789");
    EXPECT_EQ(OsReadStream(f, buf, sizeof buf, &got), OS_OK);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(OsSeekStream(f, -3, SEEK_END), OS_OK);
    EXPECT_EQ(OsTellStream(f, &at), OS_OK);
    // Three before the end of ten bytes is 7.
    EXPECT_EQ(at, 7);
    // Before the start: refused, and the stream stays where it was.
    EXPECT_EQ(OsSeekStream(f, -1, SEEK_SET), OS_ERR_INVALID);
    EXPECT_EQ(OsTellStream(f, &at), OS_OK);
    EXPECT_EQ(at, 7);
    // Beyond 4 GiB: a position a 32-bit offset cannot hold.
    const int64_t beyond = (int64_t(1) << 32) + 5;
    // The file holds only ten bytes, but seeking past the end is allowed. A position cut to 32
    // bits would come back as 5.
    EXPECT_EQ(OsSeekStream(f, beyond, SEEK_SET), OS_OK);
    EXPECT_EQ(OsTellStream(f, &at), OS_OK);
    EXPECT_EQ(at, beyond);
    EXPECT_EQ(OsCloseStream(f), OS_OK);
    EXPECT_EQ(OsCloseStream(nullptr), OS_OK);
}

// The stream is valid but has no read access. The short count must be told apart from the end of
// the file, which the seam reports as OS_OK.
TEST_F(OsTest, ReadingAStreamOpenForWritingFails)
{
    FILE* f = nullptr;
    ASSERT_EQ(OsOpenStream(Path("w.bin").c_str(), "wb", &f), OS_OK);
    char buf[4];
    size_t got = 99;
    EXPECT_EQ(OsReadStream(f, buf, sizeof buf, &got), OS_ERR_IO);
    EXPECT_EQ(got, 0u);
    EXPECT_STREQ(OsGetLastFailure()->api, "fread");
    EXPECT_EQ(OsCloseStream(f), OS_OK);
}

// Each injected failure comes back as the cause's code, with the system's
// raw error and the call's name in the failure record.
TEST_F(OsTest, InjectedStreamFailuresGiveTheirCause)
{
    // A hundred bytes are more than the 40-byte buffer, so neither the injected nor the later read
    // can fall short because the file ended.
    MakeFile("f.bin", std::string(100, 'a'));
    struct Case {
        OsFault::Kind kind;
        int cause;
    };
    // One kind comes with several causes to show that the code follows the cause and is not fixed
    // for each call.
    const Case cases[] = {
        {OsFault::Open, OS_ERR_ACCESS}, {OsFault::Open, OS_ERR_SHARING},
        {OsFault::Open, OS_ERR_NOTFOUND}, {OsFault::Read, OS_ERR_IO},
        {OsFault::Read, OS_ERR_SHARING}, {OsFault::Write, OS_ERR_IO},
        {OsFault::Write, OS_ERR_ACCESS}, {OsFault::Seek, OS_ERR_INVALID},
        {OsFault::Seek, OS_ERR_IO}, {OsFault::Tell, OS_ERR_IO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(COsFault::Name(c.kind)) + " cause " + std::to_string(c.cause));
        OsClearLastFailure();
        FILE* f = nullptr;
        // Opening is itself the failing call in the Open cases. The others need a working stream
        // before the fault begins, and "r+b" allows reading, writing and seeking on it.
        if (c.kind != OsFault::Open) {
            ASSERT_EQ(OsOpenStream(Path("f.bin").c_str(), "r+b", &f), OS_OK);
        }
        int rc = OS_OK;
        char buf[40];
        size_t got = 0;
        int64_t at = 0;
        {
            // The fault acts up to the end of this block; the checks of the record and the reuse
            // of the stream come after it.
            COsFault fault(c.kind, c.cause);
            ASSERT_TRUE(fault.Ok());
            switch (c.kind) {
            case OsFault::Open:
                rc = OsOpenStream(Path("f.bin").c_str(), "rb", &f);
                EXPECT_EQ(f, nullptr);
                break;
            case OsFault::Read:
                rc = OsReadStream(f, buf, sizeof buf, &got);
                // Half of the 40 bytes arrive, so got must be 20 even though the call reports a
                // failure.
                EXPECT_EQ(got, sizeof buf / 2); // what was read before the failure
                break;
            case OsFault::Write:
                rc = OsWriteStream(f, "xyz", 3);
                break;
            case OsFault::Seek:
                rc = OsSeekStream(f, 10, SEEK_SET);
                break;
            // Tell is the only kind left in the table. Its output becomes -1, which cannot be
            // taken for a position.
            default:
                rc = OsTellStream(f, &at);
                EXPECT_EQ(at, -1);
                break;
            }
            // One call shows that the seam reports the first failure and does not try again. The
            // count is read while the fault is still in place.
            EXPECT_EQ(COsFault::Calls(), 1);
        }
        EXPECT_EQ(rc, c.cause);
        const OsFailure* failure = OsGetLastFailure();
        EXPECT_EQ(failure->code, c.cause);
        EXPECT_EQ(failure->rawError, COsFault::RawError(c.cause));
        EXPECT_STREQ(failure->api, COsFault::Name(c.kind));
        // Restored: the stream works again.
        if (f) {
            // The seek sets the position, and C also demands one between writing and reading on an
            // update stream.
            EXPECT_EQ(OsSeekStream(f, 0, SEEK_SET), OS_OK);
            EXPECT_EQ(OsReadStream(f, buf, sizeof buf, &got), OS_OK);
            EXPECT_EQ(got, sizeof buf);
            EXPECT_EQ(OsCloseStream(f), OS_OK);
        }
    }
}

TEST_F(OsTest, InjectedMoveRefusalGivesItsCause)
{
    MakeFile("from.txt");
    for (int cause : {OS_ERR_ACCESS, OS_ERR_SHARING, OS_ERR_NOTFOUND, OS_ERR_EXISTS}) {
        SCOPED_TRACE(cause);
        // Made anew on each pass and gone at its end, so two faults never overlap.
        COsFault fault(OsFault::Move, cause);
        ASSERT_TRUE(fault.Ok());
        EXPECT_EQ(OsRename(Path("from.txt").c_str(), Path("to.txt").c_str()), cause);
        EXPECT_EQ(OsGetLastFailure()->rawError, COsFault::RawError(cause));
    }
    // Four refused moves must have left the source in place, or this real one would fail.
    EXPECT_EQ(OsRename(Path("from.txt").c_str(), Path("to.txt").c_str()), OS_OK);
}

// ---------------------------------------------------------------------------
// Services

TEST_F(OsTest, CreateRemoveAndDelete)
{
    EXPECT_EQ(OsCreateFolder(Path("d").c_str()), OS_OK);
    uint32_t a;
    ASSERT_EQ(OsGetAttributes(Path("d").c_str(), &a), OS_OK);
    EXPECT_NE(a & OS_ATTR_DIRECTORY, 0u);
    MakeFile("d/f.txt");
    ASSERT_EQ(OsGetAttributes(Path("d/f.txt").c_str(), &a), OS_OK);
    EXPECT_EQ(a & OS_ATTR_DIRECTORY, 0u);
    EXPECT_NE(OsDeleteFile(Path("d").c_str()), OS_OK); // a folder is no file
    // The file has to go first, since OsRemoveFolder refuses a folder that is not empty.
    EXPECT_EQ(OsDeleteFile(Path("d/f.txt").c_str()), OS_OK);
    EXPECT_FALSE(fs::exists(m_dir / "d" / "f.txt"));
    EXPECT_EQ(OsRemoveFolder(Path("d").c_str()), OS_OK);
    EXPECT_FALSE(fs::exists(m_dir / "d"));
}

TEST_F(OsTest, EnumerationListsEveryEntryWithItsKind)
{
    MakeDir("sub");
    MakeFile("a.txt");
    MakeFile("b.dat");
    uint32_t subBits = 0;
    std::set<std::string> names = List(m_root, OS_ATTR_DIRECTORY, &subBits, "sub");
    // The folder's own entries are dropped before comparing. They carry the star because they are
    // folders, and erasing a name that is not there does no harm.
    names.erase(".*");
    names.erase("..*");
    EXPECT_EQ(names, (std::set<std::string>{"a.txt", "b.dat", "sub*"}));
    EXPECT_NE(subBits & OS_ATTR_DIRECTORY, 0u);
    // Without the trailing separator the same entries come back.
    std::string bare = m_root.substr(0, m_root.size() - 1);
    std::set<std::string> again = List(bare, OS_ATTR_DIRECTORY);
    again.erase(".*");
    again.erase("..*");
    EXPECT_EQ(again, names);
    // The end of the list is OS_ERR_NOMORE, and stays so.
    OsFind* find = nullptr;
    OsFindData d;
    // The folder sub is empty, yet opening the listing on it must succeed.
    ASSERT_EQ(OsFindFirst(Path("sub").c_str(), &find, &d), OS_OK);
    int rc;
    // All the work is in the condition: rc keeps the code that ended the loop.
    while ((rc = OsFindNext(find, &d)) == OS_OK) {
    }
    EXPECT_EQ(rc, OS_ERR_NOMORE);
    EXPECT_EQ(OsFindNext(find, &d), OS_ERR_NOMORE);
    OsFindClose(find);
}

TEST_F(OsTest, TimesRoundTripAndMissingOnesStay)
{
    MakeFile("t.txt");
    // The addition is 1234500 units of 100 ns, or 0.12345 s, which a store with whole seconds
    // would lose.
    const uint64_t access = FileTimeOf(2003, 4, 5, 6, 7, 8) + 1234500; // sub-second part
    const uint64_t write = FileTimeOf(1999, 12, 31, 23, 59, 58);
    // A null pointer leaves that time as it is; here the creation time is not given.
    ASSERT_EQ(OsSetFileTimes(Path("t.txt").c_str(), nullptr, &access, &write), OS_OK);
    OsFileTimes t;
    ASSERT_EQ(OsGetFileTimes(Path("t.txt").c_str(), &t), OS_OK);
    EXPECT_EQ(t.lastAccess, access);
    EXPECT_EQ(t.lastWrite, write);
    EXPECT_NE(t.creation, 0u);

    // Only the write time given: the access time stays.
    const uint64_t write2 = FileTimeOf(2010, 6, 15, 12, 0, 0);
    ASSERT_EQ(OsSetFileTimes(Path("t.txt").c_str(), nullptr, nullptr, &write2), OS_OK);
    ASSERT_EQ(OsGetFileTimes(Path("t.txt").c_str(), &t), OS_OK);
    EXPECT_EQ(t.lastAccess, access);
    EXPECT_EQ(t.lastWrite, write2);
}

TEST_F(OsTest, TimesFarFromTheUnixEpoch)
{
    MakeFile("far.txt");
    // After 2038 (beyond a 32-bit time_t) and before 1970.
    for (uint64_t w : {FileTimeOf(2100, 1, 1, 0, 0, 0), FileTimeOf(1950, 7, 1, 0, 0, 0)}) {
        // One file takes both values in turn, so the second also has to replace a time on the
        // other side of 1970.
        ASSERT_EQ(OsSetFileTimes(Path("far.txt").c_str(), nullptr, nullptr, &w), OS_OK);
        OsFileTimes t;
        ASSERT_EQ(OsGetFileTimes(Path("far.txt").c_str(), &t), OS_OK);
        EXPECT_EQ(t.lastWrite, w);
    }
}

#ifdef _WIN32

// ---------------------------------------------------------------------------
// Win32 only

TEST_F(OsTest, TimesAreTheSystemsFileTimes)
{
    MakeFile("t.txt");
    const uint64_t write = FileTimeOf(2004, 2, 29, 10, 20, 30);
    ASSERT_EQ(OsSetFileTimes(Path("t.txt").c_str(), nullptr, nullptr, &write), OS_OK);
    // The time is read with the system's own calls: a conversion wrong in the same way in both
    // directions would pass a round trip through the seam.
    HANDLE h = ::CreateFileA(Path("t.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME w;
    ASSERT_TRUE(::GetFileTime(h, nullptr, nullptr, &w));
    ::CloseHandle(h);
    // FILETIME comes in two 32-bit halves; the high one is widened before the shift so that no
    // bits are lost.
    EXPECT_EQ((static_cast<uint64_t>(w.dwHighDateTime) << 32) | w.dwLowDateTime, write);
    SYSTEMTIME st;
    ASSERT_TRUE(::FileTimeToSystemTime(&w, &st));
    EXPECT_EQ(st.wYear, 2004);
    EXPECT_EQ(st.wMonth, 2);
    // The leap day also checks FileTimeOf against the system's calendar.
    EXPECT_EQ(st.wDay, 29);
    EXPECT_EQ(st.wSecond, 30);
}

TEST_F(OsTest, FileHeldWithoutSharingGivesSharingViolation)
{
    MakeFile("held.txt");
    // A share mode of 0 makes the system refuse further opens for data until this handle is
    // closed.
    HANDLE h = ::CreateFileA(Path("held.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    OsFileTimes t;
    EXPECT_EQ(OsGetFileTimes(Path("held.txt").c_str(), &t), OS_ERR_SHARING);
    EXPECT_EQ(OsGetLastFailure()->rawError, static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
    EXPECT_STREQ(OsGetLastFailure()->api, "CreateFileA");
    ::CloseHandle(h);
    EXPECT_EQ(OsGetFileTimes(Path("held.txt").c_str(), &t), OS_OK);
}

TEST_F(OsTest, AttributesAreTheSystemsAndTheFolderBitIsNotSettable)
{
    MakeFile("a.txt");
    const uint32_t four = OS_ATTR_READONLY | OS_ATTR_HIDDEN | OS_ATTR_SYSTEM | OS_ATTR_ARCHIVE;
    // The folder bit is passed along on purpose: the call must succeed, and a plain file must not
    // show the bit afterwards.
    ASSERT_EQ(OsSetAttributes(Path("a.txt").c_str(), four | OS_ATTR_DIRECTORY), OS_OK);
    EXPECT_EQ(::GetFileAttributesA(Path("a.txt").c_str()) & (four | OS_ATTR_DIRECTORY), four);
    uint32_t a;
    // The seam's bits must agree with those read directly from the system above.
    ASSERT_EQ(OsGetAttributes(Path("a.txt").c_str(), &a), OS_OK);
    EXPECT_EQ(a & four, four);
    ASSERT_EQ(OsSetAttributes(Path("a.txt").c_str(), 0), OS_OK);
    // Wine reports every plain file as archived, so only three bits are
    // checked after clearing.
    const uint32_t three = OS_ATTR_READONLY | OS_ATTR_HIDDEN | OS_ATTR_SYSTEM;
    EXPECT_EQ(::GetFileAttributesA(Path("a.txt").c_str()) & three, 0u);
}

TEST_F(OsTest, DriveTypeOfRoots)
{
    // Forward and backward slashes must name the same root.
    EXPECT_EQ(OsGetDriveType("C:/"), static_cast<uint32_t>(DRIVE_FIXED));
    EXPECT_EQ(OsGetDriveType("C:\\"), static_cast<uint32_t>(DRIVE_FIXED));
}

#else

// ---------------------------------------------------------------------------
// POSIX only: how the host's file system stands in for Win32's

namespace {
mode_t ModeOf(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    // Keeps the permission bits and drops the file type: 0100644 becomes 0644.
    return st.st_mode & 07777;
}
} // namespace

TEST_F(OsTest, ReadOnlyIsTheMissingWriteBit)
{
    MakeFile("f.txt");
    // The mode is set explicitly, as the one a new file gets depends on the process's umask.
    ASSERT_EQ(::chmod(Path("f.txt").c_str(), 0664), 0);
    uint32_t a;
    ASSERT_EQ(OsGetAttributes(Path("f.txt").c_str(), &a), OS_OK);
    EXPECT_EQ(a, OS_ATTR_NORMAL);
    ASSERT_EQ(OsSetAttributes(Path("f.txt").c_str(), OS_ATTR_READONLY | OS_ATTR_HIDDEN), OS_OK);
    // From 0664 the owner's and the group's write bits are both removed, which leaves 0444.
    EXPECT_EQ(ModeOf(Path("f.txt")), 0444u); // every write bit gone
    ASSERT_EQ(OsGetAttributes(Path("f.txt").c_str(), &a), OS_OK);
    EXPECT_EQ(a, OS_ATTR_READONLY); // hidden is not stored
    ASSERT_EQ(OsSetAttributes(Path("f.txt").c_str(), 0), OS_OK);
    // Only the owner's write bit returns. The group's, present in 0664 at the start, is not
    // remembered.
    EXPECT_EQ(ModeOf(Path("f.txt")), 0644u); // the owner may write again
}

TEST_F(OsTest, FolderReadOnlyIsNotStored)
{
    MakeDir("d");
    ASSERT_EQ(::chmod(Path("d").c_str(), 0755), 0);
    // The request succeeds although nothing changes, so callers need not treat folders separately.
    ASSERT_EQ(OsSetAttributes(Path("d").c_str(), OS_ATTR_READONLY), OS_OK);
    EXPECT_EQ(ModeOf(Path("d")), 0755u);
    uint32_t a;
    // The other direction: a folder without write bits is not reported as read-only either.
    ASSERT_EQ(::chmod(Path("d").c_str(), 0555), 0);
    ASSERT_EQ(OsGetAttributes(Path("d").c_str(), &a), OS_OK);
    EXPECT_EQ(a, OS_ATTR_DIRECTORY);
}

TEST_F(OsTest, LeadingDotIsHidden)
{
    MakeFile(".hidden");
    MakeDir(".hdir");
    MakeFile("plain.x");
    struct Case {
        const char* rel;
        uint32_t expected;
    } cases[] = {
        {".hidden", OS_ATTR_HIDDEN},
        {".hdir", OS_ATTR_HIDDEN | OS_ATTR_DIRECTORY},
        {".hdir/", OS_ATTR_HIDDEN | OS_ATTR_DIRECTORY},
        {"plain.x", OS_ATTR_NORMAL},
        {".", OS_ATTR_DIRECTORY},
    };
    // A trailing slash must not hide the leading dot of ".hdir/", while "." is the folder itself
    // and not a hidden name.
    for (const Case& c : cases) {
        uint32_t a;
        ASSERT_EQ(OsGetAttributes(Path(c.rel).c_str(), &a), OS_OK) << c.rel;
        EXPECT_EQ(a, c.expected) << c.rel;
    }
    uint32_t listed = 0;
    // The enumeration has to give the same bits as the direct query. The mask is 0 because only
    // the bits of the one entry matter.
    List(m_root, 0, &listed, ".hidden");
    EXPECT_EQ(listed, OS_ATTR_HIDDEN);
}

TEST_F(OsTest, TimesAreUnixTimesInFileTimeUnits)
{
    MakeFile("t.txt");
    struct timespec ts[2] = {{86400, 500}, {0, 0}}; // 1970-01-02 (+500 ns), the epoch
    // The first element sets the access time and the second the modification time.
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("t.txt").c_str(), ts, 0), 0);
    OsFileTimes t;
    ASSERT_EQ(OsGetFileTimes(Path("t.txt").c_str(), &t), OS_OK);
    EXPECT_EQ(t.lastWrite, 116444736000000000ull);
    // The first term is 1970 counted from 1601, 11644473600 s in units of 100 ns. A day adds 86400
    // * 10000000 units, and 500 ns add 5.
    EXPECT_EQ(t.lastAccess, 116444736000000000ull + 864000000000ull + 5);
    const uint64_t w = FileTimeOf(2001, 9, 9, 1, 46, 40); // Unix 1000000000
    ASSERT_EQ(OsSetFileTimes(Path("t.txt").c_str(), nullptr, nullptr, &w), OS_OK);
    struct stat st;
    ASSERT_EQ(::stat(Path("t.txt").c_str(), &st), 0);
    // Read back with stat, so the seam's conversion is checked against the system and not against
    // itself.
    EXPECT_EQ(st.st_mtime, 1000000000);
}

TEST_F(OsTest, OpeningForTimesNeverBlocksOnAPipe)
{
    // An ordinary open of a pipe for reading waits for a writer, and there is none here. A mistake
    // would show as a hanging test, not as a failed check.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    OsFileTimes t;
    EXPECT_EQ(OsGetFileTimes(Path("fifo").c_str(), &t), OS_OK);
}

TEST_F(OsTest, SymbolicLinksAreReparsePointsRemovedAsLinks)
{
    MakeDir("target");
    MakeFile("target/keep.txt");
    ASSERT_EQ(::symlink(Path("target").c_str(), Path("link").c_str()), 0);
    ASSERT_EQ(::symlink(Path("target/keep.txt").c_str(), Path("flink").c_str()), 0);
    // The target of this link does not exist, so there is nothing to take a folder bit from.
    ASSERT_EQ(::symlink(Path("gone").c_str(), Path("dangling").c_str()), 0);
    uint32_t a;
    ASSERT_EQ(OsGetAttributes(Path("link").c_str(), &a), OS_OK);
    // A link to a folder carries both bits; the folder bit comes from the target, the other from
    // the link.
    EXPECT_EQ(a, OS_ATTR_DIRECTORY | OS_ATTR_REPARSEPOINT);
    ASSERT_EQ(OsGetAttributes(Path("flink").c_str(), &a), OS_OK);
    EXPECT_EQ(a, OS_ATTR_REPARSEPOINT);
    // The query succeeds without a target, because it is the link itself that is examined.
    ASSERT_EQ(OsGetAttributes(Path("dangling").c_str(), &a), OS_OK);
    EXPECT_EQ(a, OS_ATTR_REPARSEPOINT);

    uint32_t listed = 0;
    List(m_root, 0, &listed, "link");
    EXPECT_EQ(listed, OS_ATTR_DIRECTORY | OS_ATTR_REPARSEPOINT);

    // The target is not empty, so this succeeds only if the link alone is removed.
    EXPECT_EQ(OsRemoveFolder(Path("link").c_str()), OS_OK);
    EXPECT_EQ(OsDeleteFile(Path("flink").c_str()), OS_OK);
    // symlink_status does not follow links. A plain exists would also say no for a link that is
    // still there but has lost its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir / "link")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir / "flink")));
    EXPECT_TRUE(fs::exists(m_dir / "target" / "keep.txt"));
}

TEST_F(OsTest, DriveTypeOfFolders)
{
    EXPECT_EQ(OsGetDriveType("/"), static_cast<uint32_t>(OS_DRIVE_FIXED));
    EXPECT_EQ(OsGetDriveType(m_root.c_str()), static_cast<uint32_t>(OS_DRIVE_FIXED));
    // A drive letter names no root on this system, and the answer says so instead of guessing a
    // type.
    EXPECT_EQ(OsGetDriveType("C:/"), static_cast<uint32_t>(OS_DRIVE_NO_ROOT_DIR));
}

#endif
