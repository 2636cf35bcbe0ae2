// Structured lists (see paramtable.h).
#include "common/paramtable.h"

#include <cstring>

namespace {

const char kTableTypeName[] = "ID";
const char kUniqueSuffix[] = " (2)";

// The text under key of a row item ("" when absent or not a text).
CTextBuf RowText(const CParamValue& row, uint16_t key)
{
    const CParamValueArray* items = row.GetArray();
    if (!items)
        return CTextBuf("");
    const int i = items->FindKey(key);
    if (i < 0 || items->m_pItems[i].GetType() != PARAM_TEXT)
        return CTextBuf("");
    return CTextBuf(items->m_pItems[i].GetText());
}

} // namespace

// ---- CParamTable ---------------------------------------------------------------

CParamTable::CParamTable() { CParamTable::Init(); }

CParamTable::CParamTable(const CParamTable& src) : CParamList(src) {}

CParamTable& CParamTable::operator=(const CParamTable& src)
{
    AssignFrom(src);
    return *this;
}

CParamTable& CParamTable::operator=(const CParamValue& src)
{
    AssignFrom(src);
    return *this;
}

void CParamTable::Init()
{
    CParamList::Init();
    SetString(PARAMTABLE_KEY_TYPENAME, kTableTypeName);
    SetByte(PARAMTABLE_KEY_MODIFIED, 0);
    CParamList rows;
    SetValue(PARAMTABLE_KEY_ROWS, rows);
    SetInt(PARAMTABLE_KEY_OWNERVALUE, 0);
    SetByte(PARAMTABLE_KEY_OWNERBYTE, 0);
}

void CParamTable::OnChange() {}

void CParamTable::Sort()
{
    if (CParamValueArray* rows = RowArray())
        rows->Sort();
}

CParamValueArray* CParamTable::RowArray()
{
    CParamValue* rows = FindItem(PARAMTABLE_KEY_ROWS);
    if (!rows || rows->GetType() != PARAM_LIST) {
        CParamList empty;
        SetValue(PARAMTABLE_KEY_ROWS, empty);
        rows = FindItem(PARAMTABLE_KEY_ROWS);
    }
    return rows ? rows->GetArray() : nullptr;
}

void CParamTable::GetRows(CParamList& view) const
{
    const CParamValue* rows = FindItem(PARAMTABLE_KEY_ROWS);
    if (rows && rows->GetType() == PARAM_LIST && rows->GetArray())
        view.BorrowItems(*rows);
    else
        view.RemoveAll();
}

int CParamTable::GetRowCount() const
{
    const CParamValue* rows = FindItem(PARAMTABLE_KEY_ROWS);
    const CParamValueArray* items = rows ? rows->GetArray() : nullptr;
    return items ? items->m_nCount : 0;
}

int CParamTable::AddRow(CParamList& row)
{
    CParamValueArray* rows = RowArray();
    if (!rows)
        return -1;
    if (GetByte(PARAMTABLE_KEY_UNIQUE, 0) == 1) {
        // The titles present before the row comes in; each clash appends the
        // suffix once more and is tested against the same titles.
        CTextBufArray titles;
        for (int i = 0; i < rows->m_nCount; ++i)
            titles.Add(RowText(rows->m_pItems[i], PARAMTABLE_ROWKEY_TITLE));
        CTextBuf title = row.GetString(PARAMTABLE_ROWKEY_TITLE);
        bool changed = false;
        for (bool clash = true; clash;) {
            clash = false;
            for (int i = 0; i < titles.GetCount(); ++i) {
                if (titles.ElementAt(i)->IsEqual(title.GetText())) {
                    clash = true;
                    break;
                }
            }
            if (clash) {
                title += kUniqueSuffix;
                changed = true;
            }
        }
        if (changed)
            row.SetString(PARAMTABLE_ROWKEY_TITLE, title.GetText());
    }
    SetModified(1);
    return rows->Add(row, 0);
}

void CParamTable::SetModified(uint8_t modified) { SetByte(PARAMTABLE_KEY_MODIFIED, modified); }

void CParamTable::SetCompare(CParamValueArray::CompareFn compare)
{
    if (CParamValueArray* rows = RowArray())
        rows->m_pfnCompare = compare;
}

int CParamTable::GetColumnTexts(CTextBufArray& out, uint16_t key) const
{
    out.RemoveAll();
    const CParamValue* rows = FindItem(PARAMTABLE_KEY_ROWS);
    const CParamValueArray* items = rows ? rows->GetArray() : nullptr;
    if (!items)
        return 0;
    for (int i = 0; i < items->m_nCount; ++i)
        out.Add(RowText(items->m_pItems[i], key));
    return out.GetCount();
}

int CParamTable::IsValid() const
{
    if (GetType() != PARAM_LIST || !GetArray())
        return 0;
    const CParamValue* rows = FindItem(PARAMTABLE_KEY_ROWS);
    if (!rows || rows->GetType() != PARAM_LIST || !rows->GetArray())
        return 0;
    const CParamValueArray* items = rows->GetArray();
    for (int i = 0; i < items->m_nCount; ++i) {
        if (items->m_pItems[i].GetType() != PARAM_LIST)
            return 0;
    }
    return 1;
}

// ---- CParamTableRow ------------------------------------------------------------

void CParamTableRow::OnChange() {}

CTextBuf& CParamTableRow::GetTitle(CTextBuf& out) const
{
    out = "";
    return out;
}

int CParamTableRow::GetIcon() const { return 0; }

CTextBuf& CParamTableRow::GetColumnText(CTextBuf& out, int) const
{
    out = "";
    return out;
}

// ---- CParamRecord --------------------------------------------------------------

CParamRecord::CParamRecord() { CParamRecord::Init(); }

void CParamRecord::Init() { SetFields("", 0, 100, 1, 0, 0); }

void CParamRecord::SetFields(const char* title, uint16_t subItem, uint16_t width, uint8_t visible,
                             int32_t format, int32_t value)
{
    CParamList::Init();
    SetString(PARAMRECORD_KEY_TITLE, title);
    CParamValue number;
    number.SetShort(subItem);
    SetValue(PARAMRECORD_KEY_SUBITEM, number);
    SetByte(PARAMRECORD_KEY_VISIBLE, visible);
    number.SetShort(width);
    SetValue(PARAMRECORD_KEY_WIDTH, number);
    SetDword(PARAMRECORD_KEY_FORMAT, format == -1 ? 0u : static_cast<uint32_t>(format));
    SetInt(PARAMRECORD_KEY_VALUE, value, 0);
}
