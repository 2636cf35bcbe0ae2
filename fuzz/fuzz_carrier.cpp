// Extracts from arbitrary bytes taken as a carrier: the bytes are written to
// a picture and a sound file, whose format is detected and whose capacity is
// asked; then every hiding format is opened for extracting on each file,
// with the hidden header (a fixed password) and without it (a length from
// the input), and the data are read in pieces. Nothing may crash, read out
// of bounds or allocate beyond the carrier; a read never goes past the data
// length it was given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "containers/carrier/carrierfile.h"
#include "containers/carrier/carrierformat.h"

namespace {

const char* const kNames[] = {"carrier.bmp", "carrier.wav"};

std::string g_folder;

void RemoveFolder()
{
    for (const char* name : kNames)
        std::remove((g_folder + name).c_str());
    rmdir(g_folder.c_str());
}

// A folder of this process for the two carrier files, removed at exit.
const std::string& Folder()
{
    if (g_folder.empty()) {
        char name[] = "/tmp/fuzz_carrier_XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        g_folder = std::string(name) + "/";
        std::atexit(RemoveFolder);
    }
    return g_folder;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void ReadAll(CCarrierFile& file)
{
    const uint32_t length = file.GetDataLength();
    if (file.GetRemaining() != int64_t(length))
        std::abort();
    uint8_t buf[700];
    uint32_t done = 0;
    // A few pieces of changing size, then one byte past the end.
    for (int piece = 1; done < length && piece < 40; ++piece) {
        uint32_t n = uint32_t(piece * 37) % sizeof buf + 1;
        if (n > length - done)
            n = length - done;
        if (file.Read(buf, int(n)) != 0)
            return;
        done += n;
    }
    if (done == length && file.Read(buf, 1) != CARRIER_PASTEND)
        std::abort();
}

void Extract(const std::string& path, uint64_t size, uint32_t format, bool header, uint32_t length)
{
    CCarrierFile file;
    CParamList list;
    if (!header)
        list.SetByte(CARRIERHDR_NOHEADER, 1);
    list.SetInt(CARRIERHDR_LENGTH, int32_t(length));
    if (file.Open(CParamArchive::modeRead, path.c_str(), format, "fuzz", &list, nullptr) == 0) {
        if (header && file.GetDataLength() > CarrierCapacityOf(format, size))
            std::abort(); // a stored length is never taken beyond the room
        ReadAll(file);
    }
    file.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t formats[] = {CARRIER_BMP8, CARRIER_BMP24, CARRIER_WAV8, CARRIER_WAV16};
    for (const char* name : kNames) {
        const std::string path = Folder() + name;
        if (!WriteFile(path, data, size))
            std::abort();
        const uint32_t detected = DetectCarrierFormat(path.c_str());
        const uint32_t capacity = CarrierCapacity(path.c_str());
        if (capacity && !FindCarrierFormat(detected))
            std::abort();
        // A length from the input's last bytes, kept small enough to read.
        uint32_t length = size >= 2 ? (uint32_t(data[size - 1]) << 8 | data[size - 2]) % 4096 : 0;
        for (uint32_t format : formats) {
            if (format != detected && (size % 4) != 0)
                continue; // the other formats on a quarter of the inputs
            Extract(path, size, format, true, 0);
            Extract(path, size, format, false, length);
            Extract(path, size, format, false, capacity);
        }
    }
    return 0;
}
