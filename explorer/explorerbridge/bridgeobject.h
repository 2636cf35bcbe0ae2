// ExplorerbridgeObject: the work behind the Explorer extension. Given the
// shell selection list (common/protocol/explorerbridge.h) it classifies the
// selection, builds the suite's submenu into Explorer's context menu, runs
// the action of the chosen entry (the container manager in one of its start
// modes, the shredder window, the backup program "packlift.exe" of the
// module's folder) and adds the hash page to Explorer's property sheet.
// It runs on Explorer's thread. Win32 only.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/modulebase.h"
#include "common/protocol/explorerbridge.h"
#include "explorer/explorerbridge/hashpage.h"

extern const char kBackupProgramName[]; // "packlift.exe"

// Keys of a menu entry (one list per item of the last built submenu).
enum : uint16_t {
    SHELLENTRYKEY_ID = 1,     // 40 32-bit: command identifier (absent for a separator)
    SHELLENTRYKEY_ACTION = 2, // 40 32-bit: the ShellAction
    SHELLENTRYKEY_FLAGS = 3,  // 40 32-bit: 0 a text item, MF_SEPARATOR a separator
    SHELLENTRYKEY_TEXT = 4,   // 110 text
};

class CExplorerbridgeObject : public CModuleObjectBase {
public:
    CExplorerbridgeObject();
    ~CExplorerbridgeObject() override;

    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

    // The SelectionKind of the paths (internal form).
    static uint32_t ClassifySelection(const CTextBufArray& paths);
    // The backup program's command line for the path (internal form): the
    // program path and the path in Windows form, each in quotation marks.
    static CTextBuf BackupCommandLine(const CTextBuf& program, const CTextBuf& path);

    // The entries of the last built submenu (for the tests).
    const CParamList& Entries() const { return m_entries; }

private:
    uint32_t Init();
    void Exit();
    uint32_t BuildMenu(CParamList& selection);
    uint32_t Invoke(CParamList& selection);
    uint32_t AddPages(CParamList& selection);
    void RunShellAction(uint32_t action, const CTextBufArray& paths);
    void RunBackup(const CTextBufArray& paths);

    CTextBuf String(unsigned id) const;
    void AddEntry(HMENU submenu, uint32_t* nextId, uint32_t action, unsigned textId);
    // Takes every item titled like the submenu (and the separator above it)
    // out of menu; only the object's own submenu is destroyed.
    void RemoveOldSubmenus(HMENU menu, const CTextBuf& title);
    // The previous submenu goes when nothing else holds it.
    void DropSubmenu();

    CParamList m_entries;
    HMENU m_hSubmenu;
    bool m_bSubmenuInMenu; // inserted into Explorer's menu, which destroys it with itself
    HBITMAP m_hBitmap;
    CTextBuf m_caption;
    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
    CCarrierClient m_carrier;
    CHashClient m_hash;
    CVerdanixFilePropertyPage m_page;
};
