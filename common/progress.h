// Progress sinks: a caller's record whose function a long command calls with
// notifications; a non-zero answer to a position report stops the command.
#pragma once

#include <cstdint>

enum : uint32_t {
    PROGRESS_START = 100,     // value: size of the range (100: percent)
    PROGRESS_BEGINSTEP = 101, // value: the share of the current range a nested operation fills
    PROGRESS_SETPOS = 102,    // value: position; a non-zero answer stops the operation
    PROGRESS_ENDSTEP = 103,
    PROGRESS_CLOSE = 104,
};

typedef uint32_t (*ProgressFunction)(uint32_t code, uint32_t value, uint32_t user, uint32_t extra);

// The progress record (16 bytes), built by the caller and zero-filled first;
// it travels as a 32-bit value under key 20 of a command's parameters.
struct ProgressSink {
    ProgressFunction pfnSink;
    uint32_t dwTotal; // bytes of a pending transfer, written by the container code
    uint32_t dwUser;  // third argument of the function
    uint32_t dwExtra; // fourth argument of the function
};

// The smaller record of the main program's tray notifications (12 bytes).
struct TrayCallback {
    ProgressFunction pfnCallback;
    uint32_t dwUser;
    uint32_t dwExtra;
};

static_assert(sizeof(ProgressSink) == 16, "a progress record is 16 bytes in the 32-bit build");
static_assert(sizeof(TrayCallback) == 12, "a tray callback record is 12 bytes in the 32-bit build");

// 0 when the record or its function is NULL, else the function's answer to
// (code, value, user, extra).
uint32_t InvokeCallback(const ProgressSink* record, uint32_t code, uint32_t value);
uint32_t InvokeCallback(const TrayCallback* record, uint32_t code, uint32_t value);
