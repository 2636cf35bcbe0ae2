// What the test tree's stand-in libraries share: the record of the calls
// they took, emptied together with the answer the test sets, read through
// two undecorated exports (StandInRecord, StandInReset), and the copying of
// texts into the record's fixed fields. Win32 only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/win32.h"

// A text into a fixed field of a record: "(null)" for NULL, cut to fit.
inline void CopyStandInText(char* target, size_t size, const char* text)
{
    std::strncpy(target, text ? text : "(null)", size - 1);
    target[size - 1] = 0;
}

// The stand-in's record g_record (of type Record) and its answer g_answer,
// with the two exports: StandInRecord gives the record, StandInReset(answer)
// empties it and sets the answer.
#define VX_STANDIN_RECORD(Record)                                                               \
    namespace {                                                                                 \
    Record g_record;                                                                            \
    ULONG g_answer = 0;                                                                         \
    }                                                                                           \
    extern "C" __declspec(dllexport) Record* StandInRecord() { return &g_record; }              \
    extern "C" __declspec(dllexport) void StandInReset(uint32_t answer)                         \
    {                                                                                           \
        std::memset(&g_record, 0, sizeof g_record);                                             \
        g_answer = answer;                                                                      \
    }
