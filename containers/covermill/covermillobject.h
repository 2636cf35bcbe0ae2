// CovermillObject: the carrier maker. Callers that need a carrier for their
// data run the wizard with the minimum capacity in bytes and get back the
// path of one usable carrier file, or nothing when the user cancels. Four
// ways lead to a file: a search of the local disks for files that can serve
// as carriers, a new sound from the recorder, a new picture from the
// scanner, or an existing file picked in the open dialog; a second command
// shows only that open dialog. Win32 only.
#pragma once

#include <cstdint>

#include "common/carrierstream.h"
#include "common/clients.h"
#include "common/extpropsheet.h"
#include "common/filetools.h"
#include "common/modulebase.h"
#include "common/reportlist.h"
#include "common/textbuf.h"
#include "common/wizardpage.h"
#include "containers/covermill/covermillrules.h"

class CCovermillPropertySheet;

// The open dialog for carriers, owned by the block's window and titled with
// its caption, starting in folder when that exists. 0 when a file was
// chosen (out = the file in internal form when it exists, else ""); 1 when
// the dialog was cancelled (out "").
uint32_t AskForCarrierFile(HMODULE resources, const ClientBlock& block, const char* folder, CTextBuf& out);

// What every page of the wizard shares: the wizard page's buttons and
// handlers (wizardpage.h), the sheet, and Finish marking the wizard done.
class CCovermillPage : public CWizardPage {
public:
    CCovermillPage(HMODULE resources, UINT templateId, CCovermillPropertySheet* sheet, DWORD buttons);

protected:
    LONG_PTR OnWizardFinish() override;
    CTextBuf String(UINT id) const;

    CCovermillPropertySheet* m_pWizard;
};

class CCovermillMainPage : public CCovermillPage {
public:
    CCovermillMainPage(HMODULE resources, CCovermillPropertySheet* sheet);
    int m_nWay; // 0 search, 1 create, 2 existing file

protected:
    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    LONG_PTR OnWizardNext() override;

private:
    void UseExistingFile();
};

class CCovermillCreateMainPage : public CCovermillPage {
public:
    CCovermillCreateMainPage(HMODULE resources, CCovermillPropertySheet* sheet);
    int m_nWay; // 0 scan, 1 record

protected:
    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    LONG_PTR OnWizardNext() override;
    LONG_PTR OnWizardBack() override;
};

// The scan page and the record page: Next runs the scanner or the recorder.
class CCovermillMakePage : public CCovermillPage {
public:
    CCovermillMakePage(HMODULE resources, UINT templateId, CCovermillPropertySheet* sheet, bool scan);

protected:
    LONG_PTR OnWizardNext() override;
    LONG_PTR OnWizardBack() override;

private:
    bool m_bScan;
};
typedef CCovermillMakePage CCovermillScanPage;
typedef CCovermillMakePage CCovermillRecordPage;

class CCovermillSearchMainPage : public CCovermillPage {
public:
    CCovermillSearchMainPage(HMODULE resources, CCovermillPropertySheet* sheet);

    int m_bRunning;
    int m_bStop;
    CTextBuf m_strSelected;
    CParamList m_walkParams; // 60 this page, 201 minimum capacity, 202 kind filter

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    void OnReset() override;
    void OnDestroy() override;
    LONG_PTR OnWizardNext() override;
    LONG_PTR OnWizardBack() override;

private:
    void Search();
    static int OnFile(const char* root, const char* relativeFolder, const char* name, int kind, int context,
                      int userData);
    int TakeFile(const CTextBuf& path, const char* name, const CTextBuf& folder);

    CReportListCtrl m_list;
};

// The three last pages: the carrier's path, Back and Finish.
class CCovermillResultPage : public CCovermillPage {
public:
    CCovermillResultPage(HMODULE resources, UINT templateId, CCovermillPropertySheet* sheet, UINT backTo);

protected:
    BOOL OnSetActive() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    LONG_PTR OnWizardBack() override;

private:
    UINT m_nBackTo;
};
typedef CCovermillResultPage CCovermillSearchFinishPage;
typedef CCovermillResultPage CCovermillScanResultPage;
typedef CCovermillResultPage CCovermillRecordResultPage;

class CCovermillPropertySheet : public CExtPropertySheet {
public:
    typedef int (*WalkFn)(const CTextBuf& root, const CTextBuf& subfolder, WalkFolderCallback callback,
                          int context, int userData, int flags);

    // The recorder and the scanner are the module's own unless other
    // classes are named (tests name recording stand-ins).
    CCovermillPropertySheet(HMODULE resources, const ClientBlock& callerBlock,
                            const CLSID& recorder = CLSID_SoundRecorderObject,
                            const IID& recorderIid = IID_ISoundRecorderObject,
                            const CLSID& scanner = CLSID_GraphicScannerObject,
                            const IID& scannerIid = IID_IGraphicScannerObject);
    ~CCovermillPropertySheet() override;

    // Runs the wizard: 0 with out = the carrier; 40 cancelled (out ""); 10
    // when a client of the sheet cannot be created (nothing shown).
    uint32_t Run(uint32_t minCapacity, const char* initialFolder, CTextBuf& out);

    // F1 and the Help buttons: the wizard's help topic.
    void WinHelp(DWORD_PTR data, UINT command) override;

    // The sheet ends as with Finish.
    void FinishNow();
    // A message box of the support object, owned by the sheet.
    void Message(UINT stringId);
    CTextBuf String(UINT id) const;
    // 1 when the file is a usable carrier of at least the minimum capacity;
    // otherwise shows why (string 5 or 6) and answers 0.
    int CheckCarrier(const CTextBuf& path);

    HMODULE m_hResources;
    ClientBlock m_sheetBlock;
    CTextBuf m_strTitle;
    uint32_t m_nMinCapacity;
    CTextBuf m_strInitialFolder;
    CTextBuf m_strResult;
    bool m_bFinished;
    CVerdanixConfigClient m_config;
    CGroundworkClient m_support;
    CCarrierStream m_carrier;
    CModuleClient m_recorder;
    CModuleClient m_scanner;
    // The folder walk and the drive types of the search (the common ones).
    WalkFn m_pfnWalk;
    DriveTypeFn m_pfnDriveType;

    CCovermillMainPage m_main;
    CCovermillSearchMainPage m_search;
    CCovermillSearchFinishPage m_searchFinish;
    CCovermillCreateMainPage m_create;
    CCovermillScanPage m_scan;
    CCovermillScanResultPage m_scanResult;
    CCovermillRecordPage m_record;
    CCovermillRecordResultPage m_recordResult;

protected:
    bool OnSheetCreated() override;
};

class CCovermillObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

    CFacekitClient m_facekit;

private:
    uint32_t Init();
    uint32_t Run(CParamList* params);
    uint32_t OpenDialog(CParamList* params);
};
