// The diagnostics program's one dialog: the explanation, the report window,
// the status line, and the buttons that run the report, save it and end the
// program. Win32 only.
#pragma once

#include "diagnostics/checkup/report.h"
#include "platform/dialog.h"
#include "platform/win32.h"

class CDiagnosticsDlg : public CDialogWindow {
public:
    CDiagnosticsDlg();
    ~CDiagnosticsDlg() override;

    // The report sink's function: kind 0 sets the status line, kind 1
    // appends a line to the log (user: the dialog); 0.
    static uint32_t ReportToDialog(uint32_t kind, uint32_t text, uint32_t user, uint32_t extra);
    void SetStatus(const char* text);
    void AppendLogLine(const char* text);
    void ClearLog();

    void OnStartDiagnostics();
    void OnSaveLog();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;

private:
    // Members from the controls, and back.
    void UpdateFromControls();
    void UpdateControls();
    // The chosen file name into out; false when cancelled or empty.
    bool AskSaveLogFileName(CString& out);

    CString m_log;
    CString m_status;
    HICON m_hIcon;
    HICON m_hSmallIcon;
    bool m_bRunning; // a run is writing the log
};
