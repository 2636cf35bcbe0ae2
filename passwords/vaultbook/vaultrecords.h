// The records every part of the password manager exchanges: VaultDatabase
// (the whole list of entries, a parameter table) and VaultEntry (one entry,
// a table row), with the operations on entries: column texts, the URL made
// from an entry's template, the entry order, and the database validator.
// Keys and codes are in common/protocol/vaultbook.h.
#pragma once

#include <cstdint>

#include "common/paramtable.h"
#include "common/protocol/vaultbook.h"
#include "common/textbuf.h"

// "PasswordDatabase": the marker under key 1.
extern const char kVaultDatabaseMarker[];

class VaultDatabase : public CParamTable {
public:
    // An initialised, empty database.
    VaultDatabase();
    VaultDatabase(const VaultDatabase& src) = default;
    VaultDatabase& operator=(const VaultDatabase& src);
    VaultDatabase& operator=(const CParamValue& src);

    // The table's initialisation, then key 1 = the marker, key 70 = 1.
    void Init() override;
    // Sorts the entries in place by the entry order.
    void Sort() override;
};

class VaultEntry : public CParamTableRow {
public:
    // A new entry: type 0, empty title, notes and password.
    VaultEntry();
    // A new entry with this title and password.
    VaultEntry(const char* title, const char* password);
    VaultEntry(const VaultEntry& src) = default;
    VaultEntry& operator=(const VaultEntry& src) = default;
    VaultEntry& operator=(const CParamValue& src);

    void Init() override;
    void OnChange() override;
    // The title (key 1).
    CTextBuf& GetTitle(CTextBuf& out) const override;
    // Always 0: entries have no icon of their own.
    int GetIcon() const override;
    // 1: the password; 2: the notes with every CR and LF as a blank; any
    // other index "".
    CTextBuf& GetColumnText(CTextBuf& out, int column) const override;
};

// Entry operations on any entry list (an item of a database's key 100 too).
CTextBuf VaultEntryText(const CParamValue& entry, uint16_t key); // "" when absent
CTextBuf VaultEntryPassword(const CParamValue& entry);
uint8_t VaultEntryTypeOf(const CParamValue& entry);              // 0 when absent
// Entries need no check of their own: always 1.
int ValidateVaultEntry(const CParamValue& entry);
// The address or command line of the entry: its template with every
// "*USERNAME*" replaced by the user name, then every "*PIN*" and then every
// "*PASSWORD*" by the password; each pass runs once over the whole text and
// never searches its own insertions.
CTextBuf VaultEntryUrl(const CParamValue& entry);
// The address handed to the browser: the same passes, but the user name and
// the password go in percent-encoded (EscapeUrlComponent), so that their
// characters cannot change the address around them, nor be taken for a
// placeholder by a later pass.
CTextBuf VaultEntryBrowserUrl(const CParamValue& entry);
// The browser's address as the user is shown it before it is opened: the
// password's places read "********" (nothing when the password is empty).
CTextBuf VaultEntryDisplayUrl(const CParamValue& entry);
// Every byte of text but the letters, digits and "-._~" as "%XX" (upper-case
// hex digits), as a part of a URL is written.
CTextBuf EscapeUrlComponent(const char* text);
// The entry order (negative: a first): titles without regard to case, then
// the larger type first, then the notes without regard to case, then the
// lists as whole values.
int CompareVaultEntries(const CParamValue* a, const CParamValue* b);

// 1 when value is a VaultDatabase: a list holding a list of lists under key
// 100 and exactly "PasswordDatabase" under key 1; else 0.
int IsValidVaultDatabase(const CParamValue& value);
