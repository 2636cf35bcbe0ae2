// CServiceApp: the main program's application object. It parses the command
// line, refuses a second instance, loads its language library, creates the
// service window and hands the module clients to the service core; the
// message loop runs until the service window is destroyed.
#pragma once

#include <cstdint>

#include "common/paramvalue.h"
#include "common/textbuf.h"
#include "platform/win32.h"
#include "shell/trayhost/hotkeybinder.h"
#include "shell/trayhost/servicecore.h"
#include "shell/trayhost/servicedlg.h"

// The switches of the command line (a parameter introduced by '/' or '-',
// compared without regard to case).
struct CServiceCommandLineInfo {
    int m_bBooting = 0;
    int m_bRebootWindows = 0;
    int m_bRegister = 0;
    int m_bFinishInstall = 0;

    // One parameter of the command line (without its '/' or '-' when flag).
    void ParseParam(const char* param, bool flag);
    // Splits a command line (program name excluded) into parameters: blanks
    // separate them, double quotes group.
    void ParseCommandLine(const char* commandLine);
};

// The single-instance mark: a 4-byte named shared mapping, 1 while a main
// program runs. Without the mapping it reads 0 and writes nothing.
class CSharedFlag {
public:
    explicit CSharedFlag(const char* name = "VerdanixService_IsActive");
    ~CSharedFlag();
    uint32_t Read() const;
    void Write(uint32_t value);

private:
    CSharedFlag(const CSharedFlag&) = delete;
    CSharedFlag& operator=(const CSharedFlag&) = delete;
    HANDLE m_hMapping;
    volatile uint32_t* m_pValue;
};

class CServiceApp {
public:
    explicit CServiceApp(const char* commandLine);
    ~CServiceApp();

    // The start-up sequence: TRUE to run the message loop, FALSE to end.
    BOOL InitInstance();
    // The message loop; ends when the service window is destroyed.
    int Run();
    int DetermineLanguage();
    // Removes the hook, hides the main tray icon and shuts the modules down.
    void Stop();

    // The hot-key table of the current mode.
    void BuildHotKeyTable(int debugMode);
    int IsDebugMode();

    // The folder the language library is loaded from (the program's own
    // unless set).
    CTextBuf m_resourceFolder;
    CServiceCommandLineInfo m_cmdInfo;

    CServiceCore m_core;
    CHotKeyBinder m_hotKeys;
    CSharedFlag m_flag;
    CServiceDlg* m_pDialog;
    CParamList m_hotKeyTable;
    HMODULE m_hLanguage;
    CTextBuf m_caption;

private:
    CServiceApp(const CServiceApp&) = delete;
    CServiceApp& operator=(const CServiceApp&) = delete;

    bool m_bComInitialised;
};

// The one application object of the process (the hot-key callbacks reach
// the window through it).
extern CServiceApp* g_pServiceApp;
