// KapselObject in the test program itself (its Cipher, Entropia, Shredder
// and Groundwork helpers still come through COM), so that the file-system
// seam of this program is the one the object uses: refused moves and folder
// creations are injected there and each cause must come back as its code.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <string>

#include "common/filetools.h"
#include "common/modulebase.h"
#include "containers/kapsel/kapselobject.h"
#include "platform/os.h"
#include "testing/osfaults.h"
#include "testing/tempfolder.h"

namespace {

// A move whose source vanishes just before it: the system then answers
// "file not found".
BOOL WINAPI VanishingMove(LPCSTR from, LPCSTR)
{
    ::DeleteFileA(from);
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

class KapselSeamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(m_tmp.Ok());
        m_object = new CKapselObject;
    }
    void TearDown() override
    {
        delete m_object;
        CoUninitialize();
    }

    uint32_t Create(const std::string& container, const std::string& source)
    {
        CParamList list;
        list.SetString(KAPSELKEY_PATH, container.c_str());
        list.SetString(KAPSELKEY_PASSWORD, "pw");
        list.SetString(KAPSELKEY_SOURCE, source.c_str());
        return m_object->OnCommand(KAPSELCMD_CREATE, 0, &list);
    }
    // Unpacks beside the container (no target folder).
    uint32_t ExtractBeside(const std::string& container)
    {
        CParamList list;
        list.SetString(KAPSELKEY_PATH, container.c_str());
        list.SetString(KAPSELKEY_PASSWORD, "pw");
        return m_object->OnCommand(KAPSELCMD_EXTRACT, 0, &list);
    }

    CTempFolder m_tmp{"vxkapselseam"};
    CKapselObject* m_object = nullptr;
};

} // namespace

// Unpacking beside the container moves each file into place. A refused move
// answers 211 only when the target is taken; access denied, a sharing
// violation or a missing path is the file tools' system failure (1), and a
// source that has gone is 201. Nothing lands beside the container then, and
// no helper folder stays.
TEST_F(KapselSeamTest, RefusedMoveGivesItsCause)
{
    m_tmp.File("src/a.txt", "alpha");
    m_tmp.Folder("place");
    const std::string container = m_tmp / "place/box.vxp";
    ASSERT_EQ(Create(container, m_tmp / "src/"), 0u);
    const struct {
        int cause;
        uint32_t expected;
    } cases[] = {
        {OS_ERR_EXISTS, FT_ERR_TARGETFILEEXISTS},
        {OS_ERR_ACCESS, FT_ERR_SYSTEM},
        {OS_ERR_SHARING, FT_ERR_SYSTEM},
        {OS_ERR_NOTFOUND, FT_ERR_SYSTEM}, // the source is still there
        {OS_ERR_IO, FT_ERR_SYSTEM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        uint32_t rc;
        {
            COsFault fault(OsFault::Move, c.cause);
            ASSERT_TRUE(fault.Ok());
            rc = ExtractBeside(container);
            EXPECT_EQ(COsFault::Calls(), 1);
        }
        EXPECT_EQ(rc, c.expected);
        EXPECT_EQ(CountEntries(m_tmp / "place/"), 1) << "only the container";
    }
    {
        ASSERT_EQ(OsSetSystemCall("MoveFileA", reinterpret_cast<OsSystemCall>(&VanishingMove)), OS_OK);
        const uint32_t rc = ExtractBeside(container);
        OsSetSystemCall("MoveFileA", nullptr);
        EXPECT_EQ(rc, static_cast<uint32_t>(FT_ERR_NOSOURCEFILE));
        EXPECT_EQ(CountEntries(m_tmp / "place/"), 1);
    }
    // Without a fault the file arrives.
    ASSERT_EQ(ExtractBeside(container), 0u);
    EXPECT_EQ(m_tmp.Read("place/a.txt"), "alpha");
    EXPECT_EQ(CountEntries(m_tmp / "place/"), 2);
}

// A fresh folder name is looked for only while names are taken: any other
// refusal ends the search at once.
TEST_F(KapselSeamTest, UniqueFolderStopsAtARefusalOtherThanATakenName)
{
    const CTextBuf parent(m_tmp.Path().c_str());
    {
        COsFault fault(OsFault::CreateFolder, OS_ERR_ACCESS);
        EXPECT_TRUE(CKapselObject::CreateUniqueFolder(parent, "Kapsel_").IsEmpty());
        EXPECT_EQ(COsFault::Calls(), 1);
        EXPECT_EQ(OsGetLastFailure()->code, OS_ERR_ACCESS);
    }
    {
        COsFault fault(OsFault::CreateFolder, OS_ERR_EXISTS);
        EXPECT_TRUE(CKapselObject::CreateUniqueFolder(parent, "Kapsel_").IsEmpty());
        EXPECT_EQ(COsFault::Calls(), 200);
    }
    const CTextBuf made = CKapselObject::CreateUniqueFolder(parent, "Kapsel_");
    ASSERT_FALSE(made.IsEmpty());
    EXPECT_TRUE(FolderExists(made));
    EXPECT_EQ(CountEntries(m_tmp.Path()), 1);
}
