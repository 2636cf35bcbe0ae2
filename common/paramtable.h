// Structured lists: a table whose rows are lists (CParamTable), the base of
// row classes with display operations (CParamTableRow), and the description
// of one list-view column (CParamRecord). All three are ordinary lists: they
// travel and are stored in the binary form like any other list; only their
// keys and virtual operations are fixed here.
#pragma once

#include <cstdint>

#include "common/paramvalue.h"
#include "common/textbuf.h"

// Keys of a table.
enum : uint16_t {
    PARAMTABLE_KEY_TYPENAME = 1,  // text: the table's type name ("ID" in the base)
    PARAMTABLE_KEY_MODIFIED = 10, // byte: 1 after AddRow
    PARAMTABLE_KEY_OWNERVALUE = 50, // 32-bit: the owner's
    PARAMTABLE_KEY_OWNERBYTE = 51,  // byte: the owner's
    PARAMTABLE_KEY_UNIQUE = 70,   // byte: 1 = row titles are made unique (absent in the base)
    PARAMTABLE_KEY_ROWS = 100,    // list of lists: the rows
};

// Key of a row's title (the text AddRow makes unique).
enum : uint16_t { PARAMTABLE_ROWKEY_TITLE = 1 };

// Keys of a column description.
enum : uint16_t {
    PARAMRECORD_KEY_TITLE = 0,    // text
    PARAMRECORD_KEY_SUBITEM = 1,  // 16-bit: column data index
    PARAMRECORD_KEY_VISIBLE = 2,  // byte: 0 = the column is not inserted
    PARAMRECORD_KEY_WIDTH = 10,   // 16-bit: pixels
    PARAMRECORD_KEY_FORMAT = 11,  // 32-bit (41): the list view's alignment flags
    PARAMRECORD_KEY_VALUE = 20,   // 32-bit: the owner's
};

// Virtual operations added after CParamList's: none; Init, OnChange and
// Sort are overridden.
class CParamTable : public CParamList {
public:
    // An initialised table (see Init).
    CParamTable();
    CParamTable(const CParamTable& src);
    CParamTable& operator=(const CParamTable& src);
    CParamTable& operator=(const CParamValue& src);

    // Empties the list, then keys 1 "ID", 10 = 0, 100 = no rows, 50 = 0,
    // 51 = 0, in this order.
    void Init() override;
    void OnChange() override;
    // Sorts the rows with the rows' compare function.
    void Sort() override;

    // view becomes a borrowing view of the rows; the caller drops it before
    // the table replaces its key 100.
    void GetRows(CParamList& view) const;
    int GetRowCount() const;
    // Makes the row's title unique when key 70 holds 1 (each clash appends
    // " (2)" and is tested again against the titles present before), sets
    // the modified flag and appends a copy of the row. Returns its index, -1
    // when memory runs out.
    int AddRow(CParamList& row);
    void SetModified(uint8_t modified);
    // The compare function of the rows' array, used by Sort.
    void SetCompare(CParamValueArray::CompareFn compare);
    // out is emptied, then gets every row's text under key ("" when absent),
    // in row order. Returns the count.
    int GetColumnTexts(CTextBufArray& out, uint16_t key) const;
    // 1 when the table is a list, holds a list under key 100, and every row
    // is a list; else 0.
    int IsValid() const;

protected:
    // The rows' array, created when the table has no rows list.
    CParamValueArray* RowArray();
};

// The base of row classes. Virtual operations added after Sort, in slot
// order: GetTitle, GetIcon, GetColumnText. OnChange is overridden.
class CParamTableRow : public CParamList {
public:
    CParamTableRow() = default;
    CParamTableRow(const CParamTableRow& src) = default;
    CParamTableRow& operator=(const CParamTableRow& src) = default;

    void OnChange() override;
    // out = the row's title ("" here).
    virtual CTextBuf& GetTitle(CTextBuf& out) const;
    // The row's icon (0 here).
    virtual int GetIcon() const;
    // out = the text of the given column data index ("" here).
    virtual CTextBuf& GetColumnText(CTextBuf& out, int column) const;
};

// The description of one list-view column.
class CParamRecord : public CParamList {
public:
    // An initialised record (see Init).
    CParamRecord();
    CParamRecord(const CParamRecord& src) = default;
    CParamRecord& operator=(const CParamRecord& src) = default;

    // Title "", sub-item 0, visible 1, width 100, format 0, value 0.
    void Init() override;
    // Empties the list and stores all six; a format of -1 is stored as 0.
    void SetFields(const char* title, uint16_t subItem, uint16_t width, uint8_t visible,
                   int32_t format, int32_t value);

    CTextBuf GetTitle() const { return GetString(PARAMRECORD_KEY_TITLE); }
    uint16_t GetSubItem() const { return GetShort(PARAMRECORD_KEY_SUBITEM); }
    uint8_t IsVisible() const { return GetByte(PARAMRECORD_KEY_VISIBLE); }
    uint16_t GetWidth() const { return GetShort(PARAMRECORD_KEY_WIDTH); }
    uint32_t GetFormat() const { return GetDword(PARAMRECORD_KEY_FORMAT); }
    int32_t GetValue() const { return GetInt(PARAMRECORD_KEY_VALUE); }
};

static_assert(sizeof(CParamTable) == sizeof(CParamList), "a table is a plain list");
static_assert(sizeof(CParamTableRow) == sizeof(CParamList), "a row is a plain list");
static_assert(sizeof(CParamRecord) == sizeof(CParamList), "a column description is a plain list");
