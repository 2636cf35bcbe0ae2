// The container layers over the real module objects: CompressionObject's
// commands through its client, a folder packed and unpacked through the
// module services (and read by the portable services, so both give one
// format), and a container hidden in a carrier through CarrierObject.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/clients.h"
#include "containers/carrier/carrierformat.h"
#include "containers/carrier/tests/carriertestkit.h"
#include "containers/kapsel/compressionobject.h"
#include "containers/kapsel/container.h"
#include "containers/kapsel/tests/folderlisting.h"
#include "testing/tempfolder.h"
#include "testing/testbytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

class CompressionObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClientBlock block = {};
        ASSERT_TRUE(client.Create(&block)) << "Kapsel.dll registered?";
    }
    // The command's code; *out the result key 100.
    uint32_t Send(uint32_t command, int method, const CParamValue* data, CParamValue* out)
    {
        CParamList list;
        if (method >= 0)
            list.SetByte(COMPRESSIONKEY_METHOD, static_cast<uint8_t>(method), 0);
        if (data)
            list.SetValue(COMPRESSIONKEY_DATA, *data, 0);
        const uint32_t rc = client.Call(command, 0, &list);
        EXPECT_FALSE(client.LastCallFailed());
        const CParamValue* result = list.FindItem(COMPRESSIONKEY_DATA);
        EXPECT_NE(result, nullptr) << "result key 100 is always set";
        if (result && out)
            out->Copy(*result);
        return rc;
    }
    CCompressionClient client;
};

TEST_F(CompressionObjectTest, Commands)
{
    for (int m : {0, 1, 2}) {
        CParamList list;
        list.SetByte(COMPRESSIONKEY_METHOD, static_cast<uint8_t>(m), 0);
        EXPECT_EQ(client.Call(COMPRESSIONCMD_ISSUPPORTED, 0, &list), m < 2 ? 1u : 0u) << m;
    }
    const std::string text = ProseText(100000);
    CParamValue blob, packed, back;
    blob.SetData(text.data(), static_cast<int>(text.size()));
    ASSERT_EQ(Send(COMPRESSIONCMD_COMPRESS, 1, &blob, &packed), 0u);
    EXPECT_LT(packed.GetLength(), text.size() / 4);
    ASSERT_EQ(Send(COMPRESSIONCMD_DECOMPRESS, 1, &packed, &back), 0u);
    EXPECT_EQ(back.Compare(blob), 0);

    // Random bytes gain nothing: 600 and the input back.
    const std::string noise = NoiseText(65535, 1);
    CParamValue random, result;
    random.SetData(noise.data(), static_cast<int>(noise.size()));
    EXPECT_EQ(Send(COMPRESSIONCMD_COMPRESS, 1, &random, &result), 600u);
    EXPECT_EQ(result.Compare(random), 0);
    // Method 2 in both directions; a missing method is method 0.
    EXPECT_EQ(Send(COMPRESSIONCMD_COMPRESS, 2, &blob, &result), 601u);
    EXPECT_EQ(Send(COMPRESSIONCMD_DECOMPRESS, 2, &blob, &result), 601u);
    EXPECT_EQ(Send(COMPRESSIONCMD_COMPRESS, -1, &blob, &result), 0u);
    EXPECT_EQ(result.Compare(blob), 0);
    // Not a blob.
    CParamValue text110;
    text110.SetString("text");
    EXPECT_EQ(Send(COMPRESSIONCMD_COMPRESS, 1, &text110, &result), 30u);
    EXPECT_EQ(Send(COMPRESSIONCMD_DECOMPRESS, 1, &text110, &result), 1u);
    // An expansion above 1,048,576 bytes.
    const std::string zeros(1048577, '\0');
    CParamValue big, bomb;
    big.SetData(zeros.data(), static_cast<int>(zeros.size()));
    EXPECT_EQ(Send(COMPRESSIONCMD_COMPRESS, 1, &big, &bomb), 30u);
    big.SetData(zeros.data(), 1048576);
    ASSERT_EQ(Send(COMPRESSIONCMD_COMPRESS, 1, &big, &bomb), 0u);
    // Other command numbers answer 0.
    EXPECT_EQ(client.Call(999, 0, nullptr), 0u); // a number no command has
}

class ModuleServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        work = tmp.Folder("work");
        tmp.File("work/a.txt", ProseText(300000));
        tmp.File("work/deep/b.bin", NoiseText(1200000, 2));
        tmp.File("work/deep/empty.txt", "");
        tmp.Folder("work/nothing");
        ASSERT_EQ(kapseltest::BuildFolderContent(work.c_str(), content), 0);
    }
    void ExpectTree(const std::string& out)
    {
        EXPECT_EQ(CTempFolder::ReadPath(out + "a.txt"), ProseText(300000));
        EXPECT_EQ(CTempFolder::ReadPath(out + "deep/b.bin"), NoiseText(1200000, 2));
        bool ok = false;
        EXPECT_EQ(CTempFolder::ReadPath(out + "deep/empty.txt", &ok), "");
        EXPECT_TRUE(ok);
        EXPECT_TRUE(FolderExists(CTextBuf((out + "nothing/").c_str())));
    }

    CTempFolder tmp;
    ClientBlock block = {};
    std::unique_ptr<ContainerServices> modules = CreateModuleContainerServices(block);
    std::unique_ptr<ContainerServices> host = CreateHostContainerServices();
    std::string work;
    CParamList content;
};

TEST_F(ModuleServicesTest, AFolderThroughTheModuleObjects)
{
    const std::string path = tmp / "m.vxp";
    CParamList header;
    ProgressSink sink = {nullptr, 0, 0, 0};
    ASSERT_EQ(ProcessContainer(*modules, CONTAINER_WRITE, CONTAINER_KIND_FILE, 0, path.c_str(), "pw",
                               work.c_str(), &header, &content, &sink, COMPRESSION_ZLIB),
              0u);
    EXPECT_EQ(header.FindItem(CONTAINERKEY_IV)->GetLength(), 16u);
    // Read by both service sets: one format.
    for (ContainerServices* s : {modules.get(), host.get()}) {
        const std::string out = tmp.Folder(s == host.get() ? "host" : "modules");
        CParamList h, back;
        ASSERT_EQ(ProcessContainer(*s, CONTAINER_READ, CONTAINER_KIND_FILE, 0, path.c_str(), "pw",
                                   out.c_str(), &h, &back, nullptr, 0),
                  0u);
        ExpectTree(out);
    }
    CParamList h, back;
    EXPECT_EQ(ProcessContainer(*modules, CONTAINER_READ, CONTAINER_KIND_FILE, 0, path.c_str(), "PW",
                               tmp.Folder("wrong").c_str(), &h, &back, nullptr, 0),
              static_cast<uint32_t>(CONTAINER_WRONGPASSWORD));

    // Saved again over the old one: replaced, and the old one shredded.
    tmp.File("work/a.txt", "changed");
    CParamList again;
    ASSERT_EQ(kapseltest::BuildFolderContent(work.c_str(), again), 0);
    ASSERT_EQ(ProcessContainer(*modules, CONTAINER_WRITE, CONTAINER_KIND_FILE, 0, path.c_str(), "pw",
                               work.c_str(), &header, &again, nullptr, COMPRESSION_ZLIB),
              0u);
    const std::string out = tmp.Folder("second");
    CParamList h2, back2;
    ASSERT_EQ(ProcessContainer(*host, CONTAINER_READ, CONTAINER_KIND_FILE, 0, path.c_str(), "pw",
                               out.c_str(), &h2, &back2, nullptr, 0),
              0u);
    EXPECT_EQ(CTempFolder::ReadPath(out + "a.txt"), "changed");
}

TEST_F(ModuleServicesTest, AFolderInACarrierThroughTheCarrierObject)
{
    const std::string bytes = carriertest::MakeBmp(24, 12000000, 3);
    const std::string path = tmp.File("picture.bmp", bytes);
    const uint32_t format = DetectCarrierFormat(path.c_str());
    std::unique_ptr<ContainerCarrier> carrier = modules->CreateCarrier();
    ASSERT_NE(carrier, nullptr) << "Carrier.dll registered?";
    EXPECT_EQ(carrier->DetectFormat(path.c_str()), format);
    EXPECT_EQ(carrier->GetCapacity(path.c_str()), CarrierCapacity(path.c_str()));
    CParamList header;
    ASSERT_EQ(ProcessContainer(*modules, CONTAINER_WRITE, CONTAINER_KIND_CARRIER, format, path.c_str(),
                               "pw", work.c_str(), &header, &content, nullptr, COMPRESSION_ZLIB),
              0u);
    for (ContainerServices* s : {modules.get(), host.get()}) {
        const std::string out = tmp.Folder(s == host.get() ? "host" : "modules");
        CParamList h, back;
        ASSERT_EQ(ProcessContainer(*s, CONTAINER_READ, CONTAINER_KIND_CARRIER, format, path.c_str(),
                                   "pw", out.c_str(), &h, &back, nullptr, 0),
                  0u);
        ExpectTree(out);
    }
}

} // namespace
