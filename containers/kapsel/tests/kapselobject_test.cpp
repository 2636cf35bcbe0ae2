// Tests of KapselObject under Wine through the registered Kapsel.dll (with
// the registered Cipher, Entropia, Shredder and Groundwork modules behind
// it): the session order and each command's codes, the password and digest
// rules of a session, the work folder checks, creating, extracting and
// saving containers, and what a failed open or save leaves behind.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/clients.h"
#include "common/filetools.h"
#include "common/moduletools.h"
#include "common/paramfile.h"
#include "containers/carrier/tests/carriertestkit.h"
#include "containers/kapsel/kapselobject.h"
#include "testing/memparamarchive.h"
#include "testing/tempfolder.h"

namespace {

std::string Native(const std::string& path)
{
    std::string n = path;
    for (char& c : n)
        if (c == '/')
            c = '\\';
    return n;
}

// Another holder of a file: share is what it lets others do.
class HeldFile {
public:
    HeldFile(const std::string& path, DWORD share)
    {
        m_handle = ::CreateFileA(Native(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~HeldFile()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    bool Ok() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

bool Exists(const std::string& path)
{
    return ::GetFileAttributesA(Native(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A progress sink that records every report (code * 1000 + value) and
// answers `answer` to position reports.
struct Recorder {
    std::vector<uint32_t> codes;
    uint32_t answer = 0;
    ProgressSink sink;
    Recorder() : sink{&Recorder::Call, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), 0} {}
    static uint32_t Call(uint32_t code, uint32_t value, uint32_t user, uint32_t)
    {
        Recorder* self = reinterpret_cast<Recorder*>(static_cast<uintptr_t>(user));
        self->codes.push_back(code * 1000 + value);
        return code == PROGRESS_SETPOS ? self->answer : 0;
    }
};

uint32_t R(uint32_t code, uint32_t value) { return code * 1000 + value; }

class KapselTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(m_tmp.Ok());
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "container test";
        ASSERT_EQ(m_kapsel.Create(&m_block), 1) << "are Kapsel, Cipher, Shredder and Groundwork registered?";
    }
    void TearDown() override
    {
        m_kapsel.Release();
        CoUninitialize();
    }

    uint32_t Cmd(uint32_t command, CParamList* list = nullptr)
    {
        CParamList none;
        return m_kapsel.Call(command, 0, list ? list : &none);
    }
    uint32_t WithText(uint32_t command, uint16_t key, const std::string& text)
    {
        CParamList list;
        list.SetString(key, text.c_str());
        return Cmd(command, &list);
    }
    std::string TextResult(uint32_t command, uint16_t key)
    {
        CParamList list;
        Cmd(command, &list);
        return list.GetString(key, CTextBuf("")).GetText();
    }
    uint32_t SetWorkFolder(const std::string& folder) { return m_kapsel.SetWorkFolder(folder.c_str()); }
    uint32_t Open(const std::string& path, const std::string& password)
    {
        return m_kapsel.Open(path.c_str(), password.c_str(), nullptr);
    }
    uint32_t Save(const std::string& path, const std::string& password)
    {
        return m_kapsel.Save(path.c_str(), password.c_str(), nullptr);
    }
    std::string WorkFolder()
    {
        CTextBuf out;
        m_kapsel.GetWorkFolder(out);
        return out.GetText() ? out.GetText() : "";
    }

    // A session on a new work folder holding a small tree, saved to path.
    void SaveTree(const std::string& path, const std::string& password, ProgressSink* sink = nullptr)
    {
        const std::string work = m_tmp / "work/";
        ASSERT_EQ(SetWorkFolder(work), 0u);
        m_tmp.File("work/a.txt", "alpha");
        m_tmp.File("work/sub/b.bin", std::string(70000, 'b'));
        m_tmp.Folder("work/empty");
        ASSERT_EQ(m_kapsel.SetPath(path.c_str()), 0u);
        ASSERT_EQ(m_kapsel.SetPassword(password.c_str()), 0u);
        ASSERT_EQ(m_kapsel.Save("", "", sink), 0u);
        ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);
        ASSERT_FALSE(Exists(work));
    }

    CTempFolder m_tmp{"vxkapsel"};
    ClientBlock m_block;
    CKapselClient m_kapsel;
};

} // namespace

// Commands that need a session answer 11 without one; the others answer
// what they answer in an idle object.
TEST_F(KapselTest, OutsideASession)
{
    struct Case {
        uint32_t command;
        uint32_t expected;
    } cases[] = {
        {KAPSELCMD_OPEN, 11},         {KAPSELCMD_SAVE, 11},       {KAPSELCMD_SETPASSWORD, 11},
        {KAPSELCMD_SETPATH, 11},      {KAPSELCMD_SETCONTENT, 11}, {KAPSELCMD_ISMODIFIED, 0},
        {KAPSELCMD_CHECKWORKFOLDER, 0}, {KAPSELCMD_RENAMETEST, 0}, {KAPSELCMD_GETSPACE, 0},
        {KAPSELCMD_NOTIMPLEMENTED, 2}, {KAPSELCMD_CLOSESESSION, 0}, {9999, 0},
    };
    const std::string file = m_tmp.File("c.vxp", "x");
    for (const Case& c : cases) {
        CParamList list;
        list.SetString(KAPSELKEY_PATH, file.c_str());
        list.SetString(KAPSELKEY_PASSWORD, "pw");
        list.SetValue(KAPSELKEY_CONTENT, CParamList());
        EXPECT_EQ(Cmd(c.command, &list), c.expected) << c.command;
    }
    EXPECT_EQ(WorkFolder(), "");
}

// A given work folder must be new; an empty key makes a "Kapsel_" folder
// under the temporary folder. Either is registered until the session ends.
TEST_F(KapselTest, WorkFolderIsNewAndRegistered)
{
    const std::string existing = m_tmp.Folder("there");
    EXPECT_EQ(SetWorkFolder(existing), 234u);
    EXPECT_EQ(m_kapsel.SetPassword("pw"), 11u) << "no session after 234";
    const std::string file = m_tmp.File("afile", "x");
    EXPECT_EQ(SetWorkFolder(file), 234u);

    CVerdanixConfigClient config;
    ASSERT_EQ(config.Create(&m_block), 1);
    auto registered = [&](const std::string& folder) {
        CTextBufArray names;
        config.ListWorkingDirectories(names);
        for (int i = 0; i < names.GetCount(); ++i)
            if (config.GetWorkingDirectory(names.ElementAt(i)->GetText()).IsEqual(folder.c_str()))
                return true;
        return false;
    };

    for (const std::string& given : {m_tmp / "fresh/deeper/", std::string()}) {
        ASSERT_EQ(SetWorkFolder(given), 0u);
        const std::string work = WorkFolder();
        if (given.empty()) {
            const std::string temp = GetTempFolder().GetText();
            EXPECT_EQ(work.substr(0, temp.size()), temp);
            EXPECT_EQ(work.substr(temp.size(), 7), "Kapsel_");
            EXPECT_EQ(work.size(), temp.size() + 11) << work;
        } else {
            EXPECT_EQ(work, given);
        }
        EXPECT_TRUE(Exists(work));
        EXPECT_TRUE(registered(work));
        WriteFile(work + "f.txt", "x");
        EXPECT_EQ(m_kapsel.CloseSession(nullptr), 0u);
        EXPECT_FALSE(Exists(work));
        EXPECT_FALSE(registered(work));
        EXPECT_EQ(WorkFolder(), "");
    }
    config.Release();
}

TEST_F(KapselTest, SaveAndOpenRoundTrip)
{
    const std::string container = m_tmp / "box.vxp";
    SaveTree(container, "secret");
    ASSERT_TRUE(Exists(container));
    EXPECT_FALSE(Exists(container + ".tmp"));

    const std::string work = m_tmp / "work2/";
    ASSERT_EQ(SetWorkFolder(work), 0u);
    ASSERT_EQ(Open(container, "secret"), 0u);
    EXPECT_EQ(m_tmp.Read("work2/a.txt"), "alpha");
    EXPECT_EQ(m_tmp.Read("work2/sub/b.bin"), std::string(70000, 'b'));
    EXPECT_TRUE(FolderExists(CTextBuf((work + "empty/").c_str())));
    EXPECT_EQ(TextResult(KAPSELCMD_GETPATH, KAPSELKEY_PATH), container);
    EXPECT_EQ(TextResult(KAPSELCMD_GETPASSWORD, KAPSELKEY_PASSWORD), "secret");
    EXPECT_EQ(m_kapsel.IsModified(nullptr), 0u);

    // The content: the listing of every entry and 256 random bytes.
    CParamList content;
    ASSERT_EQ(m_kapsel.GetContent(content), 0u);
    const CParamValue* listing = content.FindItem(KAPSELCONTENT_LISTING);
    ASSERT_TRUE(listing && listing->GetType() == PARAM_LIST);
    EXPECT_EQ(CParamList(*listing).GetCount(), 4); // a.txt, sub/, sub/b.bin, empty/
    const CParamValue* random = content.FindItem(KAPSELCONTENT_RANDOM);
    ASSERT_TRUE(random && random->GetType() == PARAM_BLOB);
    EXPECT_EQ(random->GetLength(), 256u);
    EXPECT_EQ(m_kapsel.CloseSession(nullptr), 0u);
}

// The digest of the work folder: file bytes, names, the folder structure
// and the recycle folders all count; the same password again does not, a
// new one does; so do replaced contents.
TEST_F(KapselTest, IsModified)
{
    const std::string container = m_tmp / "box.vxp";
    SaveTree(container, "secret");
    struct Change {
        const char* what;
        std::function<void(const std::string& work)> apply;
        uint32_t expected;
    } changes[] = {
        {"nothing", [](const std::string&) {}, 0},
        {"same password", [&](const std::string&) { ASSERT_EQ(m_kapsel.SetPassword("secret"), 0u); }, 0},
        {"other password", [&](const std::string&) { ASSERT_EQ(m_kapsel.SetPassword("other"), 0u); }, 1},
        {"content", [&](const std::string&) { ASSERT_EQ(m_kapsel.SetContent(CParamList()), 0u); }, 1},
        {"file bytes", [](const std::string& w) { WriteFile(w + "a.txt", "ALPHA"); }, 1},
        {"renamed", [](const std::string& w) { ::MoveFileA(Native(w + "a.txt").c_str(), Native(w + "c.txt").c_str()); }, 1},
        {"moved to a subfolder", [](const std::string& w) { ::MoveFileA(Native(w + "a.txt").c_str(), Native(w + "empty/a.txt").c_str()); }, 1},
        {"empty folder added", [](const std::string& w) { ::CreateDirectoryA(Native(w + "new").c_str(), nullptr); }, 1},
        {"file in a recycle folder", [](const std::string& w) { ::CreateDirectoryA(Native(w + "recycled").c_str(), nullptr); WriteFile(w + "recycled/r", ""); }, 1},
    };
    for (const Change& c : changes) {
        const std::string work = m_tmp / "open/";
        ASSERT_EQ(SetWorkFolder(work), 0u) << c.what;
        ASSERT_EQ(Open(container, "secret"), 0u) << c.what;
        c.apply(work);
        EXPECT_EQ(m_kapsel.IsModified(nullptr), c.expected) << c.what;
        ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u) << c.what;
    }
}

// After a save the session is unchanged again.
TEST_F(KapselTest, SaveClearsModified)
{
    const std::string container = m_tmp / "box.vxp";
    SaveTree(container, "secret");
    ASSERT_EQ(SetWorkFolder(m_tmp / "open/"), 0u);
    ASSERT_EQ(Open(container, "secret"), 0u);
    m_tmp.File("open/new.txt", "new");
    ASSERT_EQ(m_kapsel.SetPassword("other"), 0u);
    EXPECT_EQ(m_kapsel.IsModified(nullptr), 1u);
    ASSERT_EQ(Save("", ""), 0u);
    EXPECT_EQ(m_kapsel.IsModified(nullptr), 0u);
    ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);
    ASSERT_EQ(SetWorkFolder(m_tmp / "again/"), 0u);
    EXPECT_EQ(Open(container, "secret"), 711u);
    ASSERT_EQ(Open(container, "other"), 0u);
    EXPECT_EQ(m_tmp.Read("again/new.txt"), "new");
    ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);
}

// Files inside a recycle folder of the work folder are saved, so that the
// shredding at the end of the session destroys nothing that was not saved.
TEST_F(KapselTest, RecycleFoldersAreSaved)
{
    const std::string container = m_tmp / "box.vxp";
    ASSERT_EQ(SetWorkFolder(m_tmp / "work/"), 0u);
    m_tmp.File("work/Recycled/kept.txt", "kept");
    m_tmp.File("work/sub/recycler/deep.txt", "deep");
    ASSERT_EQ(m_kapsel.SetPath(container.c_str()), 0u);
    ASSERT_EQ(Save("", "pw"), 0u);
    ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);
    ASSERT_EQ(SetWorkFolder(m_tmp / "back/"), 0u);
    ASSERT_EQ(Open(container, "pw"), 0u);
    EXPECT_EQ(m_tmp.Read("back/Recycled/kept.txt"), "kept");
    EXPECT_EQ(m_tmp.Read("back/sub/recycler/deep.txt"), "deep");
    ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);
}

TEST_F(KapselTest, PathAndPasswordCodes)
{
    ASSERT_EQ(SetWorkFolder(m_tmp / "work/"), 0u);
    EXPECT_EQ(m_kapsel.SetPassword(""), 30u);
    EXPECT_EQ(m_kapsel.SetPath(""), 209u);
    EXPECT_EQ(Save("", "pw"), 209u) << "no path yet";
    EXPECT_EQ(Open(m_tmp / "missing.vxp", "pw"), 201u);
    // A ".vxp" file of an older layout is refused.
    const std::string legacy = m_tmp.File("old.vxp", "Verdanix Encrypted File and more bytes");
    EXPECT_EQ(m_kapsel.SetPath(legacy.c_str()), 312u);
    EXPECT_EQ(Open(legacy, "pw"), 312u);
    const std::string legacy2 = m_tmp.File("old2.vxp", "VerdanixEncryptedFile and more bytes");
    EXPECT_EQ(Open(legacy2, "pw"), 312u);
    EXPECT_EQ(Save(legacy, "pw"), 312u);
    EXPECT_EQ(m_tmp.Read("old.vxp"), "Verdanix Encrypted File and more bytes");
    // A new path of any extension is a container file.
    EXPECT_EQ(m_kapsel.SetPath((m_tmp / "new.dat").c_str()), 0u);
    ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);
}

// A save never writes without a password: neither a given one nor the
// session's.
TEST_F(KapselTest, SaveRefusesAnEmptyPassword)
{
    ASSERT_EQ(SetWorkFolder(m_tmp / "work/"), 0u);
    m_tmp.File("work/a.txt", "alpha");
    const std::string container = m_tmp / "box.vxp";
    ASSERT_EQ(m_kapsel.SetPath(container.c_str()), 0u);
    EXPECT_EQ(Save("", ""), 30u);
    EXPECT_EQ(Save(container, ""), 30u);
    EXPECT_FALSE(Exists(container));
    EXPECT_FALSE(Exists(container + ".tmp"));
    EXPECT_EQ(Save("", "given"), 0u);
    EXPECT_TRUE(Exists(container));
    EXPECT_EQ(Save("", ""), 0u) << "the session's password now";
    ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);
}

// Saving to a new path that does not exist yet writes a container file,
// whatever its extension (the file begins with its header list's record,
// type code 2, and unpacks as a container file).
TEST_F(KapselTest, SaveToANewPath)
{
    ASSERT_EQ(SetWorkFolder(m_tmp / "work/"), 0u);
    m_tmp.File("work/a.txt", "alpha");
    const std::string target = m_tmp / "deeper/new.dat";
    ASSERT_EQ(Save(target, "pw"), 0u);
    EXPECT_EQ(TextResult(KAPSELCMD_GETPATH, KAPSELKEY_PATH), target);
    ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);
    EXPECT_EQ(m_tmp.Read("deeper/new.dat").substr(0, 2), std::string("\x02\x00", 2));
    ASSERT_EQ(m_kapsel.Extract(target.c_str(), "pw", (m_tmp / "back/").c_str(), nullptr, nullptr), 0u);
    EXPECT_EQ(m_tmp.Read("back/a.txt"), "alpha");
}

// A wrong password, a damaged file and a legacy file: the open fails and
// the session forgets the path and the password it was given, so a later
// save cannot write over the container; the work folder stays as it was.
TEST_F(KapselTest, FailedOpenKeepsNothingASaveCouldWriteBack)
{
    const std::string container = m_tmp / "box.vxp";
    SaveTree(container, "secret");
    const std::string original = m_tmp.Read("box.vxp");
    std::string damaged = original;
    damaged.resize(damaged.size() - 100);
    m_tmp.File("damaged.vxp", damaged);
    const std::string legacy = m_tmp.File("old.vxp", "Verdanix Encrypted File and more bytes");
    // A header whose identification text is not the container's.
    std::string foreign = original;
    const size_t ident = foreign.find("Verdanix Encrypted File");
    ASSERT_NE(ident, std::string::npos);
    foreign[ident] = 'X';
    m_tmp.File("foreign.vxp", foreign);
    // The container's own header with a file entry added that carries its
    // bytes, in front of the container's data stream.
    std::string planted;
    {
        const std::string source = m_tmp.Folder("source/");
        m_tmp.File("source/plant.txt", "planted bytes");
        CMemParamArchive in;
        in.OpenRead(std::vector<uint8_t>(original.begin(), original.end()));
        CParamList header;
        ASSERT_EQ(header.Serialize(in), 0);
        CParamFile entry;
        entry.Set("", "plant.txt", PARAMFILE_ISFILE);
        header.AddFile(entry);
        ParamArchiveTarget carry = {source.c_str(), nullptr, 0};
        CMemParamArchive out;
        out.OpenWrite(&carry);
        ASSERT_EQ(header.Serialize(out), 0);
        planted.assign(out.Bytes().begin(), out.Bytes().end());
        planted += original.substr(in.Position());
        ASSERT_NE(planted.find("planted bytes"), std::string::npos);
    }
    const std::string plantedPath = m_tmp.File("planted.vxp", planted);
    // Saved with a sink, so that its header holds the progress total.
    Recorder saving;
    const std::string measured = m_tmp / "measured.vxp";
    SaveTree(measured, "secret", &saving.sink);
    Recorder cancel;
    cancel.answer = 40;

    struct Case {
        std::string path;
        std::string password;
        ProgressSink* sink;
        uint32_t expected; // 0: any error
    } cases[] = {{container, "wrong", nullptr, 711},
                 {m_tmp / "damaged.vxp", "secret", nullptr, 0},
                 {legacy, "secret", nullptr, 312},
                 {m_tmp / "foreign.vxp", "secret", nullptr, 310},
                 {plantedPath, "secret", nullptr, 310},
                 {plantedPath, "wrong", nullptr, 310},
                 {measured, "secret", &cancel.sink, 40}};
    for (const Case& c : cases) {
        ASSERT_EQ(SetWorkFolder(m_tmp / "open/"), 0u);
        const uint32_t rc = m_kapsel.Open(c.path.c_str(), c.password.c_str(), c.sink);
        if (c.expected)
            EXPECT_EQ(rc, c.expected) << c.path;
        else
            EXPECT_NE(rc, 0u) << c.path;
        EXPECT_EQ(TextResult(KAPSELCMD_GETPATH, KAPSELKEY_PATH), "") << c.path;
        EXPECT_EQ(TextResult(KAPSELCMD_GETPASSWORD, KAPSELKEY_PASSWORD), "") << c.path;
        CParamList content;
        EXPECT_EQ(m_kapsel.GetContent(content), 0u);
        EXPECT_EQ(content.GetCount(), 0) << c.path;
        EXPECT_EQ(Save("", ""), 209u) << c.path;
        EXPECT_EQ(Save("", "secret"), 209u) << c.path;
        if (c.path == plantedPath) {
            EXPECT_EQ(CountEntries(m_tmp / "open/"), 0) << "nothing planted";
        }
        if (c.expected == 711) {
            // Nothing was unpacked: the digest is the empty folder's.
            EXPECT_EQ(CountEntries(m_tmp / "open/"), 0);
            EXPECT_EQ(m_kapsel.IsModified(nullptr), 0u);
            m_tmp.File("open/added.txt", "x");
            EXPECT_EQ(m_kapsel.IsModified(nullptr), 1u);
        }
        ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);
    }
    EXPECT_EQ(m_tmp.Read("box.vxp"), original);
    EXPECT_EQ(m_tmp.Read("damaged.vxp"), damaged);
}

// A file of the work folder held open elsewhere: the save answers 203 and
// the old container stays byte for byte; the work folder checks answer 0.
TEST_F(KapselTest, FileInUse)
{
    const std::string container = m_tmp / "box.vxp";
    SaveTree(container, "secret");
    const std::string original = m_tmp.Read("box.vxp");
    const std::string work = m_tmp / "open/";
    ASSERT_EQ(SetWorkFolder(work), 0u);
    ASSERT_EQ(Open(container, "secret"), 0u);
    EXPECT_EQ(m_kapsel.CheckWorkFolder(), 1u);
    EXPECT_EQ(Cmd(KAPSELCMD_RENAMETEST), 1u);
    EXPECT_EQ(WorkFolder(), work) << "renamed back";
    EXPECT_TRUE(Exists(work + "a.txt"));
    m_tmp.File("open/a.txt", "changed");
    {
        HeldFile held(work + "sub/b.bin", FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(held.Ok());
        EXPECT_EQ(Save("", ""), 203u);
        EXPECT_EQ(m_kapsel.CheckWorkFolder(), 0u);
        EXPECT_EQ(Cmd(KAPSELCMD_RENAMETEST), 0u);
        EXPECT_EQ(WorkFolder(), work);
        EXPECT_EQ(m_tmp.Read("box.vxp"), original);
        EXPECT_EQ(m_kapsel.IsModified(nullptr), 1u) << "a failed save saved nothing";
    }
    EXPECT_EQ(Save("", ""), 0u);
    EXPECT_NE(m_tmp.Read("box.vxp"), original);
    ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);
}

TEST_F(KapselTest, GetSpaceAndIdentify)
{
    ASSERT_EQ(SetWorkFolder(m_tmp / "work/"), 0u);
    EXPECT_EQ(Cmd(KAPSELCMD_GETSPACE), 0u) << "no path yet";
    const std::string container = m_tmp / "box.vxp";
    ASSERT_EQ(m_kapsel.SetPath(container.c_str()), 0u);
    const uint32_t free = GetFreeDiskSpace(GetDriveName(CTextBuf(container.c_str())));
    ASSERT_GT(free, 1u);
    const uint32_t space = Cmd(KAPSELCMD_GETSPACE);
    // The free space may move a little between the two questions.
    EXPECT_LT(space > free ? space - free : free - space, 64u * 1024 * 1024);
    ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);

    struct Case {
        std::string bytes;
        uint32_t expected;
    } cases[] = {
        {"Verdanix Encrypted File!", 1},          {"Verdanix Encrypted File", 0}, // 23 bytes: too short
        {"VerdanixEncryptedFile and", 2},         {std::string(30, 'x'), 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        const std::string file = m_tmp.File("id.bin", c.bytes);
        EXPECT_EQ(WithText(KAPSELCMD_IDENTIFY, KAPSELKEY_PATH, file), c.expected) << c.bytes;
    }
    EXPECT_EQ(WithText(KAPSELCMD_IDENTIFY, KAPSELKEY_PATH, m_tmp / "none"), 0u);
}

// Create in copy mode (folder and single file), then extract into a target
// folder that does not exist yet.
TEST_F(KapselTest, CreateAndExtract)
{
    m_tmp.File("src/a.txt", "alpha");
    m_tmp.File("src/sub/b.txt", "beta");
    m_tmp.Folder("src/empty");
    const std::string container = m_tmp / "copy.vxp";
    CParamList extra;
    extra.SetString(900, "caller item");
    ASSERT_EQ(m_kapsel.CreateContainer(container.c_str(), "pw", (m_tmp / "src").c_str(), 0, &extra,
                                       nullptr), 0u);
    EXPECT_EQ(m_tmp.Read("src/a.txt"), "alpha") << "copy mode keeps the source";

    CParamList content;
    ASSERT_EQ(m_kapsel.Extract(container.c_str(), "pw", (m_tmp / "out/new/").c_str(), &content,
                               nullptr), 0u);
    EXPECT_EQ(m_tmp.Read("out/new/a.txt"), "alpha");
    EXPECT_EQ(m_tmp.Read("out/new/sub/b.txt"), "beta");
    EXPECT_TRUE(Exists(m_tmp / "out/new/empty"));
    EXPECT_TRUE(content.GetString(900).IsEqual("caller item"));
    EXPECT_EQ(content.GetList(KAPSELCONTENT_LISTING).GetCount(), 4);
    EXPECT_EQ(m_kapsel.Extract(container.c_str(), "bad", (m_tmp / "out2/").c_str(), &content,
                               nullptr), 711u);
    EXPECT_EQ(CountEntries(m_tmp / "out2/"), 0);
    EXPECT_EQ(m_kapsel.Extract((m_tmp / "none.vxp").c_str(), "pw", "", &content, nullptr), 201u);

    // One file: its own name at the top of the container.
    const std::string single = m_tmp / "single.vxp";
    ASSERT_EQ(m_kapsel.CreateContainer(single.c_str(), "pw", (m_tmp / "src/sub/b.txt").c_str(), 0,
                                       nullptr, nullptr), 0u);
    ASSERT_EQ(m_kapsel.Extract(single.c_str(), "pw", (m_tmp / "one/").c_str(), &content, nullptr), 0u);
    EXPECT_EQ(m_tmp.Read("one/b.txt"), "beta");
    EXPECT_EQ(CountEntries(m_tmp / "one/"), 1);

    EXPECT_EQ(m_kapsel.CreateContainer((m_tmp / "x.vxp").c_str(), "pw", (m_tmp / "nothing").c_str(), 0,
                                       nullptr, nullptr), 30u);
    EXPECT_FALSE(Exists(m_tmp / "x.vxp"));
}

// The file checks of a create: copy mode only needs to read a file that
// someone else has open for reading; move mode needs it free.
TEST_F(KapselTest, CreateFileChecks)
{
    m_tmp.File("src/a.txt", "alpha");
    const std::string container = m_tmp / "c.vxp";
    struct Case {
        DWORD share;
        int mode;
        uint32_t expected;
    } cases[] = {{FILE_SHARE_READ | FILE_SHARE_WRITE, 0, 0}, {FILE_SHARE_READ | FILE_SHARE_WRITE, 1, 203},
                 {0, 0, 203}};
    for (const Case& c : cases) {
        {
            HeldFile held(m_tmp / "src/a.txt", c.share);
            ASSERT_TRUE(held.Ok());
            EXPECT_EQ(m_kapsel.CreateContainer(container.c_str(), "pw", (m_tmp / "src/").c_str(),
                                               c.mode, nullptr, nullptr), c.expected)
                << c.share << " " << c.mode;
        }
        EXPECT_EQ(Exists(container), c.expected == 0);
        EXPECT_EQ(m_tmp.Read("src/a.txt"), "alpha");
        ::DeleteFileA(Native(container).c_str());
    }
}

// Move mode: the source goes once the container is written; when the write
// fails the source stays as it was.
TEST_F(KapselTest, CreateInMoveMode)
{
    m_tmp.File("src/a.txt", "alpha");
    m_tmp.File("src/sub/b.txt", "beta");
    // The write goes to "<container>.tmp" first: a folder of that name makes
    // it fail.
    const std::string blocked = m_tmp / "blocked.vxp";
    m_tmp.Folder("blocked.vxp.tmp");
    EXPECT_NE(m_kapsel.CreateContainer(blocked.c_str(), "pw", (m_tmp / "src/").c_str(), 1, nullptr,
                                       nullptr), 0u);
    EXPECT_FALSE(Exists(blocked));
    EXPECT_EQ(m_tmp.Read("src/a.txt"), "alpha");
    EXPECT_EQ(m_tmp.Read("src/sub/b.txt"), "beta");

    // A container inside the folder it moves would be shredded with it.
    EXPECT_EQ(m_kapsel.CreateContainer((m_tmp / "src/SUB/in.vxp").c_str(), "pw",
                                       (m_tmp / "src/").c_str(), 1, nullptr, nullptr), 30u);
    EXPECT_FALSE(Exists(m_tmp / "src/sub/in.vxp"));
    EXPECT_EQ(m_tmp.Read("src/sub/b.txt"), "beta");

    const std::string moved = m_tmp / "moved.vxp";
    ASSERT_EQ(m_kapsel.CreateContainer(moved.c_str(), "pw", (m_tmp / "src/").c_str(), 1, nullptr,
                                       nullptr), 0u);
    EXPECT_FALSE(Exists(m_tmp / "src"));
    ASSERT_EQ(m_kapsel.Extract(moved.c_str(), "pw", (m_tmp / "back/").c_str(), nullptr, nullptr), 0u);
    EXPECT_EQ(m_tmp.Read("back/a.txt"), "alpha");
    EXPECT_EQ(m_tmp.Read("back/sub/b.txt"), "beta");

    // A single file moved.
    m_tmp.File("lone.txt", "lone");
    ASSERT_EQ(m_kapsel.CreateContainer((m_tmp / "lone.vxp").c_str(), "pw", (m_tmp / "lone.txt").c_str(),
                                       1, nullptr, nullptr), 0u);
    EXPECT_FALSE(Exists(m_tmp / "lone.txt"));
}

// Move mode reports its two steps around the write and the shredding; a
// sink that stops the write leaves the source as it was.
TEST_F(KapselTest, MoveModeProgressAndCancel)
{
    m_tmp.File("src/a.txt", std::string(200000, 'a'));
    const std::string container = m_tmp / "moved.vxp";
    Recorder cancel;
    cancel.answer = 40;
    EXPECT_EQ(m_kapsel.CreateContainer(container.c_str(), "pw", (m_tmp / "src/").c_str(), 1, nullptr,
                                       &cancel.sink), 40u);
    EXPECT_FALSE(Exists(container));
    EXPECT_EQ(m_tmp.Read("src/a.txt"), std::string(200000, 'a'));

    Recorder rec;
    ASSERT_EQ(m_kapsel.CreateContainer(container.c_str(), "pw", (m_tmp / "src/").c_str(), 1, nullptr,
                                       &rec.sink), 0u);
    EXPECT_FALSE(Exists(m_tmp / "src"));
    ASSERT_GE(rec.codes.size(), 7u);
    EXPECT_EQ(rec.codes[0], R(PROGRESS_START, 100));
    EXPECT_EQ(rec.codes[1], R(PROGRESS_BEGINSTEP, 90));
    EXPECT_EQ(rec.codes.back(), R(PROGRESS_CLOSE, 0));
    const std::vector<uint32_t> between = {R(PROGRESS_ENDSTEP, 0), R(PROGRESS_SETPOS, 90),
                                           R(PROGRESS_BEGINSTEP, 10)};
    EXPECT_NE(std::search(rec.codes.begin(), rec.codes.end(), between.begin(), between.end()),
              rec.codes.end());
    EXPECT_GT(rec.codes.size(), 7u) << "the write and the shredding report into the steps";
}

// Extracting with no target folder unpacks beside the container, but never
// over what is already there: when any entry would land on an existing
// file (or a folder on a file), nothing is moved and the answer is 211.
TEST_F(KapselTest, ExtractBesideTheContainerNeverOverwrites)
{
    m_tmp.File("src/a.txt", "alpha");
    m_tmp.File("src/sub/b.txt", "beta");
    m_tmp.Folder("src/empty");
    const std::string container = m_tmp / "place/box.vxp";
    m_tmp.Folder("place");
    ASSERT_EQ(m_kapsel.CreateContainer(container.c_str(), "pw", (m_tmp / "src/").c_str(), 0, nullptr,
                                       nullptr), 0u);

    // A folder of a listed name that is already there is merged into.
    m_tmp.File("place/sub/mine.txt", "mine");
    CParamList content;
    ASSERT_EQ(m_kapsel.Extract(container.c_str(), "pw", "", &content, nullptr), 0u);
    EXPECT_EQ(m_tmp.Read("place/a.txt"), "alpha");
    EXPECT_EQ(m_tmp.Read("place/sub/b.txt"), "beta");
    EXPECT_EQ(m_tmp.Read("place/sub/mine.txt"), "mine");
    EXPECT_TRUE(Exists(m_tmp / "place/empty"));
    EXPECT_EQ(CountEntries(m_tmp / "place/"), 4) << "box.vxp, a.txt, sub, empty: no helper folder left";

    // Now every name is taken: a second extraction changes nothing.
    m_tmp.File("place/a.txt", "user's own");
    EXPECT_EQ(m_kapsel.Extract(container.c_str(), "pw", "", &content, nullptr), 211u);
    EXPECT_EQ(m_tmp.Read("place/a.txt"), "user's own");
    EXPECT_EQ(CountEntries(m_tmp / "place/"), 4);
    EXPECT_EQ(CountEntries(m_tmp / "place/sub/"), 2);

    // A file where the container has a folder.
    ::DeleteFileA(Native(m_tmp / "place/a.txt").c_str());
    ::DeleteFileA(Native(m_tmp / "place/sub/b.txt").c_str());
    ::DeleteFileA(Native(m_tmp / "place/sub/mine.txt").c_str());
    ::RemoveDirectoryA(Native(m_tmp / "place/sub").c_str());
    m_tmp.File("place/sub", "a file named sub");
    EXPECT_EQ(m_kapsel.Extract(container.c_str(), "pw", "", &content, nullptr), 211u);
    EXPECT_EQ(m_tmp.Read("place/sub"), "a file named sub");
    EXPECT_FALSE(Exists(m_tmp / "place/a.txt"));

    // A wrong password leaves nothing beside the container either.
    EXPECT_EQ(m_kapsel.Extract(container.c_str(), "bad", "", &content, nullptr), 711u);
    EXPECT_EQ(CountEntries(m_tmp / "place/"), 3); // box.vxp, sub, empty
}

// A one-shot command ends the session that was open before it; the work
// folder of that session stays on disk and stays registered, also after a
// later close.
TEST_F(KapselTest, OneShotCommandsEndTheSession)
{
    m_tmp.File("src/a.txt", "alpha");
    const std::string work = m_tmp / "work/";
    ASSERT_EQ(SetWorkFolder(work), 0u);
    ASSERT_EQ(m_kapsel.CreateContainer((m_tmp / "c.vxp").c_str(), "pw", (m_tmp / "src/").c_str(), 0,
                                       nullptr, nullptr), 0u);
    EXPECT_EQ(m_kapsel.SetPassword("pw"), 11u);
    EXPECT_TRUE(Exists(work));
    EXPECT_EQ(m_kapsel.CloseSession(nullptr), 0u);
    EXPECT_TRUE(Exists(work));

    CVerdanixConfigClient config;
    ASSERT_EQ(config.Create(&m_block), 1);
    CTextBufArray names;
    config.ListWorkingDirectories(names);
    bool registered = false;
    for (int i = 0; i < names.GetCount(); ++i) {
        if (config.GetWorkingDirectory(names.ElementAt(i)->GetText()).IsEqual(work.c_str())) {
            registered = true;
            config.RemoveWorkingDirectory(names.ElementAt(i)->GetText());
        }
    }
    EXPECT_TRUE(registered);
    config.Release();
}

// Saving into an existing picture or sound hides the container in it: the
// file keeps its size and the bytes before the first sample, the space is
// the carrier's capacity, and opening the carrier gives the files back.
TEST_F(KapselTest, SaveIntoACarrier)
{
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t skip;
        uint32_t capacity; // (size - skip) / carrier bytes per hidden byte - 31
    } cases[] = {
        {"picture.bmp", carriertest::MakeBmp(24, 400000), 64, 49961},
        {"sound.wav", carriertest::MakeWav(16, 400000), 65, 24964},
    };
    for (const Case& c : cases) {
        const std::string carrier = m_tmp.File(c.name, c.bytes);
        ASSERT_FALSE(carrier.empty());
        ASSERT_EQ(SetWorkFolder(m_tmp / "work/"), 0u) << c.name;
        m_tmp.File("work/a.txt", "alpha");
        m_tmp.File("work/sub/b.txt", "beta");
        ASSERT_EQ(m_kapsel.SetPath(carrier.c_str()), 0u) << c.name;
        EXPECT_EQ(Cmd(KAPSELCMD_GETSPACE), c.capacity) << c.name;
        ASSERT_EQ(Save("", "pw"), 0u) << c.name;
        ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);
        const std::string hidden = m_tmp.Read(c.name);
        ASSERT_EQ(hidden.size(), c.bytes.size()) << c.name;
        EXPECT_EQ(hidden.substr(0, c.skip), c.bytes.substr(0, c.skip)) << c.name;
        EXPECT_NE(hidden, c.bytes) << c.name;
        EXPECT_FALSE(Exists(carrier + ".tmp"));

        ASSERT_EQ(SetWorkFolder(m_tmp / "back/"), 0u);
        ASSERT_EQ(Open(carrier, "pw"), 0u) << c.name;
        EXPECT_EQ(m_tmp.Read("back/a.txt"), "alpha") << c.name;
        EXPECT_EQ(m_tmp.Read("back/sub/b.txt"), "beta") << c.name;
        EXPECT_EQ(m_kapsel.IsModified(nullptr), 0u) << c.name;
        ASSERT_EQ(m_kapsel.CloseSession(nullptr), 0u);
    }
}
