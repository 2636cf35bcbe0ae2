// TracewipeObject: the trace eraser's class. It shows the trace eraser
// window (CTracewipeDialog), in which the user ticks the kinds of traces and
// starts the run of the engine (traceeraser.h) with Facekit's progress
// window; the main program starts it from its menu, asks whether a run is
// going on and runs it silently when Windows ends. Win32 only.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/modulebase.h"
#include "common/progressforward.h"
#include "common/protocol/tracewipe.h"
#include "common/textbuf.h"
#include "platform/dialog.h"
#include "privacy/tracewipe/traceeraser.h"

// The window (dialog 201 of the language library).
class CTracewipeDialog : public CBitmapDialog {
public:
    CTracewipeDialog(HMODULE library, CTraceEraser& engine, CVerdanixConfigClient& config);

    // Runs the window modally with the module's block (copied; the window
    // becomes its owner). silent: the run starts at once and the window
    // closes after it.
    INT_PTR Show(const ClientBlock& block, bool silent, const CTextBuf& helpModule);

    // The trace run of the run button and of a silent start: 51 while one
    // is going on; 0 when the user declined; else the engine's answer.
    uint32_t TraceRun();

    bool IsOpen() const { return GetHandle() != nullptr; }
    bool IsBusy() const { return m_bBusy; }
    // Closes the progress window and the window (the module's exit).
    void Close();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    void OnDestroy() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
    CTextBuf Text(UINT id) const;
    void LoadChecks();
    // The check boxes into the values, and the eight switches written.
    void TakeChecks();
    void SaveSwitches();
    void FillDescription();
    void AskBeforeTicking(int id, UINT question);
    void Help();

    HMODULE m_hLibrary;
    CTraceEraser& m_engine;
    CVerdanixConfigClient& m_config;
    ClientBlock m_block;
    CGroundworkClient m_support;
    CFacekitProgressSink m_progress;
    CTextBuf m_helpModule;
    int32_t m_checks[TRACE_SWITCHCOUNT];
    bool m_bSilent;
    bool m_bProgressOpen;
    bool m_bBusy;
};

class CTracewipeObject : public CModuleObjectBase {
public:
    CTracewipeObject();
    ~CTracewipeObject() override;

    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    uint32_t Init();
    void Exit();
    uint32_t Run(bool silent);
    uint32_t Configure();

    CTraceEraser m_engine;
    CVerdanixConfigClient m_config;
    CTracewipeDialog* m_pDialog;
    CTextBuf m_caption;
    CTextBuf m_helpModule;
};
