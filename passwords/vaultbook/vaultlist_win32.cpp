#include "passwords/vaultbook/vaultlist.h"

#include <vector>

namespace {

const char kNoColumnsTitle[] = "?";
const int kNoColumnsWidth = 300;
const int kImageSize = 16;
const int kImageGrowBy = 10;

// The column description's values; absent keys read as a new record's.
struct ColumnInfo {
    CTextBuf title;
    int subItem;
    int visible;
    int width;
    int format;
};

ColumnInfo ReadColumn(const CParamValue& description)
{
    CParamList view;
    view.BorrowItems(description);
    ColumnInfo c;
    c.title = view.GetString(PARAMRECORD_KEY_TITLE);
    c.subItem = view.GetShort(PARAMRECORD_KEY_SUBITEM, 0);
    c.visible = view.GetByte(PARAMRECORD_KEY_VISIBLE, 1) != 0;
    c.width = view.GetShort(PARAMRECORD_KEY_WIDTH, 100);
    c.format = static_cast<int>(view.GetDword(PARAMRECORD_KEY_FORMAT, 0));
    return c;
}

// The shown columns of the description list, in list order (the list
// view's column n is the n-th of them).
std::vector<ColumnInfo> ShownColumns(const CParamList& columns)
{
    std::vector<ColumnInfo> shown;
    const int count = columns.GetCount();
    for (int i = 0; i < count; ++i) {
        const CParamValue* description = columns.GetAt(i);
        if (description->GetType() != PARAM_LIST)
            continue;
        ColumnInfo c = ReadColumn(*description);
        if (c.visible)
            shown.push_back(c);
    }
    return shown;
}

CTextBuf TitleOf(const CParamValue& entry) { return VaultEntryText(entry, VAULTENTRYKEY_TITLE); }

// An entry's copy, as the entry class (the edit callback's working copy).
VaultEntry EntryCopy(const CParamValue& entry)
{
    VaultEntry copy;
    copy.AssignFrom(entry);
    return copy;
}

} // namespace

// ---- CVaultTableList ------------------------------------------------------------------

CVaultTableList::CVaultTableList(uint8_t iconMode)
    : m_pfnEdit(nullptr), m_pEditParam(nullptr), m_pfnNotify(nullptr), m_pNotifyParam(nullptr),
      m_pDatabase(nullptr), m_pColumns(nullptr), m_nIconMode(iconMode), m_hImages(nullptr)
{
}

CVaultTableList::~CVaultTableList()
{
    if (m_hImages) {
        SetImageList(nullptr, LVSIL_SMALL);
        ::ImageList_Destroy(m_hImages);
        m_hImages = nullptr;
    }
}

void CVaultTableList::SetCallbacks(VaultEditCallback edit, CParamList* editParam,
                                   VaultNotifyCallback notify, CParamList* notifyParam)
{
    m_pfnEdit = edit;
    m_pEditParam = editParam;
    m_pfnNotify = notify;
    m_pNotifyParam = notifyParam;
}

void CVaultTableList::SetColumns(const CParamList* columns) { m_pColumns = columns; }

void CVaultTableList::SetDatabase(VaultDatabase* database) { m_pDatabase = database; }

void CVaultTableList::BuildColumns()
{
    DeleteAllColumns();
    if (!m_pColumns) {
        InsertColumn(0, kNoColumnsTitle, LVCFMT_LEFT, kNoColumnsWidth);
        return;
    }
    int position = 0;
    for (const ColumnInfo& c : ShownColumns(*m_pColumns)) {
        if (InsertColumn(position, c.title.GetText(), c.format, c.width) >= 0)
            ++position;
    }
}

void CVaultTableList::SortAndRebuild()
{
    // The focused entry is taken before the sort moves the entries under
    // the rows.
    CTextBuf focused;
    const bool haveTitle = FocusedTitle(focused);
    if (HasValidDatabase())
        m_pDatabase->Sort();
    Fill(haveTitle ? &focused : nullptr);
}

void CVaultTableList::Rebuild(int keepFocus)
{
    CTextBuf focused;
    const bool haveTitle = keepFocus && FocusedTitle(focused);
    Fill(haveTitle ? &focused : nullptr);
}

bool CVaultTableList::FocusedTitle(CTextBuf& title) const
{
    const CParamValue* entry = GetEntry(GetFocusItem());
    if (!entry)
        return false;
    title = TitleOf(*entry);
    return true;
}

void CVaultTableList::Fill(const CTextBuf* remembered)
{
    ModifyStyle(LVS_OWNERDRAWFIXED, 0);
    DeleteAllItems();
    if (!HasValidDatabase())
        return;
    const CParamValueArray* entries = Entries();
    const int count = entries->m_nCount;

    if (m_nIconMode == 1) {
        HIMAGELIST images = ::ImageList_Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK,
                                               count, kImageGrowBy);
        if (images) {
            ::ImageList_SetBkColor(images, ::GetSysColor(COLOR_WINDOW));
            // Empty slots: images whose mask is transparent everywhere. The
            // mask is a bitmap of its own (an added colour key would blacken
            // the picture for every later slot).
            HDC screen = ::GetDC(nullptr);
            HBITMAP blank = ::CreateCompatibleBitmap(screen, kImageSize, kImageSize);
            ::ReleaseDC(nullptr, screen);
            const unsigned char allSet[kImageSize * 2] = {
                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            HBITMAP mask = ::CreateBitmap(kImageSize, kImageSize, 1, 1, allSet);
            if (blank && mask) {
                HDC dc = ::CreateCompatibleDC(nullptr);
                HGDIOBJ old = ::SelectObject(dc, blank);
                RECT all = {0, 0, kImageSize, kImageSize};
                HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
                ::FillRect(dc, &all, brush);
                ::DeleteObject(brush);
                ::SelectObject(dc, old);
                ::DeleteDC(dc);
                for (int i = 0; i < count; ++i)
                    ::ImageList_Add(images, blank, mask);
            }
            if (blank)
                ::DeleteObject(blank);
            if (mask)
                ::DeleteObject(mask);
            // The list keeps its hands off the image list: this object frees it.
            ModifyStyle(0, LVS_SHAREIMAGELISTS);
            SetImageList(images, LVSIL_SMALL);
            if (m_hImages)
                ::ImageList_Destroy(m_hImages);
            m_hImages = images;
        }
    }

    for (int i = 0; i < count; ++i) {
        const CTextBuf title = TitleOf(entries->m_pItems[i]);
        const int row = InsertItem(i, title.GetText(), i, static_cast<uint32_t>(i));
        if (row >= 0)
            FillRow(row, entries->m_pItems[i]);
    }

    if (GetItemCount() <= 0)
        return;
    if (remembered) {
        const int row = FindTitle(remembered->GetText());
        if (row >= 0) {
            SetFocusItem(row, 1);
            EnsureVisible(row);
        } else {
            SetFocusItem(0, 1);
        }
    } else {
        SetFocusItem(0, 0);
    }
}

void CVaultTableList::FillRow(int row, const CParamValue& entry)
{
    if (!m_pColumns)
        return;
    // The entry in place, as the entry class, for its column texts.
    VaultEntry view;
    view.BorrowItems(entry);
    CTextBuf text;
    const std::vector<ColumnInfo> shown = ShownColumns(*m_pColumns);
    // Column 0 holds the title.
    for (size_t position = 1; position < shown.size(); ++position)
        SetItemText(row, static_cast<int>(position),
                    view.GetColumnText(text, shown[position].subItem).GetText());
}

void CVaultTableList::RefreshRows()
{
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row) {
        if (const CParamValue* entry = GetEntry(row)) {
            SetItemText(row, 0, TitleOf(*entry).GetText());
            FillRow(row, *entry);
        }
    }
    if (GetHandle())
        ::InvalidateRect(GetHandle(), nullptr, TRUE);
}

int CVaultTableList::HasValidDatabase() const
{
    return m_pDatabase && IsValidVaultDatabase(*m_pDatabase);
}

CParamValueArray* CVaultTableList::Entries() const
{
    if (!m_pDatabase)
        return nullptr;
    const CParamValue* entries = m_pDatabase->FindItem(VAULTDBKEY_ENTRIES);
    return entries && entries->GetType() == PARAM_LIST ? entries->GetArray() : nullptr;
}

int CVaultTableList::GetEntryIndex(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return -1;
    const CParamValueArray* entries = Entries();
    const uint32_t index = GetItemData(row);
    if (!entries || index >= static_cast<uint32_t>(entries->m_nCount))
        return -1;
    return static_cast<int>(index);
}

CParamValue* CVaultTableList::GetEntry(int row) const
{
    const int index = GetEntryIndex(row);
    return index < 0 ? nullptr : &Entries()->m_pItems[index];
}

int CVaultTableList::FindTitle(const char* title) const
{
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row) {
        const CParamValue* entry = GetEntry(row);
        if (entry && TitleOf(*entry).IsEqual(title))
            return row;
    }
    return -1;
}

void CVaultTableList::FocusNewRow(const CTextBuf& title)
{
    SelectAll(0);
    const int row = FindTitle(title.GetText());
    if (row >= 0) {
        SetFocusItem(row, 1);
        EnsureVisible(row);
    }
}

int CVaultTableList::Add(const CParamValue* templ)
{
    if (!HasValidDatabase())
        return 0;
    VaultEntry entry;
    if (templ && templ->GetType() == PARAM_LIST) {
        // The template's values over those of a new entry.
        CParamList values;
        values.BorrowItems(*templ);
        for (int i = 0; i < values.GetCount(); ++i)
            entry.SetValue(values.GetAt(i)->GetKey(), *values.GetAt(i));
    }
    const int answer =
        m_pfnEdit ? m_pfnEdit(m_pDatabase, &entry, 1, m_pEditParam) : VAULTEDIT_UNCHANGED;
    if (answer != VAULTEDIT_CHANGED && answer != VAULTEDIT_RESORT)
        return 0;
    MarkModified(1);
    if (m_pDatabase->AddRow(entry) < 0)
        return 0;
    SortAndRebuild();
    FocusNewRow(TitleOf(entry));
    return 1;
}

int CVaultTableList::Edit(int row)
{
    if (!HasValidDatabase() || !m_pfnEdit)
        return -1;
    const int index = GetEntryIndex(row);
    if (index < 0)
        return -1;
    VaultEntry copy = EntryCopy(Entries()->m_pItems[index]);
    const int answer = m_pfnEdit(m_pDatabase, &copy, 0, m_pEditParam);
    switch (answer) {
    case VAULTEDIT_CHANGED:
    case VAULTEDIT_RESORT: {
        // Found again: the callback may have changed the table.
        CParamValueArray* entries = Entries();
        if (!entries || index >= entries->m_nCount)
            break;
        entries->m_pItems[index].Copy(copy);
        MarkModified(1);
        if (answer == VAULTEDIT_CHANGED)
            RefreshRows();
        else
            SortAndRebuild();
        break;
    }
    case VAULTEDIT_DELETE:
        Delete(row);
        break;
    default:
        break;
    }
    return answer;
}

int CVaultTableList::Delete(int row)
{
    if (!m_pDatabase || row < 0 || row >= GetItemCount())
        return 0;
    const int index = GetEntryIndex(row);
    if (index < 0)
        return 0;
    Entries()->RemoveAt(index, 1);
    const int count = GetItemCount();
    for (int r = 0; r < count; ++r) {
        const uint32_t data = GetItemData(r);
        if (data > static_cast<uint32_t>(index))
            SetItemData(r, data - 1);
    }
    MarkModified(1);
    DeleteItem(row);
    const int top = GetTopIndex();
    RedrawItems(top, top + GetCountPerPage());
    if (GetItemCount() == 0)
        Notify(VAULTLIST_FOCUS, -1);
    return 1;
}

int CVaultTableList::DeleteFocused()
{
    const int focus = GetFocusItem();
    if (focus < 0 || !Delete(focus))
        return 0;
    if (GetItemCount() > 0)
        SetFocusItem(focus, 0);
    return 1;
}

int CVaultTableList::DeleteSelected()
{
    int deleted = 0;
    for (int row = 0; row < GetItemCount();) {
        if (IsItemSelected(row) && Delete(row))
            ++deleted;
        else
            ++row;
    }
    return deleted;
}

int CVaultTableList::Duplicate(int row)
{
    if (!m_pDatabase)
        return 0;
    const int index = GetEntryIndex(row);
    if (index < 0)
        return 0;
    VaultEntry copy = EntryCopy(Entries()->m_pItems[index]);
    if (m_pDatabase->AddRow(copy) < 0)
        return 0;
    MarkModified(1);
    SortAndRebuild();
    FocusNewRow(TitleOf(copy));
    return 1;
}

void CVaultTableList::MarkModified(uint8_t flag)
{
    if (m_pDatabase)
        m_pDatabase->SetModified(flag);
    Notify(VAULTLIST_MODIFIED, flag);
}

void CVaultTableList::Notify(int code, int value)
{
    if (m_pfnNotify)
        m_pfnNotify(code, value, this, m_pNotifyParam);
}

void CVaultTableList::OnFocusChanged(int item) { Notify(VAULTLIST_FOCUS, GetEntryIndex(item)); }

// ---- CVaultListCtrl --------------------------------------------------------------------

CVaultListCtrl::CVaultListCtrl() : CVaultTableList(1) {}

void CVaultListCtrl::MakeColumns(CParamList& columns, const char* title)
{
    columns.RemoveAll();
    CParamRecord column;
    column.SetFields(title, 0, kTitleWidth, 1, LVCFMT_LEFT, 0);
    columns.Add(column);
}
