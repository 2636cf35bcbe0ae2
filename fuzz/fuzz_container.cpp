// The container reader on arbitrary bytes. The first byte chooses the way in:
//   bit 0 clear: the bytes are a container file on disk, read with the
//                password "fuzz" into a scratch folder (bit 1: with a
//                progress sink, so the header's size key becomes a total);
//   bit 0 set:   the bytes are the decrypted block stream (bit 3: method 1,
//                else 0; bit 2: the stream hides its size), expanded and read
//                as the content list into the scratch folder.
// Whatever the bytes, the reader answers a code; files appear only inside
// the scratch folder, which is emptied after each input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/chainarchive.h"
#include "common/filetools.h"
#include "containers/kapsel/container.h"
#include "containers/kapsel/containerstreams.h"
#include "testing/memparamarchive.h"

namespace {

struct Scratch {
    std::string root, work, file;
    std::unique_ptr<ContainerServices> services;
    Scratch()
    {
        const char* tmp = std::getenv("TMPDIR");
        root = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_container_" +
               std::to_string(static_cast<long>(getpid())) + "/";
        work = root + "work/";
        file = root + "input.vxp";
        CreatePath(CTextBuf(work.c_str()));
        services = CreateHostContainerServices();
    }
};

uint32_t Sink(uint32_t, uint32_t value, uint32_t, uint32_t)
{
    if (value > 100)
        std::abort(); // a position is a percent
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scratch s;
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const std::vector<uint8_t> bytes(data + 1, data + size);
    CParamList content;
    if ((mode & 1) == 0) {
        FILE* f = std::fopen(s.file.c_str(), "wb");
        if (!f)
            return 0;
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        CParamList header;
        ProgressSink sink = {Sink, 0, 0, 0};
        ProcessContainer(*s.services, CONTAINER_READ, CONTAINER_KIND_FILE, 0, s.file.c_str(), "fuzz",
                         s.work.c_str(), &header, &content, (mode & 2) ? &sink : nullptr, 0);
        IdentifyContainerFile(s.file.c_str());
        ContainerPathKind(s.file.c_str());
    } else {
        ParamArchiveTarget target = {s.work.c_str(), nullptr, 0};
        CMemParamArchive mem((mode & 4) == 0);
        mem.OpenRead(bytes, &target);
        CContainerBlockStream block(*s.services);
        if (block.Open(&mem, (mode & 8) ? COMPRESSION_ZLIB : COMPRESSION_STORED) == 0)
            content.Serialize(block);
    }
    // Empty the scratch folder for the next input.
    DeleteFolderTree(CTextBuf(s.work.c_str()));
    CreatePath(CTextBuf(s.work.c_str()));
    return 0;
}
