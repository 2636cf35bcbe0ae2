// Container files through ProcessContainer with the portable services: the
// file layout, the header keys as written and as read (absent keys, unknown
// keys, the size key and progress), wrong passwords, real folders packed and
// unpacked, and the damaged, truncated and hostile containers a reader must
// refuse without writing outside its folder; saving that keeps the old
// container until the new one is complete.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/filetools.h"
#include "common/paramfile.h"
#include "common/paramfilearchive.h"
#include "containers/kapsel/container.h"
#include "containers/kapsel/containerstreams.h"
#include "containers/kapsel/tests/folderlisting.h"
#include "containers/kapsel/tests/testservices.h"
#include "platform/os.h"
#include "security/cipher/cipherengine.h"
#include "security/cipher/passwordmath.h"
#include "testing/memparamarchive.h"
#include "testing/tempfolder.h"
#include "testing/testbytes.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FileBytes(const std::string& path)
{
    const std::string s = CTempFolder::ReadPath(path);
    return Bytes(s.begin(), s.end());
}

// Returns void because the ASSERT macros need that. A failed ASSERT leaves this helper only, and
// the calling test goes on. Opening with "wb" empties an existing file, so loops can reuse one
// path.
void PutFile(const std::string& path, const Bytes& b)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The truncation test passes an empty vector, whose data() may be null. The file is still
    // created, with length 0.
    if (!b.empty()) {
        ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
    }
    // Buffered bytes may reach the disk only at the close, so a write error can first appear here.
    ASSERT_EQ(std::fclose(f), 0);
}

// Length of the header list's record at the start of a container file.
size_t HeaderLength(const Bytes& file)
{
    // Reads the list as the reader would and takes the position after it. That offset is where the
    // two bytes of the password check value start.
    CMemParamArchive mem;
    mem.OpenRead(file);
    CParamList header;
    // EXPECT rather than ASSERT, because this function returns a value and ASSERT only works in
    // functions that return void.
    EXPECT_EQ(header.Serialize(mem), 0);
    return mem.Position();
}

struct Positions {
    std::vector<uint32_t> values;
    uint32_t totals = 0;
};

// Progress callback that keeps the reported positions in order. It returns 0 for every code, which
// lets the operation go on.
uint32_t Record(uint32_t code, uint32_t value, uint32_t user, uint32_t)
{
    auto* p = reinterpret_cast<Positions*>(static_cast<uintptr_t>(user));
    if (code == PROGRESS_SETPOS)
        p->values.push_back(value);
    return 0;
}

uint32_t CancelAt50(uint32_t code, uint32_t value, uint32_t, uint32_t)
{
    // A nonzero return cancels the operation and becomes the result of ProcessContainer: at
    // position 49 this gives 0 and the save goes on, at 50 it gives 40 and the save ends with 40.
    return code == PROGRESS_SETPOS && value >= 50 ? 40 : 0;
}

// googletest builds a new fixture for each test, so the temporary folder, the service switches and
// the shred counter all start afresh. A switch that a test leaves set does not reach the next one.
class ContainerFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.Ok()); }

    uint32_t Write(const std::string& path, const char* pw, const std::string& work,
                   CParamList& header, CParamList& content, ProgressSink* sink = nullptr,
                   uint8_t method = 1)
    {
        return ProcessContainer(services, CONTAINER_WRITE, CONTAINER_KIND_FILE, 0, path.c_str(), pw,
                                work.c_str(), &header, &content, sink, method);
    }
    uint32_t Read(const std::string& path, const char* pw, const std::string& work,
                  CParamList& header, CParamList& content, ProgressSink* sink = nullptr)
    {
        // The last argument, the compression method, is 0 even for containers written with method
        // 1: a reader takes the method from the header.
        return ProcessContainer(services, CONTAINER_READ, CONTAINER_KIND_FILE, 0, path.c_str(), pw,
                                work.c_str(), &header, &content, sink, 0);
    }
    // Builds a container by hand: header as given, then the data stream.
    // With a target, file entries of the header carry their files.
    Bytes HandMade(CParamList& header, const char* pw, uint8_t algorithm, uint8_t method,
                   const uint8_t* iv, uint32_t ivLength, CParamList& content,
                   ParamArchiveTarget* target = nullptr)
    {
        CMemParamArchive mem;
        // The target names the folder from which file entries in the header take their bytes.
        // Without one, the header may hold plain values only.
        mem.OpenWrite(target);
        EXPECT_EQ(header.Serialize(mem), 0);
        CContainerDataStream data(services);
        // The data stream writes behind the header into the same archive, so the order is fixed:
        // clear header, then check value, then encrypted records. The algorithm, method and IV are
        // given separately from the header, so that a test can make the two disagree.
        EXPECT_EQ(data.Open(&mem, pw, iv, ivLength, algorithm, method), 0);
        EXPECT_EQ(content.Serialize(data), 0);
        // Flush has to come before the bytes are taken, so that content still held in the stream
        // is part of the result.
        EXPECT_EQ(data.Flush(), 0);
        data.Close();
        return mem.Bytes();
    }

    CTempFolder tmp;
    SwitchableServices services;
};

TEST_F(ContainerFileTest, EmptyContentGivesHeaderCheckValueAndOneRecord)
{
    const std::string path = tmp / "empty.vxp";
    CParamList header, content;
    // The header goes in empty and the writer fills it in, so the checks below look at the
    // caller's own list.
    ASSERT_EQ(Write(path, "pw", tmp.Path(), header, content), 0u);
    // A fresh header: keys in the order 25, 10, 21, 20.
    ASSERT_EQ(header.GetCount(), 4);
    EXPECT_EQ(header.GetAt(0)->GetKey(), CONTAINERKEY_IV);
    EXPECT_EQ(header.GetAt(0)->GetLength(), 16u);
    EXPECT_EQ(header.GetAt(1)->GetKey(), CONTAINERKEY_IDENT);
    EXPECT_STREQ(header.GetAt(1)->GetText(), "Verdanix Encrypted File");
    // 9 is the default for an absent key and differs from both expected values, so a missing key
    // cannot pass as a correct one.
    EXPECT_EQ(header.GetByte(CONTAINERKEY_METHOD, 9), 1);
    EXPECT_EQ(header.GetByte(CONTAINERKEY_ALGORITHM, 9), 2);
    EXPECT_FALSE(FileExists(CTextBuf((path + ".tmp").c_str())));

    const Bytes file = FileBytes(path);
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file[0], 2); // the header list's type code
    EXPECT_EQ(file[1], 0);
    const size_t h = HeaderLength(file);
    const uint16_t check = PasswordCheckValue("pw", nullptr);
    // The check value is stored low byte first: bytes 0x34 0x12 would give 0x1234.
    EXPECT_EQ(file[h] | file[h + 1] << 8, check);
    // One record: a length block and the 12-byte list record in one raw
    // block of 5 + 12 bytes, padded to 32.
    EXPECT_EQ(file.size(), h + 2 + 16 + 32);

    CParamList header2, back;
    // The content list already holds a value before the read. It must be gone afterwards, since a
    // read replaces the list and does not add to it.
    back.SetString(5, "replaced by the read");
    ASSERT_EQ(Read(path, "pw", tmp.Path(), header2, back), 0u);
    EXPECT_EQ(back.GetType(), PARAM_LIST);
    EXPECT_EQ(back.GetCount(), 0);
    EXPECT_EQ(header2.Compare(header), 0);
}

TEST_F(ContainerFileTest, WrongPasswordIsRefusedBeforeAnyRecord)
{
    const std::string path = tmp / "c.vxp";
    CParamList header, content;
    content.SetString(1, "secret");
    ASSERT_EQ(Write(path, "right", tmp.Path(), header, content), 0u);
    CParamList h, c;
    // The container is intact and differs from a readable one only in the password given, so the
    // code comes from the check value.
    EXPECT_EQ(Read(path, "wrong", tmp.Path(), h, c), static_cast<uint32_t>(CONTAINER_WRONGPASSWORD));

    // One changed byte of the stored check value, and no record after it.
    Bytes file = FileBytes(path);
    const size_t at = HeaderLength(file);
    // The file ends right after the check value. A reader that went for a record first would
    // report a short read, so the two codes show which check runs first.
    file.resize(at + 2);
    file[at] ^= 0x01;
    PutFile(path, file);
    EXPECT_EQ(Read(path, "right", tmp.Path(), h, c), static_cast<uint32_t>(CONTAINER_WRONGPASSWORD));
    // The same XOR a second time restores the byte, so this file differs from the previous one in
    // the check value alone.
    file[at] ^= 0x01;
    PutFile(path, file);
    // The right check value on the truncated file: now the missing record shows.
    EXPECT_EQ(Read(path, "right", tmp.Path(), h, c), static_cast<uint32_t>(PARAMAR_SHORTREAD));
}

TEST_F(ContainerFileTest, HeaderVariantsAReaderAccepts)
{
    CParamList content;
    content.SetString(1, "payload");
    content.SetString(2, ProseText(150000).c_str());
    const uint8_t iv8[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    const uint8_t zero16[16] = {0};
    const uint8_t iv16[16] = {1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 121, 98, 219};
    // storedIv goes into the header and usedIv keys the data. The reader sees only the header, so
    // a case passes only if it derives the same IV from what is stored there, or from what is
    // absent.
    struct Case {
        const char* what;
        bool key20, key21, key25;
        uint8_t algorithm, method;
        const uint8_t* storedIv;
        uint32_t storedIvLength;
        const uint8_t* usedIv; // what the writer keys with
        uint32_t usedIvLength;
    };
    const Case cases[] = {
        {"all keys", true, true, true, 2, 1, iv16, 16, iv16, 16},
        {"Blowfish: no key 20", false, true, true, 0, 1, iv8, 8, iv8, 8},
        {"stored blocks: no key 21", true, false, true, 2, 0, iv16, 16, iv16, 16},
        {"zero IV: no key 25", true, true, false, 2, 1, nullptr, 0, zero16, 16},
        {"zero IV: key 25 too short", true, true, true, 2, 1, iv8, 8, zero16, 16},
        {"Blowfish, stored, zero IV", false, false, false, 0, 0, nullptr, 0, zero16, 8},
    };
    // An absent key 20 has to mean algorithm 0, an absent key 21 method 0, and an absent or too
    // short key 25 an IV of zeros. For example, 8 stored bytes under algorithm 2, which needs 16,
    // are ignored as a whole and not padded.
    for (const Case& c : cases) {
        CParamList header;
        header.SetString(CONTAINERKEY_IDENT, "Verdanix Encrypted File");
        if (c.key21)
            header.SetByte(CONTAINERKEY_METHOD, c.method);
        if (c.key20)
            header.SetByte(CONTAINERKEY_ALGORITHM, c.algorithm);
        // Key 25 is set only on request, because leaving it out and storing a short one are
        // separate cases.
        if (c.key25) {
            CParamValue iv;
            iv.SetData(c.storedIv, static_cast<int>(c.storedIvLength));
            header.SetValue(CONTAINERKEY_IV, iv);
        }
        const std::string path = tmp / "hand.vxp";
        PutFile(path, HandMade(header, "pw", c.algorithm, c.method, c.usedIv, c.usedIvLength, content));
        CParamList h, back;
        EXPECT_EQ(Read(path, "pw", tmp.Path(), h, back), 0u) << c.what;
        // A return value of 0 is not enough: a wrong IV or method could only be noticed in the
        // content, so the lists are compared as well.
        EXPECT_EQ(back.Compare(content), 0) << c.what;
    }
}

TEST_F(ContainerFileTest, HeadersAReaderRefuses)
{
    CParamList content;
    content.SetString(1, "x");
    const uint8_t iv16[16] = {0};
    const uint8_t iv20[20] = {0};
    // Each case breaks a single header field and leaves the others valid, so the expected code
    // belongs to that field. An unknown algorithm counts as a bad identification, while an unknown
    // method has a code of its own.
    struct Case {
        const char* what;
        const char* ident;
        int algorithm; // -1: absent
        int method;
        uint32_t ivLength;
        uint32_t code;
    };
    const Case cases[] = {
        {"identification with a blank more", "Verdanix Encrypted File ", 2, 1, 16,
         CONTAINER_BADIDENT},
        {"no identification", nullptr, 2, 1, 16, CONTAINER_BADIDENT},
        {"algorithm 1", "Verdanix Encrypted File", 1, 1, 16, CONTAINER_BADIDENT},
        {"algorithm 7", "Verdanix Encrypted File", 7, 1, 16, CONTAINER_BADIDENT},
        {"method 2", "Verdanix Encrypted File", 2, 2, 16, CONTAINER_BADMETHOD},
        {"an IV longer than a block", "Verdanix Encrypted File", 2, 1, 20, CIPHER_BADVECTOR},
    };
    for (const Case& c : cases) {
        CParamList header;
        if (c.ident)
            header.SetString(CONTAINERKEY_IDENT, c.ident);
        header.SetByte(CONTAINERKEY_ALGORITHM, static_cast<uint8_t>(c.algorithm));
        header.SetByte(CONTAINERKEY_METHOD, static_cast<uint8_t>(c.method));
        CParamValue iv;
        // The vector is 16 bytes long in the valid form and 20 in the last case, which is 4 more
        // than the cipher block. Too long is an error, whereas too short falls back to zeros.
        iv.SetData(iv20, static_cast<int>(c.ivLength));
        header.SetValue(CONTAINERKEY_IV, iv);
        // The data stream as a valid AES/zlib one: the header alone decides.
        const std::string path = tmp / "bad.vxp";
        PutFile(path, HandMade(header, "pw", 2, 1, iv16, 16, content));
        CParamList h, back;
        EXPECT_EQ(Read(path, "pw", tmp.Path(), h, back), c.code) << c.what;
    }
}

// Called once for each entry found; returning 0 lets the walk continue.
int CountEntry(const char*, const char*, const char*, int, int, int user)
{
    ++*reinterpret_cast<int*>(static_cast<intptr_t>(user));
    return 0;
}

// Files and folders under folder, -1 when it is missing.
int EntriesUnder(const std::string& folder)
{
    int n = 0;
    const int rc = WalkFolder(CTextBuf(folder.c_str()), CTextBuf(""), CountEntry, 0,
                              static_cast<int>(reinterpret_cast<intptr_t>(&n)), WALK_SPECIALFOLDERS);
    // A failed walk gives -1 and not the count so far, so a folder that is missing cannot pass for
    // an empty one where 0 is expected.
    return rc == 0 ? n : -1;
}

TEST_F(ContainerFileTest, FileEntriesInTheClearHeaderAreRefusedBeforeAnythingIsCreated)
{
    // A hostile writer puts entries into the unencrypted header, carrying
    // their bytes; a reader must plant none of them, whatever the password
    // and whether or not the rest is a container.
    const std::string planted = tmp.Folder("planted");
    tmp.File("planted/plant.txt", "planted bytes");
    tmp.Folder("planted/dir");
    // Makes HandMade copy the bytes of plant.txt into the clear header, as a writer without any
    // check could do.
    ParamArchiveTarget carry = {planted.c_str(), nullptr, 0};
    CParamList content;
    content.SetString(1, "secret");
    const uint8_t iv[16] = {0};
    enum Where { kTop, kNested, kFolder };
    struct Case {
        const char* what;
        Where where;
        const char* ident;
        const char* password;
    };
    const Case cases[] = {
        {"file entry, right password", kTop, "Verdanix Encrypted File", "pw"},
        {"file entry, wrong password", kTop, "Verdanix Encrypted File", "wrong"},
        {"file entry, not a container", kTop, "something else", "pw"},
        {"entry in a list of the header", kNested, "Verdanix Encrypted File", "pw"},
        {"entry in a list, wrong password", kNested, "Verdanix Encrypted File", "wrong"},
        {"folder entry", kFolder, "Verdanix Encrypted File", "pw"},
        {"folder entry, not a container", kFolder, nullptr, "pw"},
    };
    int index = 0;
    for (const Case& c : cases) {
        CParamList header;
        if (c.ident)
            header.SetString(CONTAINERKEY_IDENT, c.ident);
        header.SetByte(CONTAINERKEY_METHOD, 1);
        header.SetByte(CONTAINERKEY_ALGORITHM, 2);
        CParamFile entry;
        // A folder entry has its name in the folder part, with a slash at the end, and an empty
        // file name. A file entry directly in the work folder is the reverse.
        entry.Set(c.where == kFolder ? "dir/" : "", c.where == kFolder ? "" : "plant.txt",
                  c.where == kFolder ? PARAMFILE_ISFOLDER : PARAMFILE_ISFILE);
        // The nested form puts the entry into a list under an unknown key, behind a harmless
        // value. A reader that looks only at the top level of the header would miss it.
        if (c.where == kNested) {
            CParamList inner;
            inner.SetString(1, "before");
            inner.AddFile(entry);
            header.SetValue(77, inner);
        } else {
            header.AddFile(entry);
        }
        const Bytes bytes = HandMade(header, "pw", 2, 1, iv, 16, content, &carry);
        const std::string text(bytes.begin(), bytes.end());
        if (c.where != kFolder) {
            // Confirms that the container really carries the file. Otherwise an empty work folder
            // would prove nothing. A folder entry has no bytes to look for.
            ASSERT_NE(text.find("planted bytes"), std::string::npos) << "the file travels";
        }
        const std::string path = tmp / "planted.vxp";
        PutFile(path, bytes);
        // Each case gets its own work folder, so whatever one case left behind could not be
        // counted in the next.
        const std::string work = tmp.Folder("work" + std::to_string(index++));
        CParamList h, back;
        // The code is the same for a right and a wrong password, so the entry has to be found
        // before the password is checked.
        EXPECT_EQ(Read(path, c.password, work, h, back), static_cast<uint32_t>(CONTAINER_BADIDENT))
            << c.what;
        EXPECT_EQ(EntriesUnder(work), 0) << c.what;

        // What was read of that header cannot be saved: nothing is written.
        const std::string again = tmp / "again.vxp";
        // index has already moved on, so index - 1 names this case's folder: in the first round
        // index is 1 and the file goes into work0. It is created only after the count above, which
        // would include it.
        tmp.File("work" + std::to_string(index - 1) + "/plant.txt", "user's own bytes");
        CParamList none;
        // h still holds what the refused read left in it. A program that saved with this header
        // would put the user's own plant.txt, unencrypted, into the new container.
        EXPECT_EQ(Write(again, "pw", work, h, none), static_cast<uint32_t>(CONTAINER_BADIDENT))
            << c.what;
        EXPECT_FALSE(FileExists(CTextBuf(again.c_str()))) << c.what;
        EXPECT_FALSE(FileExists(CTextBuf((again + ".tmp").c_str()))) << c.what;
    }
}

TEST_F(ContainerFileTest, FileEntriesInAHeaderToSaveAreRefusedAndTheOldContainerStays)
{
    // A caller's header naming a file of the work folder: its bytes would
    // stand unencrypted in front of the check value.
    const std::string work = tmp.Folder("work");
    tmp.File("work/secret.txt", "PLAINTEXT THAT MUST NOT LEAK");
    const std::string path = tmp / "c.vxp";
    CParamList first, content;
    content.SetString(1, "old content");
    ASSERT_EQ(Write(path, "pw", work, first, content), 0u);
    // The bytes of the good container, against which both refused saves are compared.
    const Bytes old = FileBytes(path);
    for (bool nested : {false, true}) {
        CParamList header;
        header.SetString(5, "an unknown value");
        CParamFile entry;
        entry.Set("", "secret.txt", PARAMFILE_ISFILE);
        if (nested) {
            CParamList inner;
            inner.AddFile(entry);
            header.SetValue(88, inner);
        } else {
            header.AddFile(entry);
        }
        CParamList fresh;
        fresh.SetString(1, "new content");
        Positions seen;
        // With a sink the writer measures the content and adds the size key, so the refusal is
        // tested on that longer path.
        ProgressSink sink = {Record, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&seen)), 0};
        EXPECT_EQ(Write(path, "pw", work, header, fresh, &sink),
                  static_cast<uint32_t>(CONTAINER_BADIDENT)) << nested;
        EXPECT_TRUE(FileBytes(path) == old) << nested;
        // No temporary file either: the header has to be judged before anything is opened for
        // writing, or the secret text could remain in it.
        EXPECT_FALSE(FileExists(CTextBuf((path + ".tmp").c_str()))) << nested;
    }
    CParamList h, back;
    ASSERT_EQ(Read(path, "pw", tmp.Folder("out"), h, back), 0u);
    EXPECT_STREQ(back.GetString(1).GetText(), "old content");
}

TEST_F(ContainerFileTest, ResavingKeepsUnknownKeysAndTheSizeKey)
{
    const std::string work = tmp.Folder("work");
    tmp.File("work/a.txt", ProseText(5000));
    const std::string path = tmp / "keep.vxp";
    CParamList content;
    ASSERT_EQ(kapseltest::BuildFolderContent(work.c_str(), content), 0);

    // With a sink: key 30 first, the exact length of the content's form.
    Positions seen;
    ProgressSink sink = {Record, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&seen)), 0};
    CParamList header;
    ASSERT_EQ(Write(path, "pw", work, header, content, &sink), 0u);
    ASSERT_EQ(header.GetAt(0)->GetKey(), CONTAINERKEY_SIZE);
    const int32_t size = header.GetInt(CONTAINERKEY_SIZE);
    // The measuring pass counts the bytes of the serialized form, files of the work folder
    // included, without storing them. The size key has to equal this count exactly, because the
    // reader computes its percentages from it.
    ParamArchiveTarget measure = {work.c_str(), nullptr, PARAMAR_PASS_MEASURE};
    CParamArchive counter;
    counter.Open(CParamArchive::modeWrite, &measure);
    content.Serialize(counter);
    EXPECT_EQ(static_cast<uint32_t>(size), counter.m_nByteCount);
    // The writer also leaves the total in the caller's sink.
    EXPECT_EQ(sink.dwTotal, counter.m_nByteCount);
    ASSERT_FALSE(seen.values.empty());
    EXPECT_GE(seen.values.back(), 99u);

    // Read it back with a caller key added to the header, save without sink.
    CParamList h;
    CParamList back;
    const std::string out = tmp.Folder("out");
    ASSERT_EQ(Read(path, "pw", out, h, back), 0u);
    h.SetString(77, "a key of someone else");
    // A value that does not match the content. Without a sink the writer does not measure, so the
    // number must come back unchanged; a recomputed size would show here.
    h.SetInt(CONTAINERKEY_SIZE, 12345);
    // A copy, made before the save, because the writer puts the new IV into the header list it is
    // given.
    CParamValue oldIv = *h.FindItem(CONTAINERKEY_IV);
    ASSERT_EQ(Write(path, "pw", work, h, content), 0u);

    CParamList again, back2;
    ASSERT_EQ(Read(path, "pw", out, again, back2), 0u);
    // Six keys: size, IV, identification, method and algorithm, with the caller's key 77 last.
    // Saving must neither drop, repeat nor reorder them.
    ASSERT_EQ(again.GetCount(), 6);
    EXPECT_EQ(again.GetAt(0)->GetKey(), CONTAINERKEY_SIZE);
    EXPECT_EQ(again.GetInt(CONTAINERKEY_SIZE), 12345);
    EXPECT_EQ(again.GetAt(5)->GetKey(), 77);
    EXPECT_STREQ(again.GetAt(5)->GetText(), "a key of someone else");
    EXPECT_NE(again.FindItem(CONTAINERKEY_IV)->Compare(oldIv), 0) << "a fresh IV per save";
}

TEST_F(ContainerFileTest, ReadingReportsProgressFromTheSizeKey)
{
    const std::string work = tmp.Folder("work");
    tmp.File("work/big.bin", NoiseText(300000, 4));
    CParamList content;
    ASSERT_EQ(kapseltest::BuildFolderContent(work.c_str(), content), 0);
    const std::string path = tmp / "p.vxp";
    CParamList header;
    // The callback is null, but the presence of the sink is enough to get the size key written,
    // and the read below depends on that key.
    ProgressSink none = {nullptr, 0, 0, 0};
    ASSERT_EQ(Write(path, "pw", work, header, content, &none), 0u);

    Positions seen;
    ProgressSink sink = {Record, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&seen)), 0};
    CParamList h, back;
    ASSERT_EQ(Read(path, "pw", tmp.Folder("out1"), h, back, &sink), 0u);
    EXPECT_EQ(sink.dwTotal, static_cast<uint32_t>(header.GetInt(CONTAINERKEY_SIZE)));
    ASSERT_GT(seen.values.size(), 3u);
    // A complete read ends at 99, not at 100; the value 100 appears below only when the stored
    // size is too small.
    EXPECT_EQ(seen.values.back(), 99u);

    // Sizes a damaged header may carry: 0 (no positions), -1 (the largest
    // total: no division by zero), tiny (capped at 100).
    for (int32_t stored : {0, -1, 1}) {
        Bytes file = FileBytes(path);
        CMemParamArchive mem;
        mem.OpenRead(file);
        CParamList hh;
        ASSERT_EQ(hh.Serialize(mem), 0);
        // Splits the file behind the header list. Only the list is rebuilt with the other size,
        // and the check value and records are appended as they were, so the password still fits.
        const size_t rest = mem.Position();
        hh.SetInt(CONTAINERKEY_SIZE, stored);
        CMemParamArchive w;
        w.OpenWrite();
        hh.Serialize(w);
        Bytes patched = w.Bytes();
        patched.insert(patched.end(), file.begin() + static_cast<long>(rest), file.end());
        const std::string p2 = tmp / "p2.vxp";
        PutFile(p2, patched);
        seen.values.clear();
        // The previous read left its total in the sink. It is cleared so that a new one can only
        // come from the patched header.
        sink.dwTotal = 0;
        CParamList h2, b2;
        EXPECT_EQ(Read(p2, "pw", tmp.Folder("out2"), h2, b2, &sink), 0u) << stored;
        // No size means no percentages, but the read itself must still succeed.
        if (stored == 0) {
            EXPECT_TRUE(seen.values.empty());
        } else {
            ASSERT_FALSE(seen.values.empty());
            EXPECT_LE(seen.values.back(), 100u);
            // A stored 1 is exceeded at once and capped at 100. A stored -1 is taken as
            // 4294967295, and some 300000 bytes of that are less than a hundredth of a percent, so
            // the position stays 0.
            EXPECT_EQ(seen.values.back(), stored == 1 ? 100u : 0u);
        }
    }
}

TEST_F(ContainerFileTest, RealFilesAndFoldersComeBackIdentical)
{
    const std::string work = tmp.Folder("src");
    tmp.Folder("src/empty folder");
    tmp.Folder("src/a/b/c");
    // The lengths cover edges: an empty file, a single byte, exactly 65535 bytes, and files of
    // several megabytes with a few odd bytes at the end, both as noise and as prose.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"top.txt", ProseText(1000)},
        {"a/zero.bin", ""},
        {"a/exact.bin", NoiseText(65535, 1)},
        {"a/b/random.bin", NoiseText(3 * 1048576 + 5, 2)},
        {"a/b/c/prose.txt", ProseText(2 * 1048576 + 77)},
        {"a/b/c/one.bin", "x"},
    };
    for (const auto& f : files)
        ASSERT_NE(tmp.File("src/" + f.first, f.second), "");
    for (uint8_t method : {uint8_t(1), uint8_t(0)}) {
        // Declared inside the loop, so the second method does not inherit the header of the first,
        // whose method key would be kept.
        CParamList content, header;
        ASSERT_EQ(kapseltest::BuildFolderContent(work.c_str(), content), 0);
        const std::string path = tmp / "tree.vxp";
        ASSERT_EQ(Write(path, "tree password", work, header, content, nullptr, method), 0u);
        EXPECT_EQ(header.GetByte(CONTAINERKEY_METHOD, 9), method);
        const std::string out = tmp.Folder(method ? "out1" : "out0");
        CParamList h, back;
        ASSERT_EQ(Read(path, "tree password", out, h, back), 0u);
        for (const auto& f : files) {
            bool ok = false;
            // The flag separates an empty file from a missing one: for a/zero.bin the expected
            // text is empty, so the comparison alone could not tell them apart.
            EXPECT_EQ(CTempFolder::ReadPath(out + f.first, &ok), f.second) << f.first;
            EXPECT_TRUE(ok) << f.first;
        }
        // An empty folder has no file that would create it along the way, so it exists only if its
        // own entry was unpacked.
        EXPECT_TRUE(FolderExists(CTextBuf((out + "empty folder/").c_str())));
        EXPECT_EQ(back.GetList(KAPSELCONTENT_LISTING).GetCount(), content.GetList(KAPSELCONTENT_LISTING).GetCount());
    }
}

TEST_F(ContainerFileTest, HostileNamesAreRefusedAndNothingIsWrittenForThem)
{
    // The writer does not judge names: a base one level down lets "../"
    // reach a real file beside it.
    tmp.File("outside.txt", "outside");
    const std::string base = tmp.Folder("base");
    tmp.File("base/ok.txt", "fine");
    struct Case {
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"../", "outside.txt"}, {"", "../outside.txt"}, {"/", "x.txt"},  {"C:/", "x.txt"},
        {"", "C:x.txt"},        {"", "file:stream"},    {"", "CON"},     {"sub/", "lpt1.txt"},
        {"a/../../", "x.txt"},  {"", "/abs.txt"},       {"nul/", "x"},   {"...", "x"},
    };
    // Two levels deep, so that a name climbing one level would land in extract, still inside the
    // temporary folder, where the checks at the end can find it.
    const std::string extract = tmp.Folder("extract/inner");
    for (const Case& c : cases) {
        // A container whose listing holds one good file and then the bad one.
        CParamList listing;
        CParamFile good;
        good.Set("", "ok.txt", PARAMFILE_ISFILE);
        listing.AddFile(good);
        CParamFile bad;
        // With the folder flag the writer needs no file behind the name, so names such as "C:/" or
        // "CON" can be put into a container on every platform.
        bad.Set(c.folder, c.name, PARAMFILE_ISFOLDER); // a folder entry carries no bytes
        listing.AddFile(bad);
        CParamList content;
        content.SetValue(KAPSELCONTENT_LISTING, listing);
        CParamList header;
        const std::string path = tmp / "hostile.vxp";
        // The save has to succeed, since the test is about the reader.
        ASSERT_EQ(Write(path, "pw", base, header, content), 0u) << c.folder << c.name;

        CParamList h, back;
        EXPECT_EQ(Read(path, "pw", extract, h, back), static_cast<uint32_t>(PARAMFILE_BADNAME))
            << c.folder << "|" << c.name;
        // The good entry stands first and is unpacked before the bad name stops the read. A
        // refusal does not remove files already written.
        EXPECT_EQ(tmp.Read("extract/inner/ok.txt"), "fine");
    }
    // Nothing appeared beside the extraction folder or above it.
    EXPECT_EQ(tmp.Read("outside.txt"), "outside");
    // From extract/inner, "../outside.txt" leads to extract/outside.txt and "a/../../x.txt" to
    // extract/x.txt, hence these paths.
    EXPECT_FALSE(FileExists(CTextBuf((tmp / "extract/outside.txt").c_str())));
    EXPECT_FALSE(FileExists(CTextBuf((tmp / "extract/x.txt").c_str())));
    EXPECT_FALSE(FolderExists(CTextBuf((tmp / "extract/x/").c_str())));
}

TEST_F(ContainerFileTest, TruncatedAndDamagedFilesGiveErrorCodes)
{
    const std::string work = tmp.Folder("work");
    tmp.File("work/t.txt", ProseText(3000));
    tmp.File("work/r.bin", NoiseText(2000, 8));
    CParamList content, header;
    ASSERT_EQ(kapseltest::BuildFolderContent(work.c_str(), content), 0);
    const std::string path = tmp / "whole.vxp";
    ASSERT_EQ(Write(path, "pw", work, header, content), 0u);
    const Bytes file = FileBytes(path);
    const std::string damaged = tmp / "damaged.vxp";
    const std::string out = tmp.Folder("out");
    // Every truncation fails with a code.
    for (size_t n = 0; n < file.size(); n += (n < 200 ? 1 : 7)) {
        PutFile(damaged, Bytes(file.begin(), file.begin() + static_cast<long>(n)));
        CParamList h, back;
        const uint32_t rc = Read(damaged, "pw", out, h, back);
        EXPECT_NE(rc, 0u) << "truncated to " << n;
    }
    // Every changed byte after the check value: either a code, or (where the
    // change falls into padding) the same content.
    const size_t start = HeaderLength(file) + 2;
    // Each byte of the header and the check value is changed, and behind them each fifth one. XOR
    // with a nonzero constant always gives a different byte.
    for (size_t at = 0; at < file.size(); at += (at < start ? 1 : 5)) {
        Bytes b = file;
        b[at] ^= 0x5A;
        PutFile(damaged, b);
        CParamList h, back;
        const uint32_t rc = Read(damaged, "pw", out, h, back);
        // Below start the read only has to return. From start on, a result of 0 is accepted only
        // if both listed files, t.txt and r.bin, are still in the listing.
        if (at >= start && rc == 0) {
            EXPECT_EQ(back.GetList(KAPSELCONTENT_LISTING).GetCount(), 2) << at;
        }
    }
}

TEST_F(ContainerFileTest, AFailedSaveLeavesTheOldContainerAsItWas)
{
    const std::string work = tmp.Folder("work");
    tmp.File("work/keep.txt", ProseText(4000));
    const std::string path = tmp / "old.vxp";
    CParamList content, header;
    ASSERT_EQ(kapseltest::BuildFolderContent(work.c_str(), content), 0);
    ASSERT_EQ(Write(path, "pw", work, header, content), 0u);
    const Bytes old = FileBytes(path);

    // A listed file that vanished: the write stops inside the content.
    tmp.File("work/gone.txt", "soon gone");
    CParamList withGone;
    ASSERT_EQ(kapseltest::BuildFolderContent(work.c_str(), withGone), 0);
    // The file goes away after the listing was built. The list holds only names, and the bytes are
    // read during the save, so the failure comes in the middle of writing.
    std::remove((tmp / "work/gone.txt").c_str());
    CParamList h1;
    EXPECT_NE(Write(path, "pw", work, h1, withGone), 0u);
    EXPECT_EQ(FileBytes(path), old);
    // The new container is written beside the old one under this name and takes its place only
    // when complete. That is why a failure halfway cannot touch the old file.
    EXPECT_TRUE(FileExists(CTextBuf((path + ".tmp").c_str()))) << "the temporary file stays";

    // A cancel from the progress sink.
    tmp.File("work/big.bin", NoiseText(2 * 1048576, 3));
    CParamList big;
    ASSERT_EQ(kapseltest::BuildFolderContent(work.c_str(), big), 0);
    ProgressSink cancel = {CancelAt50, 0, 0, 0};
    CParamList h2;
    // The callback's own value, 40, comes back unchanged, so a caller can tell a cancel from other
    // failures. The large noise file gives the save enough work to pass position 50.
    EXPECT_EQ(Write(path, "pw", work, h2, big, &cancel), 40u);
    EXPECT_EQ(FileBytes(path), old);

    // No shredder: nothing is written at all.
    std::remove((path + ".tmp").c_str());
    services.noShredder = true;
    CParamList h3;
    // The shredder is needed only at the end, to dispose of the old container, yet its absence
    // must be noticed before any byte is written.
    EXPECT_EQ(Write(path, "pw", work, h3, content), static_cast<uint32_t>(CONTAINER_NOOBJECT));
    EXPECT_FALSE(FileExists(CTextBuf((path + ".tmp").c_str())));
    services.noShredder = false;

#if !defined(_WIN32)
    // A temporary file that cannot take the bytes (a full device): the
    // failed flush is an error, and the old container stays.
    if (symlink("/dev/full", (path + ".tmp").c_str()) == 0) {
        CParamList h4;
        EXPECT_EQ(Write(path, "pw", work, h4, content), static_cast<uint32_t>(FILEARCHIVE_SHORTWRITE));
        EXPECT_EQ(FileBytes(path), old);
        // Removes the link, not the device.
        std::remove((path + ".tmp").c_str());
    }
#endif
    CParamList h5, back;
    EXPECT_EQ(Read(path, "pw", tmp.Folder("out"), h5, back), 0u);
}

TEST_F(ContainerFileTest, ASuccessfulSaveReplacesAndShredsTheOldContainer)
{
    const std::string work = tmp.Folder("work");
    tmp.File("work/v.txt", "version one");
    const std::string path = tmp / "doc.vxp";
    CParamList content, header;
    ASSERT_EQ(kapseltest::BuildFolderContent(work.c_str(), content), 0);
    ASSERT_EQ(Write(path, "pw", work, header, content), 0u);
    // The first save had no older container to replace, so nothing was shredded.
    EXPECT_EQ(services.shredCalls, 0);

    tmp.File("work/v.txt", "version two, longer");
    // The content list is not rebuilt: it names v.txt, and the save reads the file's present
    // bytes.
    ASSERT_EQ(Write(path, "pw", work, header, content), 0u);
    EXPECT_EQ(services.shredCalls, 1);
    // The shredder failing: the old copy is deleted instead.
    services.shredFails = true;
    tmp.File("work/v.txt", "version three");
    // A failing shredder must not fail the save, because the new container is already complete.
    ASSERT_EQ(Write(path, "pw", work, header, content), 0u);
    // Only the container is left in the folder besides the work folder.
    int entries = 0;
    OsFind* find = nullptr;
    OsFindData data;
    for (int rc = OsFindFirst(StripTrailingSlash(CTextBuf(tmp.Path().c_str())).GetText(), &find, &data); rc == OS_OK;
         rc = OsFindNext(find, &data))
        if (std::strcmp(data.name, ".") && std::strcmp(data.name, ".."))
            ++entries;
    OsFindClose(find);
    // The two are the work folder and doc.vxp. A leftover temporary file or old copy would make it
    // three. The folder for unpacking is created only after this count.
    EXPECT_EQ(entries, 2);
    CParamList h, back;
    ASSERT_EQ(Read(path, "pw", tmp.Folder("out"), h, back), 0u);
    EXPECT_EQ(tmp.Read("out/v.txt"), "version three");
}

TEST_F(ContainerFileTest, MissingServices)
{
    CParamList content, header;
    const std::string path = tmp / "s.vxp";
    // Written while all services are present, so that in the cases below the read meets a good
    // container and only the missing service can stop it.
    ASSERT_EQ(Write(path, "pw", tmp.Path(), header, content), 0u);
    struct Case {
        bool SwitchableServices::*flag;
        uint32_t write, read;
    };
    // Write and read may report the same gap differently: without compression a save lacks an
    // object, while a read rejects the method named in the header.
    const Case cases[] = {
        {&SwitchableServices::noCipher, CONTAINER_NOOBJECT, CONTAINER_NOOBJECT},
        {&SwitchableServices::noCompression, CONTAINER_NOOBJECT, CONTAINER_BADMETHOD},
        {&SwitchableServices::noHelper, CONTAINER_NOLOWER, CONTAINER_NOLOWER},
    };
    for (const Case& c : cases) {
        // The flag is chosen through a pointer to member and cleared at the end of the round, so
        // only one service is missing at a time.
        services.*c.flag = true;
        CParamList h, back;
        EXPECT_EQ(Write(tmp / "n.vxp", "pw", tmp.Path(), h, content), c.write);
        EXPECT_EQ(Read(path, "pw", tmp.Path(), h, back), c.read);
        services.*c.flag = false;
    }
    // No random source: the IV is all zero and the container still reads.
    services.noRandom = true;
    CParamList h;
    ASSERT_EQ(Write(path, "pw", tmp.Path(), h, content), 0u);
    const CParamValue* iv = h.FindItem(CONTAINERKEY_IV);
    ASSERT_NE(iv, nullptr);
    // The key is still written at its full length of 16, so the reader needs no special case for
    // it.
    EXPECT_EQ(Bytes(iv->GetData(), iv->GetData() + iv->GetLength()), Bytes(16, 0));
    CParamList h2, back;
    EXPECT_EQ(Read(path, "pw", tmp.Path(), h2, back), 0u);
    // Unknown direction or kind.
    EXPECT_EQ(ProcessContainer(services, 3, 1, 0, path.c_str(), "pw", tmp.Path().c_str(), &h,
                               &content, nullptr, 1),
              static_cast<uint32_t>(CONTAINER_UNAVAILABLE));
    EXPECT_EQ(ProcessContainer(services, 2, 0, 0, path.c_str(), "pw", tmp.Path().c_str(), &h,
                               &content, nullptr, 1),
              static_cast<uint32_t>(CONTAINER_UNAVAILABLE));
    EXPECT_EQ(ProcessContainer(services, 2, 1, 0, path.c_str(), "pw", tmp.Path().c_str(), nullptr,
                               &content, nullptr, 1),
              static_cast<uint32_t>(CONTAINER_NOHEADER));
    EXPECT_EQ(Read(tmp / "missing.vxp", "pw", tmp.Path(), h2, back),
              static_cast<uint32_t>(CONTAINER_CANNOTOPEN));
}

TEST_F(ContainerFileTest, IdentifyAndPathKinds)
{
    CParamList content, header;
    const std::string ours = tmp / "ours.vxp";
    ASSERT_EQ(Write(ours, "pw", tmp.Path(), header, content), 0u);
    struct Case {
        const char* name;
        std::string bytes; // "-": no file
        int identify;
        int kind;
    };
    // The kind follows the extension first, in any letter case: old1.bmp starts with the old text
    // but remains a carrier. With .vxp, the old text makes it a legacy file. "a.xvxp" shows that
    // the dot belongs to the comparison.
    const Case cases[] = {
        {"new.vxp", "-", 0, CONTAINERPATH_FILE},
        {"empty.VXP", "", 0, CONTAINERPATH_FILE},
        {"old1.vxp", "Verdanix Encrypted File and more", 1, CONTAINERPATH_LEGACY},
        {"old2.Vxp", "VerdanixEncryptedFile and more", 2, CONTAINERPATH_LEGACY},
        {"short.vxp", "Verdanix Encrypted File", 0, CONTAINERPATH_FILE}, // 23 bytes < 24
        {"old1.bmp", "Verdanix Encrypted File and more", 1, CONTAINERPATH_CARRIER},
        {"picture.bmp", "BM", 0, CONTAINERPATH_CARRIER},
        {"noextension", "-", 0, CONTAINERPATH_CARRIER},
        {"a.xvxp", "-", 0, CONTAINERPATH_CARRIER},
    };
    for (const Case& c : cases) {
        const std::string path = tmp / c.name;
        if (c.bytes != "-")
            tmp.File(c.name, c.bytes);
        EXPECT_EQ(IdentifyContainerFile(path.c_str()), c.identify) << c.name;
        EXPECT_EQ(ContainerPathKind(path.c_str()), c.kind) << c.name;
    }
    // A current container starts with the type code of its header list, not with the
    // identification text, so it is not taken for one of the two old forms.
    EXPECT_EQ(IdentifyContainerFile(ours.c_str()), 0);
    EXPECT_EQ(ContainerPathKind(ours.c_str()), CONTAINERPATH_FILE);
}

} // namespace
