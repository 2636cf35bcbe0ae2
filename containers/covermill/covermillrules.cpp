#include "containers/covermill/covermillrules.h"

#include <cstdio>

namespace {

// Drive types of platform/os.h.
enum : uint32_t {
    DRIVE_TYPE_REMOVABLE = 2,
    DRIVE_TYPE_FIXED = 3,
    DRIVE_TYPE_REMOTE = 4,
    DRIVE_TYPE_CDROM = 5,
    DRIVE_TYPE_RAMDISK = 6,
};

const RecordFormat kFormats[RECORD_FORMAT_COUNT] = {
    {"11.025 kHz, mono, 8 bit", 1, 1, 11025, 8},
    {"11.025 kHz, mono, 16 bit", 4, 1, 11025, 16},
    {"11.025 kHz, stereo, 8 bit", 2, 2, 11025, 8},
    {"11.025 kHz, stereo, 16 bit", 8, 2, 11025, 16},
    {"22.05 kHz, mono, 8 bit", 16, 1, 22050, 8},
    {"22.05 kHz, mono, 16 bit", 64, 1, 22050, 16},
    {"22.05 kHz, stereo, 8 bit", 32, 2, 22050, 8},
    {"22.05 kHz, stereo, 16 bit", 128, 2, 22050, 16},
    {"44.1 kHz, mono, 8 bit", 256, 1, 44100, 8},
    {"44.1 kHz, mono, 16 bit", 1024, 1, 44100, 16},
    {"44.1 kHz, stereo, 8 bit", 512, 2, 44100, 8},
    {"44.1 kHz, stereo, 16 bit", 2048, 2, 44100, 16},
};

std::string Root(char letter, bool slash)
{
    std::string root(1, letter);
    root += slash ? ":/" : ":";
    return root;
}

} // namespace

uint32_t KindFilterOfEntry(int entry)
{
    return entry == 1 ? CARRIERKIND_PICTURES : entry == 2 ? CARRIERKIND_SOUNDS : CARRIERKIND_ANY;
}

int KindMatches(uint32_t format, uint32_t filter)
{
    return filter == CARRIERKIND_ANY || (format & 0xFFFF0000u) == filter ? 1 : 0;
}

int SearchAccepts(uint32_t format, int usable, uint32_t capacity, uint32_t minCapacity, uint32_t filter)
{
    if (!usable || !KindMatches(format, filter))
        return 0;
    return minCapacity == 0 || capacity >= minCapacity ? 1 : 0;
}

CarrierKindText KindTextOf(uint32_t format)
{
    switch (format & 0xFFFF0000u) {
    case CARRIERKIND_PICTURES:
        return KINDTEXT_PICTURE;
    case CARRIERKIND_SOUNDS:
        return KINDTEXT_SOUND;
    default:
        return KINDTEXT_OTHER;
    }
}

std::vector<std::string> ListedDrives(DriveTypeFn driveType)
{
    std::vector<std::string> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        switch (driveType(Root(letter, true).c_str())) {
        case DRIVE_TYPE_REMOVABLE:
        case DRIVE_TYPE_FIXED:
        case DRIVE_TYPE_REMOTE:
        case DRIVE_TYPE_CDROM:
        case DRIVE_TYPE_RAMDISK:
            drives.push_back(Root(letter, false));
            break;
        default:
            break;
        }
    }
    return drives;
}

std::vector<std::string> SearchRoots(bool allDisks, const std::string& entry, DriveTypeFn driveType)
{
    std::vector<std::string> roots;
    if (!allDisks) {
        // The drive's root keeps its slash: "C:" alone would name the
        // drive's current folder.
        roots.push_back(entry.substr(0, 2) + "/");
        return roots;
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (driveType(Root(letter, true).c_str()) == DRIVE_TYPE_FIXED)
            roots.push_back(Root(letter, true));
    return roots;
}

const RecordFormat* RecordFormats() { return kFormats; }

const RecordFormat* RecordFormatOfFlag(uint32_t flag)
{
    for (const RecordFormat& f : kFormats)
        if (f.flag == flag)
            return &f;
    return nullptr;
}

uint32_t BlockAlignOf(const RecordFormat& format)
{
    return static_cast<uint32_t>(format.bitsPerSample) * format.channels / 8;
}

uint32_t BytesPerSecondOf(const RecordFormat& format) { return format.samplesPerSecond * BlockAlignOf(format); }

uint32_t RequiredRecordLength(uint32_t bitsPerSample, uint32_t minCapacity, uint32_t bytesPerSecond)
{
    const uint64_t length = uint64_t(bitsPerSample) * minCapacity + bytesPerSecond;
    return length > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(length);
}

std::string ElapsedText(uint32_t seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(seconds / 60),
                  static_cast<unsigned>(seconds % 60));
    return text;
}

BmpLayout LayoutBmp(const DibInfo& info)
{
    BmpLayout layout = {0, 0, 0, 0, 0};
    uint64_t colours = info.clrUsed;
    if (colours == 0 && info.bitCount <= 8)
        colours = uint64_t(1) << info.bitCount;
    uint64_t size = info.sizeImage;
    if (info.compression == 0) {
        const uint64_t rows = info.height < 0 ? uint64_t(-int64_t(info.height)) : uint64_t(info.height);
        const uint64_t width = info.width < 0 ? 0 : uint64_t(info.width);
        size = rows * ((info.bitCount * width + 31) / 32 * 4);
    }
    const uint64_t offBits = colours * 4 + 54;
    const uint64_t fileSize = size + offBits;
    if (fileSize > 0xFFFFFFFFu)
        return layout;
    layout.colours = static_cast<uint32_t>(colours);
    layout.sizeImage = static_cast<uint32_t>(size);
    layout.offBits = static_cast<uint32_t>(offBits);
    layout.fileSize = static_cast<uint32_t>(fileSize);
    layout.ok = 1;
    return layout;
}

void WriteBmpFileHeader(const BmpLayout& layout, uint8_t out[14])
{
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, layout.fileSize);
    put32(6, 0);
    put32(10, layout.offBits);
}

const char* TwainConditionText(uint16_t code)
{
    switch (code) {
    case 1: return "Failure due to unknown causes";
    case 2: return "Not enough memory to perform operation";
    case 3: return "No Data Source";
    case 4: return "DS is connected to max possible apps";
    case 5: return "DS or DSM reported error, app shouldn't";
    case 6: return "Unknown capability";
    case 9: return "Unrecognized MSG DG DAT combination";
    case 10: return "Data parameter out of range";
    case 11: return "DG DAT MSG out of expected sequence";
    case 12: return "Unknown destination App/Src in DSM_Entry";
    case 13: return "Capability not supported by source";
    case 14: return "Operation not supported by capability";
    case 15: return "Capability has dependancy on other capability";
    default: return "";
    }
}
