// The archive chain of a container read on arbitrary bytes: a progress
// archive on a data stream (cipher and block layer) on a memory archive.
// Byte 0 chooses the algorithm (bit 0: AES, else Blowfish), the method
// (bit 1: zlib, else stored), whether the memory archive hides its size
// (bit 2) and what the rest is (bit 3): clear, the stream after the check
// value as it stands (the records' own length blocks, which the cipher
// scrambles); set, the plaintext behind the cipher, sealed into records
// for the password "fuzz", bytes 5-6 giving the record length (0: full
// records as the writer makes them). Bytes 1-4 are the progress total. A
// content list is read through the chain, then raw bytes until the chain
// reports an error: every answer is a code, every position a percent.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/chainarchive.h"
#include "containers/kapsel/container.h"
#include "containers/kapsel/containerstreams.h"
#include "fuzz/sealedstream.h"
#include "security/cipher/passwordmath.h"
#include "testing/memparamarchive.h"

namespace {

uint32_t Sink(uint32_t code, uint32_t value, uint32_t, uint32_t)
{
    if (code == PROGRESS_SETPOS && value > 100)
        std::abort();
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<ContainerServices> services = CreateHostContainerServices();
    if (size < 5)
        return 0;
    const uint8_t algorithm = (data[0] & 1) ? 2 : 0;
    const uint8_t method = (data[0] & 2) ? COMPRESSION_ZLIB : COMPRESSION_STORED;
    uint32_t total;
    std::memcpy(&total, data + 1, 4);
    const uint8_t iv[16] = {0};
    const uint32_t ivLength = algorithm == 2 ? 16 : 8;
    std::vector<uint8_t> bytes;
    if (data[0] & 8) {
        const uint32_t cut = size >= 7 ? static_cast<uint32_t>(data[5] | data[6] << 8) : 0;
        const size_t skip = size >= 7 ? 7 : size;
        bytes = fuzzseal::SealRecords(*services, algorithm, iv, ivLength, data + skip, size - skip,
                                      cut);
    } else {
        const uint16_t check = PasswordCheckValue(fuzzseal::kPassword, nullptr);
        bytes.assign(2 + (size - 5), 0);
        bytes[0] = static_cast<uint8_t>(check);
        bytes[1] = static_cast<uint8_t>(check >> 8);
        if (size > 5)
            std::memcpy(&bytes[2], data + 5, size - 5);
    }

    ProgressSink sink = {Sink, total, 0, 0};
    ParamArchiveTarget target = {nullptr, &sink, 0};
    CMemParamArchive mem((data[0] & 4) == 0);
    mem.OpenRead(bytes, &target);
    CContainerDataStream stream(*services);
    if (stream.Open(&mem, fuzzseal::kPassword, iv, ivLength, algorithm, method) != 0)
        std::abort(); // the check value is right by construction
    CParamProgressArchive progress;
    if (progress.Open(&stream) != 0)
        std::abort();
    CParamList content;
    content.Serialize(progress);
    uint8_t chunk[4096];
    for (int i = 0; i < 1024 && progress.Read(chunk, sizeof chunk) == 0; ++i) {
    }
    progress.Close();
    stream.Close();
    return 0;
}
