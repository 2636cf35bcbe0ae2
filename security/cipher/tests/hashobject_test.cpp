// HashObject through COM: blobs and texts, real files and folders under
// Wine, the include-names switch, the progress reports a sink records, the
// failure codes with what key 0 holds then, and the folder shortcut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "security/cipher/hashobject.h"
#include "security/cipher/sha1.h"
#include "security/cipher/tests/moduletest.h"
#include "security/cipher/tests/testhex.h"
#include "testing/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

// SHA-1 of the three bytes "abc" and of no bytes at all. Together with kZeros they separate three
// outcomes: content was hashed, nothing was there to hash, or the command failed and answered 20
// zero bytes.
const char kAbc[] = "a9993e364706816aba3e25717850c26c9cd0d89d";
const char kEmpty[] = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
const std::string kZeros(40, '0');

// Calls Sha1 directly instead of going through COM, so an expectation built with it checks which
// bytes the object hashes and in what order. The literal digests check the algorithm itself.
std::string Sha1Hex(const std::string& bytes)
{
    uint8_t d[SHA1_DIGEST_SIZE];
    Sha1(bytes.data(), bytes.size(), d);
    return ToHex(d, sizeof d);
}

class HashObjectTest : public CipherModuleTest<CHashClient> {
protected:
    void SetUp() override
    {
        CipherModuleTest<CHashClient>::SetUp();
        // The tests append relative names to m_root by plain concatenation, so they count on it
        // ending in a separator. m_dir is kept for the removal.
        ASSERT_TRUE(MakeScratchFolder("vx_ho", &m_dir, &m_root));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the folder goes first, then the base class releases the client and
        // closes COM.
        RemoveScratchFolder(m_dir);
        CipherModuleTest<CHashClient>::TearDown();
    }

    void MakeFile(const std::string& rel, const std::string& content)
    {
        // Binary mode keeps the content byte for byte, which the digests and the 25000 byte count
        // depend on. fopen creates no folders, so MakeDir has to come first for a nested file.
        FILE* f = std::fopen((m_root + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    // create_directories makes missing parents too, but returns false when the folder already
    // exists, so each path may be made just once per test.
    void MakeDir(const std::string& rel) { ASSERT_TRUE(fs::create_directories(m_root + rel)) << rel; }

    // A path command; *digest gets key 0 as hex ("none" when missing or
    // not 20 bytes).
    uint32_t HashPathCommand(uint32_t command, const std::string& path, int32_t names,
                             std::string* digest, ProgressRecorder* progress = nullptr)
    {
        CParamList list;
        list.SetString(HASHKEY_INPUT, path.c_str());
        if (progress)
            list.SetInt(HASHKEY_PROGRESS, progress->Address());
        // Has to be SetInt: the switch counts only as a 32-bit value, as FilesAndTheNameSwitch
        // shows with SetByte.
        list.SetInt(HASHKEY_INCLUDENAMES, names);
        // The results come back in the same list that carried the inputs, so the digest can be
        // read only after this call.
        const uint32_t rc = m_client.Call(command, 0, &list);
        *digest = DigestOf(list);
        return rc;
    }

    static std::string DigestOf(const CParamList& results)
    {
        const CParamValue* v = results.FindItem(HASHKEY_DIGEST);
        // "none" can equal neither a hex digest nor kZeros, so a result that is absent or has the
        // wrong shape never passes for a digest.
        if (!v || v->GetType() != PARAM_BLOB || v->GetLength() != SHA1_DIGEST_SIZE)
            return "none";
        return ToHex(BytesOf(v));
    }

    fs::path m_dir;
    std::string m_root;
};

TEST_F(HashObjectTest, BlobsAndTexts)
{
    CParamList text;
    text.SetString(HASHKEY_INPUT, "abc");
    EXPECT_EQ(m_client.Call(HASHCMD_STRING, 0, &text), 0u);
    EXPECT_EQ(DigestOf(text), kAbc);

    CParamList blob;
    blob.SetValue(HASHKEY_INPUT, Blob({'a', 'b', 'c'}));
    EXPECT_EQ(m_client.Call(HASHCMD_BLOB, 0, &blob), 0u);
    EXPECT_EQ(DigestOf(blob), kAbc);

    // Missing inputs, and inputs of the other type, are empty.
    for (uint32_t command : {HASHCMD_BLOB, HASHCMD_STRING}) {
        // A fresh list for each command, because the previous call left its digest under key 0.
        CParamList none;
        EXPECT_EQ(m_client.Call(command, 0, &none), 0u);
        EXPECT_EQ(DigestOf(none), kEmpty) << command;
    }
    CParamList textAsBlob;
    textAsBlob.SetString(HASHKEY_INPUT, "abc");
    EXPECT_EQ(m_client.Call(HASHCMD_BLOB, 0, &textAsBlob), 0u);
    // The text is not converted to a blob: the digest is kEmpty, not kAbc, and the call still
    // answers 0.
    EXPECT_EQ(DigestOf(textAsBlob), kEmpty);

    // Another command answers 0 and puts nothing.
    CParamList other;
    // With a valid input set, the missing digest can only be due to the command number.
    other.SetString(HASHKEY_INPUT, "abc");
    EXPECT_EQ(m_client.Call(203, 0, &other), 0u); // a number no command has
    EXPECT_EQ(DigestOf(other), "none");
}

TEST_F(HashObjectTest, FilesAndTheNameSwitch)
{
    MakeFile("one.txt", "abc");
    MakeFile("empty.dat", "");
    std::string d;
    EXPECT_EQ(HashPathCommand(HASHCMD_FILE, m_root + "one.txt", 0, &d), 0u);
    EXPECT_EQ(d, kAbc);
    // sha1(b'one.txtabc') by Python's hashlib.
    EXPECT_EQ(HashPathCommand(HASHCMD_FILE, m_root + "one.txt", 1, &d), 0u);
    EXPECT_EQ(d, "66c482c629a1abcf63ddafb2c274dd93a173110d");
    // The path command given a file matches the file command, and -1 turns the switch on just as 1
    // does.
    EXPECT_EQ(HashPathCommand(HASHCMD_PATH, m_root + "one.txt", -1, &d), 0u);
    EXPECT_EQ(d, "66c482c629a1abcf63ddafb2c274dd93a173110d");

    EXPECT_EQ(HashPathCommand(HASHCMD_FILE, m_root + "empty.dat", 0, &d), 0u);
    EXPECT_EQ(d, kEmpty);
    EXPECT_EQ(HashPathCommand(HASHCMD_FILE, m_root + "empty.dat", 1, &d), 0u);
    // The file adds no bytes, so the digest covers the nine characters of its bare name, without
    // the folder path.
    EXPECT_EQ(d, Sha1Hex("empty.dat"));

    // The switch is a 32-bit value; a switch of another type is off.
    CParamList list;
    list.SetString(HASHKEY_INPUT, (m_root + "one.txt").c_str());
    list.SetByte(HASHKEY_INCLUDENAMES, 1);
    EXPECT_EQ(m_client.Call(HASHCMD_FILE, 0, &list), 0u);
    EXPECT_EQ(DigestOf(list), kAbc);
}

// Wrong or missing paths: the code, and 20 zero bytes under key 0.
TEST_F(HashObjectTest, FailuresAnswerZeroDigests)
{
    MakeFile("a.txt", "abc");
    MakeDir("sub");
    // Each command has its own code for a path it can't use: 30 for path, 201 for file, 221 for
    // folder. A path of the wrong kind gets the same code as a missing one, such as a folder given
    // to the file command.
    const struct {
        uint32_t command;
        std::string path;
        uint32_t rc;
    } cases[] = {
        {HASHCMD_PATH, "nothing", 30},      {HASHCMD_PATH, "", 30},
        {HASHCMD_FILE, "nothing.txt", 201}, {HASHCMD_FILE, "sub/", 201},
        {HASHCMD_FILE, "", 201},            {HASHCMD_FOLDER, "nothing/", 221},
        {HASHCMD_FOLDER, "a.txt", 221},     {HASHCMD_FOLDER, "", 221},
    };
    for (const auto& c : cases) {
        std::string d;
        ProgressRecorder progress;
        // An empty path must stay empty. Prefixed with m_root it would name the existing scratch
        // folder, and the path and folder commands would find something to hash.
        const std::string path = c.path.empty() ? "" : m_root + c.path;
        EXPECT_EQ(HashPathCommand(c.command, path, 1, &d, &progress), c.rc) << c.command << " " << c.path;
        // The name switch is on here, yet the digest is all zeros, so not even the name is hashed
        // for a path that is refused.
        EXPECT_EQ(d, kZeros) << c.command << " " << c.path;
        // The refusal comes before the first report, so a sink sees neither a start nor a close.
        EXPECT_TRUE(progress.codes.empty());
    }
    // Without key 50 at all.
    CParamList none;
    EXPECT_EQ(m_client.Call(HASHCMD_PATH, 0, &none), 30u);
    EXPECT_EQ(DigestOf(none), kZeros);
}

TEST_F(HashObjectTest, Folders)
{
    MakeDir("empty");
    MakeFile("one.txt", "abc");
    // The one file sits two folders down beside an empty folder. Neither the folder names nor the
    // empty folder may change the digest.
    MakeDir("tree/deep/er");
    MakeDir("tree/nothing");
    MakeFile("tree/deep/er/one.txt", "abc");
    std::string d, f;
    EXPECT_EQ(HashPathCommand(HASHCMD_FOLDER, m_root + "empty/", 1, &d), 0u);
    EXPECT_EQ(d, kEmpty);
    EXPECT_EQ(HashPathCommand(HASHCMD_PATH, m_root + "empty/", 0, &d), 0u);
    EXPECT_EQ(d, kEmpty);
    // A folder of one file is the file, with the switch off and on.
    for (int32_t names : {0, 1}) {
        EXPECT_EQ(HashPathCommand(HASHCMD_FILE, m_root + "one.txt", names, &f), 0u);
        EXPECT_EQ(HashPathCommand(HASHCMD_FOLDER, m_root + "tree/", names, &d), 0u);
        // With the switch on this also proves that the name hashed is "one.txt" and not
        // "deep/er/one.txt".
        EXPECT_EQ(d, f) << names;
        EXPECT_EQ(HashPathCommand(HASHCMD_PATH, m_root + "tree/", names, &d), 0u);
        EXPECT_EQ(d, f) << names;
    }
}

// The reports of a file of 25000 bytes (pieces of 12000) inside a folder
// that holds it alone: T = S = 25000.
TEST_F(HashObjectTest, ProgressReports)
{
    MakeDir("box");
    MakeFile("box/f.bin", std::string(25000, 'x'));
    // The positions follow the formula worked out below for the folder, with the bytes done so far
    // on top: after 12000 bytes (120 x 100) / 251 = 47, after 24000 (240 x 100) / 251 = 95, after
    // 25000 (250 x 100) / 251 = 99. The divisor is one larger than 250, so the end of the file
    // gives 99 and not 100.
    const std::vector<uint32_t> file = {Report(PROGRESS_START, 100), Report(PROGRESS_SETPOS, 47),
                                        Report(PROGRESS_SETPOS, 95), Report(PROGRESS_SETPOS, 99),
                                        Report(PROGRESS_CLOSE, 0)};
    std::string d;
    ProgressRecorder alone;
    EXPECT_EQ(HashPathCommand(HASHCMD_FILE, m_root + "box/f.bin", 0, &d, &alone), 0u);
    EXPECT_EQ(alone.codes, file);
    EXPECT_EQ(d, Sha1Hex(std::string(25000, 'x'))) << "the sink's 40 stops nothing";

    ProgressRecorder folder;
    EXPECT_EQ(HashPathCommand(HASHCMD_FOLDER, m_root + "box/", 0, &d, &folder), 0u);
    std::vector<uint32_t> expected = {Report(PROGRESS_START, 100), Report(PROGRESS_SETPOS, 0),
                                      Report(PROGRESS_BEGINSTEP, 99)};
    // The file's whole sequence, its own start and close included, is nested between the folder's
    // begin and end of step. A sink therefore sees two starts and two closes.
    expected.insert(expected.end(), file.begin(), file.end());
    // ((25000 / 100) x 100) / (25000 / 100 + 1) = 99
    expected.insert(expected.end(), {Report(PROGRESS_ENDSTEP, 0), Report(PROGRESS_SETPOS, 99),
                                     Report(PROGRESS_CLOSE, 0)});
    EXPECT_EQ(folder.codes, expected);
    EXPECT_EQ(d, Sha1Hex(std::string(25000, 'x')));
}

// A file held open without sharing ends the folder with 204; the digest
// covers what came before it (here only the file's name).
TEST_F(HashObjectTest, UnreadableFile)
{
    MakeDir("held");
    const std::string path = m_root + "held/held.bin";
    // Share mode 0 makes any other open fail while h lives, even within this process.
    // CREATE_ALWAYS leaves the file empty.
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string d;
    EXPECT_EQ(HashPathCommand(HASHCMD_FILE, path, 0, &d), 204u);
    EXPECT_EQ(d, kZeros);
    EXPECT_EQ(HashPathCommand(HASHCMD_FOLDER, m_root + "held/", 0, &d), 204u);
    // With the switch off nothing was hashed before the failure, and the answer is zeros, not
    // kEmpty. With the switch on the name has already gone in, so the digest is that of "held.bin"
    // despite the 204.
    EXPECT_EQ(d, kZeros);
    EXPECT_EQ(HashPathCommand(HASHCMD_FOLDER, m_root + "held/", 1, &d), 204u);
    EXPECT_EQ(d, Sha1Hex("held.bin"));
    ::CloseHandle(h);
    // The same folder succeeds once the handle is closed, so the 204 came from the lock alone.
    EXPECT_EQ(HashPathCommand(HASHCMD_FOLDER, m_root + "held/", 0, &d), 0u);
    EXPECT_EQ(d, kEmpty);
}

// Key 210 turns on the whole-tree digest of a folder: the entry record
// before the name and the bytes.
TEST_F(HashObjectTest, WholeTreeKey)
{
    MakeDir("tree");
    MakeFile("tree/one.txt", "abc");
    CParamList list;
    list.SetString(HASHKEY_INPUT, (m_root + "tree/").c_str());
    list.SetInt(HASHKEY_INCLUDENAMES, 1);
    list.SetInt(HASHKEY_WHOLETREE, 1);
    EXPECT_EQ(m_client.Call(HASHCMD_FOLDER, 0, &list), 0u);
    // The record is 'F', the name, a zero byte and the size 3 as eight bytes, lowest first: 17
    // bytes. The length 8 is passed explicitly because the string would otherwise end at the first
    // zero. The name then appears a second time because the include-names switch is on.
    const std::string record = std::string("Fone.txt") + '\0' + std::string("\x03\0\0\0\0\0\0\0", 8);
    EXPECT_EQ(DigestOf(list), Sha1Hex(record + "one.txt" + "abc"));
}

// The folder shortcut: key 200 carries the include-names switch.
TEST_F(HashObjectTest, FolderShortcut)
{
    MakeDir("tree");
    MakeFile("tree/one.txt", "abc");
    ProgressRecorder progress;
    CParamValue out;
    EXPECT_EQ(m_client.HashFolder((m_root + "tree/").c_str(), 0, out, &progress.sink), 0u);
    EXPECT_EQ(ToHex(BytesOf(&out)), kAbc);
    EXPECT_EQ(progress.codes.front(), Report(PROGRESS_START, 100));
    EXPECT_EQ(progress.codes.back(), Report(PROGRESS_CLOSE, 0));
    EXPECT_EQ(m_client.HashFolder((m_root + "tree/").c_str(), 1, out, nullptr), 0u);
    EXPECT_EQ(ToHex(BytesOf(&out)), "66c482c629a1abcf63ddafb2c274dd93a173110d");
    // out still holds the digest of the previous call, so the zeros show that a failure overwrites
    // it.
    EXPECT_EQ(m_client.HashFolder((m_root + "none/").c_str(), 0, out, nullptr), 221u);
    EXPECT_EQ(ToHex(BytesOf(&out)), kZeros);
}

} // namespace
