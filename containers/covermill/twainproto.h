// The parts of the TWAIN interface the picture scanner uses: the source
// manager's entry point, the records it exchanges (2-byte packing, as the
// source manager lays them out) and the numbers of the operations. Win32
// only.
#pragma once

#include <cstdint>

#include "platform/win32.h"

#pragma pack(push, 2)

// Declares the records and numbers with which an application talks to the TWAIN source manager
// through one entry point of type DsmEntryFn. A call names its operation by group, data and
// message, passes the matching record as payload and gets a TW_RC code back. The field order, the
// widths and the packing are a binary contract, so none of them may change.
struct TwVersion {
    uint16_t MajorNum;
    uint16_t MinorNum;
    uint16_t Language;
    uint16_t Country;
    char Info[34];
};

struct TwIdentity {
    uint32_t Id;
    TwVersion Version;
    uint16_t ProtocolMajor;
    uint16_t ProtocolMinor;
    uint32_t SupportedGroups;
    char Manufacturer[34];
    char ProductFamily[34];
    char ProductName[34];
};

struct TwUserInterface {
    uint16_t ShowUI;
    uint16_t ModalUI;
    HWND hParent;
};

struct TwEvent {
    void* pEvent;
    uint16_t TWMessage;
};

struct TwCapability {
    uint16_t Cap;
    uint16_t ConType;
    HANDLE hContainer;
};

struct TwOneValue {
    // Only the 2-byte packing puts Item at offset 2; default alignment would move it to 4.
    uint16_t ItemType;
    uint32_t Item;
};

struct TwPendingXfers {
    uint16_t Count;
    uint32_t Reserved;
};

struct TwStatus {
    uint16_t ConditionCode;
    uint16_t Reserved;
};

// A fixed-point number, Whole + Frac / 65536: 300.5 is Whole 300 and Frac 32768.
struct TwFix32 {
    int16_t Whole;
    uint16_t Frac;
};

struct TwImageInfo {
    TwFix32 XResolution;
    TwFix32 YResolution;
    int32_t ImageWidth;
    int32_t ImageLength;
    int16_t SamplesPerPixel;
    int16_t BitsPerSample[8];
    int16_t BitsPerPixel;
    uint16_t Planar;
    int16_t PixelType;
    uint16_t Compression;
};

#pragma pack(pop)

// 4 + 42 + 2 + 2 + 4 + 3 * 34 = 156. Without the packing, SupportedGroups would move from offset
// 50 to 52, and this check would fail.
static_assert(sizeof(TwIdentity) == 156, "a TWAIN identity is 156 bytes");

typedef uint16_t(WINAPI* DsmEntryFn)(TwIdentity* origin, TwIdentity* destination, uint32_t group,
                                      uint16_t data, uint16_t message, void* payload);

// Bits, so that SupportedGroups can hold both: 1 | 2 = 3.
enum : uint32_t { TW_DG_CONTROL = 1, TW_DG_IMAGE = 2 };

enum : uint16_t {
    TW_DAT_CAPABILITY = 1,
    TW_DAT_EVENT = 2,
    TW_DAT_IDENTITY = 3,
    TW_DAT_PARENT = 4,
    TW_DAT_PENDINGXFERS = 5,
    TW_DAT_STATUS = 8,
    TW_DAT_USERINTERFACE = 9,
    TW_DAT_IMAGEINFO = 0x0101,
    TW_DAT_IMAGENATIVEXFER = 0x0104,
};

enum : uint16_t {
    TW_MSG_NULL = 0,
    TW_MSG_GET = 1,
    TW_MSG_SET = 6,
    TW_MSG_XFERREADY = 0x0101,
    TW_MSG_CLOSEDSREQ = 0x0102,
    TW_MSG_OPENDSM = 0x0301,
    TW_MSG_CLOSEDSM = 0x0302,
    TW_MSG_OPENDS = 0x0401,
    TW_MSG_CLOSEDS = 0x0402,
    TW_MSG_USERSELECT = 0x0403,
    TW_MSG_DISABLEDS = 0x0501,
    TW_MSG_ENABLEDS = 0x0502,
    TW_MSG_PROCESSEVENT = 0x0601,
    TW_MSG_ENDXFER = 0x0701,
};

enum : uint16_t {
    TW_RC_SUCCESS = 0,
    TW_RC_FAILURE = 1,
    TW_RC_CHECKSTATUS = 2,
    TW_RC_CANCEL = 3,
    TW_RC_DSEVENT = 4,
    TW_RC_NOTDSEVENT = 5,
    TW_RC_XFERDONE = 6,
};

enum : uint16_t { TW_CAP_XFERCOUNT = 1, TW_ON_ONEVALUE = 5, TW_TY_INT16 = 1 };
