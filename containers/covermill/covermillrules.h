// The rules of the carrier maker, the sound recorder and the picture
// scanner that need no window: which files the carrier search takes, which
// drives it lists and walks, the recording formats and the length a new
// sound must reach, the time display, the file header a scanned picture is
// saved with, and the texts of the scanner's condition codes. Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- carrier search -----------------------------------------------------------

// Kind filters of the search (the kind half of a CarrierFormat).
enum : uint32_t {
    CARRIERKIND_ANY = 0,
    CARRIERKIND_PICTURES = 0x10000,
    CARRIERKIND_SOUNDS = 0x20000,
};

// The filter of an entry of the kind box: 1 pictures, 2 sounds, any other
// entry every kind.
uint32_t KindFilterOfEntry(int entry);

// 1 when a file of this CarrierFormat passes the filter (filter 0 passes
// every kind), else 0.
int KindMatches(uint32_t format, uint32_t filter);

// 1 when the search lists a file: its format is usable (usable != 0), its
// kind passes the filter, and either no minimum is set (0) or its capacity
// reaches the minimum (unsigned).
int SearchAccepts(uint32_t format, int usable, uint32_t capacity, uint32_t minCapacity,
                  uint32_t filter);

// Which kind text a format is listed with.
enum CarrierKindText { KINDTEXT_OTHER, KINDTEXT_PICTURE, KINDTEXT_SOUND };
CarrierKindText KindTextOf(uint32_t format);

// The drive type of a root ("C:/"); the values are those of platform/os.h.
typedef uint32_t (*DriveTypeFn)(const char* root);

// The drives the drive box lists after its first entry: "A:" to "Z:" in
// letter order, each whose type is removable, fixed, remote, CD-ROM or RAM
// disk.
std::vector<std::string> ListedDrives(DriveTypeFn driveType);

// The roots a search walks, each a drive's root with its slash ("C:/"): for
// a drive-box entry other than the first (allDisks false) the drive of the
// entry's first two characters alone; for the first entry every fixed drive,
// in letter order.
std::vector<std::string> SearchRoots(bool allDisks, const std::string& entry, DriveTypeFn driveType);

// ---- sound recorder -----------------------------------------------------------

// One recording format of the recorder's format box.
struct RecordFormat {
    const char* text;      // as the box shows it
    uint32_t flag;         // the system's wave-format capability flag
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint16_t bitsPerSample;
};

enum { RECORD_FORMAT_COUNT = 12, RECORD_FORMAT_DEFAULT = 11 };

// The formats in the box's order.
const RecordFormat* RecordFormats();
// The format whose flag this is; NULL when none.
const RecordFormat* RecordFormatOfFlag(uint32_t flag);

// block alignment = bits x channels / 8; bytes per second = rate x alignment.
uint32_t BlockAlignOf(const RecordFormat& format);
uint32_t BytesPerSecondOf(const RecordFormat& format);

// The length in bytes a recording must reach: bits per sample x minimum
// capacity + one second of sound. A length beyond what the progress bar
// can count (0x7FFFFFFF) is that limit.
uint32_t RequiredRecordLength(uint32_t bitsPerSample, uint32_t minCapacity, uint32_t bytesPerSecond);

// Seconds as the time display shows them: minutes ":" seconds, each with a
// leading zero below 10 ("01:05").
std::string ElapsedText(uint32_t seconds);

// ---- picture scanner ----------------------------------------------------------

// What the file header of a scanned picture is made from: the fields of the
// picture's BITMAPINFOHEADER.
struct DibInfo {
    int32_t width;
    int32_t height;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    uint32_t clrUsed;
};

// The layout of the BMP file: palette entries, the bits' size, the offset of
// the bits and the file size; ok 0 when the sizes do not fit 32 bits.
struct BmpLayout {
    uint32_t colours;
    uint32_t sizeImage;
    uint32_t offBits;
    uint32_t fileSize;
    int ok;
};

// colours = clrUsed, or 2^bitCount when clrUsed is 0 and bitCount is at
// most 8; an uncompressed picture's size = rows x ((bitCount x width + 31) /
// 32 x 4) (the rows of a top-down picture counted alike); offset = colours x
// 4 + 54; file size = size + colours x 4 + 54.
BmpLayout LayoutBmp(const DibInfo& info);

// The 14-byte file header: "BM", file size, two reserved words 0, offset.
void WriteBmpFileHeader(const BmpLayout& layout, uint8_t out[14]);

// The text of a source's condition code; "" for a code without one.
const char* TwainConditionText(uint16_t code);
