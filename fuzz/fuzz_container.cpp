// The container reader on arbitrary bytes. The low three bits of the first
// byte choose the way in, the higher bits its options:
//   0  the bytes are a container file on disk, read with the password "fuzz"
//      into a scratch folder (bit 3: with a progress sink, so the header's
//      size key becomes a total);
//   1  the bytes are the decrypted block stream (bit 3: method 1, else 0;
//      bit 4: the stream hides its size), expanded and read as the content
//      list into the scratch folder;
//   2  (and 5 to 7) a container file whose header is valid and whose
//      records seal the bytes with the password "fuzz" (bit 3: method 1;
//      bit 4: AES, else Blowfish; bit 5: a size key and a progress sink):
//      bytes 1-2 give the record length (0: full records), the rest is the
//      block stream behind the cipher;
//   3  the same read out of a carrier (Blowfish, method 1, the carrier's
//      8-byte IV; bit 3: an IV item of byte 1 mod 16 bytes; bit 4: a
//      progress sink);
//   4  the bytes are a blob for the compression object's expansion (method
//      bits 3-4); what expands is compressed and expanded again.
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
#include "containers/carrier/carrierfile.h"
#include "containers/kapsel/compression.h"
#include "containers/kapsel/container.h"
#include "containers/kapsel/containerstreams.h"
#include "fuzz/sealedstream.h"
#include "testing/memparamarchive.h"

namespace {

struct Scratch {
    std::string root, work, file;
    fuzzseal::Services services;
    Scratch()
    {
        const char* tmp = std::getenv("TMPDIR");
        root = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_container_" +
               std::to_string(static_cast<long>(getpid())) + "/";
        work = root + "work/";
        file = root + "input.vxp";
        CreatePath(CTextBuf(work.c_str()));
    }
};

uint32_t Sink(uint32_t, uint32_t value, uint32_t, uint32_t)
{
    if (value > 100)
        std::abort(); // a position is a percent
    return 0;
}

bool PutFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    return std::fclose(f) == 0;
}

// The fixed IV of the sealed ways, one block of the algorithm.
const uint8_t kIv[16] = {0x5A, 0x01, 0xC3, 0x7E, 0x22, 0x90, 0x0F, 0xB4,
                         0x6D, 0x13, 0xE8, 0x47, 0xA1, 0x3C, 0x9B, 0x55};

uint32_t Cut(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 2 ? static_cast<uint32_t>(bytes[0] | bytes[1] << 8) : 0;
}

const uint8_t* Plain(const std::vector<uint8_t>& bytes)
{
    return bytes.size() > 2 ? bytes.data() + 2 : nullptr;
}

size_t PlainLength(const std::vector<uint8_t>& bytes)
{
    return bytes.size() > 2 ? bytes.size() - 2 : 0;
}

void ReadFile(Scratch& s, const std::vector<uint8_t>& bytes, bool progress)
{
    if (!PutFile(s.file, bytes))
        return;
    CParamList header, content;
    ProgressSink sink = {Sink, 0, 0, 0};
    ProcessContainer(s.services, CONTAINER_READ, CONTAINER_KIND_FILE, 0, s.file.c_str(),
                     fuzzseal::kPassword, s.work.c_str(), &header, &content,
                     progress ? &sink : nullptr, 0);
    IdentifyContainerFile(s.file.c_str());
    ContainerPathKind(s.file.c_str());
}

void ReadBlocks(Scratch& s, const std::vector<uint8_t>& bytes, uint8_t method, bool knownSize)
{
    ParamArchiveTarget target = {s.work.c_str(), nullptr, 0};
    CMemParamArchive mem(knownSize);
    mem.OpenRead(bytes, &target);
    CContainerBlockStream block(s.services);
    CParamList content;
    if (block.Open(&mem, method) == 0)
        content.Serialize(block);
}

void ReadSealedFile(Scratch& s, const std::vector<uint8_t>& bytes, uint8_t mode)
{
    const uint8_t method = (mode & 0x08) ? COMPRESSION_ZLIB : COMPRESSION_STORED;
    const uint8_t algorithm = (mode & 0x10) ? 2 : 0;
    const bool progress = (mode & 0x20) != 0;
    const uint32_t bs = s.services.CipherBlockSize(algorithm);
    CParamList header;
    header.SetString(CONTAINERKEY_IDENT, kContainerIdent);
    header.SetByte(CONTAINERKEY_METHOD, method);
    header.SetByte(CONTAINERKEY_ALGORITHM, algorithm);
    CParamValue iv;
    iv.SetData(kIv, static_cast<int>(bs));
    header.SetValue(CONTAINERKEY_IV, iv);
    if (progress)
        header.SetInt(CONTAINERKEY_SIZE, static_cast<int32_t>(PlainLength(bytes)));
    CMemParamArchive mem;
    mem.OpenWrite();
    if (header.Serialize(mem) != 0)
        std::abort();
    std::vector<uint8_t> file = mem.Bytes();
    const std::vector<uint8_t> sealed = fuzzseal::SealRecords(
        s.services, algorithm, kIv, bs, Plain(bytes), PlainLength(bytes), Cut(bytes));
    file.insert(file.end(), sealed.begin(), sealed.end());
    ReadFile(s, file, progress);
}

void ReadSealedCarrier(Scratch& s, const std::vector<uint8_t>& bytes, uint8_t mode)
{
    CParamList carrierHeader;
    CParamValue iv;
    const uint32_t ivLength = (mode & 0x08) && !bytes.empty() ? bytes[0] % 16u : 8u;
    iv.SetData(kIv, static_cast<int>(ivLength));
    carrierHeader.SetValue(CARRIERHDR_VALUE, iv);
    s.services.SetCarrier(fuzzseal::SealRecords(s.services, 0, kIv, 8, Plain(bytes),
                                                PlainLength(bytes), Cut(bytes)),
                          carrierHeader);
    CParamList header, content;
    ProgressSink sink = {Sink, static_cast<uint32_t>(bytes.size()), 0, 0};
    const uint32_t rc = ProcessContainer(s.services, CONTAINER_READ, CONTAINER_KIND_CARRIER, 1,
                                         "carrier.bmp", fuzzseal::kPassword, s.work.c_str(),
                                         &header, &content, (mode & 0x10) ? &sink : nullptr, 0);
    if (ivLength != 8 && rc != CONTAINER_BADIV)
        std::abort(); // only an 8-byte IV opens the data stream
    if (content.GetType() != PARAM_LIST)
        std::abort(); // a carrier's content is always left a list
}

void ExpandAgain(const std::vector<uint8_t>& bytes, uint8_t method)
{
    CParamValue blob;
    blob.SetData(bytes.data(), static_cast<int>(bytes.size()));
    if (bytes.empty())
        blob.SetType(PARAM_BLOB);
    const CParamValue before(blob);
    const uint32_t rc = ExpandBlob(method, blob);
    if (rc != COMPRESSION_OK) {
        if (CompareParamValues(&before, &blob) != 0)
            std::abort(); // a refused input is left as it was
        return;
    }
    if (blob.GetLength() > COMPRESSION_LIMIT)
        std::abort();
    if (method != COMPRESSION_ZLIB || blob.GetLength() == 0)
        return;
    const CParamValue expanded(blob);
    if (CompressBlob(method, blob) != COMPRESSION_OK)
        return; // no gain
    if (ExpandBlob(method, blob) != COMPRESSION_OK || CompareParamValues(&expanded, &blob) != 0)
        std::abort(); // what it compressed expands to the same bytes
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scratch s;
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const std::vector<uint8_t> bytes(data + 1, data + size);
    switch (mode & 7) {
    case 0:
        ReadFile(s, bytes, (mode & 0x08) != 0);
        break;
    case 1:
        ReadBlocks(s, bytes, (mode & 0x08) ? COMPRESSION_ZLIB : COMPRESSION_STORED,
                   (mode & 0x10) == 0);
        break;
    case 3:
        ReadSealedCarrier(s, bytes, mode);
        break;
    case 4:
        ExpandAgain(bytes, static_cast<uint8_t>((mode >> 3) & 3));
        break;
    default:
        ReadSealedFile(s, bytes, mode);
        break;
    }
    // Empty the scratch folder for the next input.
    DeleteFolderTree(CTextBuf(s.work.c_str()));
    CreatePath(CTextBuf(s.work.c_str()));
    return 0;
}
