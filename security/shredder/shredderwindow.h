// ShredderUIObject: the shredder window. The user collects files and folders
// in a list (through the file picker, or by dragging them from Explorer onto
// the window; a caller may hand in a first list) and shreds them all with
// ShredderObject while Facekit's progress window shows how far it got and
// lets the user cancel. Win32 only.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/modulebase.h"
#include "common/protocol/shredder.h"
#include "common/textbuf.h"
#include "platform/dialog.h"

#include <commdlg.h>
#include <shellapi.h>

// The open-file dialog the window's file picker runs (the system's
// GetOpenFileNameA unless a test sets another; NULL restores it).
typedef BOOL(WINAPI* ShredderOpenFileFunction)(OPENFILENAMEA* request);
void SetShredderOpenFileFunction(ShredderOpenFileFunction function);

// The window (dialog 201 of the language library).
class CShredderDialog : public CBitmapDialog {
public:
    // library: the language library; block: the window's caption and icon
    // (the block's texts and handles stay the caller's); support, shredder:
    // the object's clients; helpModule: the module name of help requests.
    CShredderDialog(HMODULE library, const ClientBlock& block, CGroundworkClient& support,
                    CShredderClient& shredder, const CTextBuf& helpModule);
    ~CShredderDialog() override;

    // The listed items, in the internal form (a folder ends in '/').
    CTextBufArray m_items;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
    CTextBuf Text(UINT id) const;
    // The list box shows the items in native form; the shred button is
    // enabled while there is one.
    void FillList();
    void AddFiles();
    void DropFiles(HDROP drop);
    void Help();
    void Shred();
    // Every item in turn, each with its share of the progress window; the
    // first answer other than 0 (a cancel in the window between two items
    // included) ends the run and is returned.
    uint32_t ShredItems(CFacekitProgressClient& window, ProgressSink* sink);

    HMODULE m_hLibrary;
    ClientBlock m_block;
    CGroundworkClient& m_support;
    CShredderClient& m_shredder;
    CTextBuf m_helpModule;
    HICON m_hSmallIcon;
    bool m_bRunning; // a run is going on: the list and the window stay as they are
};

class CShredderUIObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    uint32_t Init();
    void Exit();
    uint32_t Show(const CParamList& params);

    CTextBuf m_caption; // message string 1, the caption of the block copy
    CGroundworkClient m_support;
    CShredderClient m_shredder;
};
