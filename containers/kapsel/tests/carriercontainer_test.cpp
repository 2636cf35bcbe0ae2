// Containers hidden in carriers through ProcessContainer: a folder in each
// of the four hiding formats and back, a wrong password, and a carrier too
// small for the data, which stays as it was.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "containers/carrier/carrierformat.h"
#include "containers/carrier/tests/carriertestkit.h"
#include "containers/kapsel/container.h"
#include "containers/kapsel/tests/folderlisting.h"
#include "testing/tempfolder.h"
#include "testing/testbytes.h"

namespace {

// Fixture whose content list is built once from a real folder: prose, which compresses well, at
// the top and noise, which does not, one folder down. The paths returned by Folder end in a slash,
// so a test can append "letter.txt" to them directly.
class CarrierContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        work = tmp.Folder("work");
        tmp.File("work/letter.txt", ProseText(20000));
        tmp.File("work/sub/noise.bin", carriertest::Noise(3000, 5));
        // This has to follow the two File calls, because the listing covers what the folder holds
        // at this moment.
        ASSERT_EQ(kapseltest::BuildFolderContent(work.c_str(), content), 0);
    }
    uint32_t Run(uint32_t direction, const std::string& path, uint32_t format, const char* pw,
                 const std::string& folder, CParamList& list, ProgressSink* sink = nullptr)
    {
        // Each call starts with an empty header list, so nothing a write put into its header can
        // help the later read. The read has to find everything in the carrier.
        CParamList header;
        return ProcessContainer(*services, direction, CONTAINER_KIND_CARRIER, format, path.c_str(),
                                pw, folder.c_str(), &header, &list, sink, COMPRESSION_ZLIB);
    }

    CTempFolder tmp;
    std::unique_ptr<ContainerServices> services = CreateHostContainerServices();
    std::string work;
    CParamList content;
};

TEST_F(CarrierContainerTest, AFolderGoesIntoEachFormatAndBack)
{
    const struct {
        const char* name;
        std::string bytes;
    } carriers[] = {
        {"p8.bmp", carriertest::MakeBmp(8, 500000, 1)},
        {"p24.bmp", carriertest::MakeBmp(24, 500000, 2)},
        {"s8.wav", carriertest::MakeWav(8, 500000, 3)},
        {"s16.wav", carriertest::MakeWav(16, 500000, 4)},
    };
    for (const auto& c : carriers) {
        const std::string path = tmp.File(c.name, c.bytes);
        const uint32_t format = DetectCarrierFormat(path.c_str());
        ASSERT_TRUE(IsHidingCarrierFormat(format)) << c.name;
        // A sink without a callback must be accepted, and the write still returns 0.
        ProgressSink sink = {nullptr, 0, 0, 0};
        ASSERT_EQ(Run(CONTAINER_WRITE, path, format, "carrier pw", work, content, &sink), 0u)
            << c.name;
        // The data is hidden in place: the bytes must change while the length stays the same.
        EXPECT_NE(tmp.Read(c.name), c.bytes) << c.name;
        EXPECT_EQ(tmp.Read(c.name).size(), c.bytes.size()) << c.name;

        const std::string out = tmp.Folder(std::string("out_") + c.name);
        CParamList back;
        ASSERT_EQ(Run(CONTAINER_READ, path, format, "carrier pw", out, back), 0u) << c.name;
        EXPECT_EQ(CTempFolder::ReadPath(out + "letter.txt"), ProseText(20000)) << c.name;
        EXPECT_EQ(CTempFolder::ReadPath(out + "sub/noise.bin"), carriertest::Noise(3000, 5))
            << c.name;
        CParamList wrong;
        // Only a nonzero result is required here, not a particular code.
        EXPECT_NE(Run(CONTAINER_READ, path, format, "other pw", tmp.Folder("wrong"), wrong), 0u)
            << c.name;
    }
}

TEST_F(CarrierContainerTest, ACarrierTooSmallStaysAsItWas)
{
    const std::string bytes = carriertest::MakeBmp(24, 4000, 6);
    const std::string path = tmp.File("tiny.bmp", bytes);
    const uint32_t format = DetectCarrierFormat(path.c_str());
    // The result is compared with one exact code, so a failure for some other reason does not pass
    // as "too small".
    EXPECT_EQ(Run(CONTAINER_WRITE, path, format, "pw", work, content), 780u);
    EXPECT_EQ(tmp.Read("tiny.bmp"), bytes);
    // A format the carrier side cannot hide in.
    CParamList back;
    // The file is still the 24-bit bitmap from above; what differs is the format argument.
    EXPECT_EQ(Run(CONTAINER_READ, path, CARRIER_BMP16, "pw", work, back),
              static_cast<uint32_t>(CONTAINER_BADIDENT));
}

} // namespace
