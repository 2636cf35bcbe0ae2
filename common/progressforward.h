// Progress of a long module command shown in Facekit's progress window: the
// owner of the window keeps a progress client, a forwarding list and a sink
// record whose function is OwnerProgress (or one of its own that calls
// ForwardProgressToFacekit the same way); it puts the record's address under
// key 20 of the command's parameters.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/paramvalue.h"
#include "common/progress.h"

// Keys of the forwarding list.
enum : uint16_t {
    PROGRESSFWDKEY_CLIENT = 100, // 32-bit: address of the owner's CFacekitProgressClient
    PROGRESSFWDKEY_TEXT = 300,   // text sent with PROGRESS_START
    PROGRESSFWDKEY_POSTEXT = 301,// text sent with every PROGRESS_SETPOS (absent: "")
};

// The sink function: turns the five notifications into the progress
// window's commands; extra = address of the forwarding list. Answers the
// position command's result for PROGRESS_SETPOS (40 after a Cancel), else 0;
// a list without a connected client forwards nothing and answers 0.
uint32_t ForwardProgressToFacekit(uint32_t code, uint32_t value, uint32_t user, uint32_t extra);

// Processes every waiting message of the thread (pre-translation of the
// module's message hooks first, a quit message posted again), then runs
// the idle processing with counts 0 and 1.
void PumpMessages();

// The owner's sink function: forwards, and after PROGRESS_SETPOS lets the
// waiting messages run so that the window's Cancel button and painting work.
uint32_t OwnerProgress(uint32_t code, uint32_t value, uint32_t user, uint32_t extra);

// The three pieces an owner keeps, set up together: Setup creates the
// client with the caller's block and the close-box option (0 when it cannot
// be created: the list then has no client and nothing is shown), fills the
// list and the record.
class CFacekitProgressSink {
public:
    CFacekitProgressSink();

    int Setup(ClientBlock* block, uint8_t closeBox, const char* text);
    // The status text of the next PROGRESS_START.
    void SetText(const char* text);
    void Release();

    ProgressSink* Record() { return &m_record; }
    CFacekitProgressClient& Client() { return m_client; }

private:
    CFacekitProgressSink(const CFacekitProgressSink&) = delete;
    CFacekitProgressSink& operator=(const CFacekitProgressSink&) = delete;

    CFacekitProgressClient m_client;
    CParamList m_list;
    ProgressSink m_record;
};
