#include "common/paramvalue.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "common/paramfile.h"
#include "common/texttools.h"

VX_IMPLEMENT_RUNTIME(CParamValue, CObject)
VX_IMPLEMENT_RUNTIME(CParamList, CParamValue)

// ---- CParamValueArray -----------------------------------------------------

CParamValueArray::CParamValueArray()
{
    m_pfnCompare = &CompareParamValues;
    m_pfnSort = &CItemArray<CParamValue>::SwapSort;
}

int CParamValueArray::Add(const CParamValue& v, int replace)
{
    if (replace) {
        int i = FindKey(v.GetKey());
        if (i >= 0) {
            m_pItems[i] = v;
            return i;
        }
    }
    CParamValue copy(v); // v may be one of our own items, which may move
    return Append(copy);
}

int CParamValueArray::Append(CParamValue& taken)
{
    if (!SetSize(m_nCount + 1, -1))
        return -1;
    m_pItems[m_nCount - 1].Swap(taken);
    return m_nCount - 1;
}

int CParamValueArray::FindKey(uint16_t key) const
{
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pItems[i].GetKey() == key)
            return i;
    }
    return -1;
}

// ---- CParamValue ----------------------------------------------------------

CParamValue::CParamValue() : m_wType(PARAM_EMPTY), m_wKey(0), m_dwLength(0)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(CParamValue, m_value) == 16,
                  "the value field lies at offset 16 in the 32-bit build");
#pragma GCC diagnostic pop
    std::memset(&m_value, 0, sizeof m_value);
}

CParamValue::CParamValue(const CParamValue& src) : CParamValue() { Copy(src); }

CParamValue::~CParamValue() { FreeData(); }

CParamValue& CParamValue::operator=(const CParamValue& src)
{
    Copy(src);
    return *this;
}

bool CParamValue::IsBlobType(uint16_t t)
{
    switch (t) {
    case PARAM_EMPTY:
    case PARAM_LIST:
    case PARAM_BYTE:
    case PARAM_SHORT:
    case PARAM_INT:
    case PARAM_DWORD:
    case PARAM_DOUBLE:
    case PARAM_POINTER:
    case PARAM_TEXT:
    case PARAM_FILE:
        return false;
    default:
        return true;
    }
}

void CParamValue::FreeData()
{
    switch (m_wType) {
    case PARAM_LIST:
        delete m_value.list; // destroys every item, then the block
        break;
    case PARAM_FILE:
        delete m_value.file;
        break;
    case PARAM_TEXT:
        std::free(m_value.text);
        break;
    default:
        if (IsBlobType(m_wType))
            std::free(m_value.data);
        break;
    }
    m_wType = PARAM_EMPTY;
    m_dwLength = 0;
    std::memset(&m_value, 0, sizeof m_value);
}

void CParamValue::SetType(uint16_t t)
{
    FreeData();
    m_wType = t;
    if (t == PARAM_LIST) {
        m_value.list = new (std::nothrow) CParamValueArray();
        if (!m_value.list)
            m_wType = PARAM_EMPTY;
    } else if (t == PARAM_FILE) {
        m_value.file = new (std::nothrow) CParamFile();
        if (!m_value.file)
            m_wType = PARAM_EMPTY;
    }
}

void CParamValue::Init() { SetType(PARAM_EMPTY); }

void CParamValue::OnChange() {}

void CParamValue::Copy(const CParamValue& src)
{
    if (this == &src)
        return;
    if (m_wType == PARAM_LIST || m_wType == PARAM_FILE) {
        // src may lie inside our own payload, which re-typing frees: copy it
        // first, then take the copy's payload.
        CParamValue tmp(src);
        SetType(tmp.m_wType);
        std::swap(m_value, tmp.m_value);
        m_dwLength = tmp.m_dwLength;
        m_wKey = tmp.m_wKey;
        return;
    }
    SetType(src.m_wType);
    switch (src.m_wType) {
    case PARAM_EMPTY:
        break;
    case PARAM_LIST: {
        const_cast<CParamValue&>(src).OnChange();
        CParamValueArray* dst = GetArray();
        const CParamValueArray* from = src.GetArray();
        if (dst && from) {
            dst->SetSize(0, -1);
            if (dst->SetSize(from->m_nCount, -1)) {
                for (int i = 0; i < from->m_nCount; ++i)
                    dst->m_pItems[i].Copy(from->m_pItems[i]);
            }
            dst->m_pfnCompare = from->m_pfnCompare;
            dst->m_pfnSort = from->m_pfnSort;
        }
        break;
    }
    case PARAM_BYTE:
        m_value.b = src.m_value.b;
        break;
    case PARAM_SHORT:
        m_value.w = src.m_value.w;
        break;
    case PARAM_INT:
    case PARAM_DWORD:
        m_value.dw = src.m_value.dw;
        break;
    case PARAM_DOUBLE:
        std::memcpy(m_value.raw, src.m_value.raw, 8);
        break;
    case PARAM_POINTER:
        m_value.p = src.m_value.p;
        m_dwLength = src.m_dwLength;
        break;
    case PARAM_TEXT:
        SetString(src.m_value.text);
        break;
    case PARAM_FILE:
        if (m_value.file && src.m_value.file)
            m_value.file->CopyEntry(*src.m_value.file);
        break;
    default:
        SetData(src.m_value.data, static_cast<int>(src.m_dwLength));
        break;
    }
    m_wKey = src.m_wKey;
}

void CParamValue::Swap(CParamValue& other)
{
    uint16_t t = m_wType, k = m_wKey;
    uint32_t l = m_dwLength;
    Value v = m_value;
    m_wType = other.m_wType;
    m_wKey = other.m_wKey;
    m_dwLength = other.m_dwLength;
    m_value = other.m_value;
    other.m_wType = t;
    other.m_wKey = k;
    other.m_dwLength = l;
    other.m_value = v;
}

void CParamValue::SetByte(uint8_t v)
{
    SetType(PARAM_BYTE);
    m_value.b = v;
}

void CParamValue::SetShort(uint16_t v)
{
    SetType(PARAM_SHORT);
    m_value.w = v;
}

void CParamValue::SetInt(int32_t v)
{
    SetType(PARAM_INT);
    m_value.i = v;
}

void CParamValue::SetDword(uint32_t v)
{
    SetType(PARAM_DWORD);
    m_value.dw = v;
}

void CParamValue::SetDouble(double v)
{
    SetType(PARAM_DOUBLE);
    m_value.d = v;
}

void CParamValue::SetString(const char* psz)
{
    // The copy is made first: psz may be this value's own text.
    char* copy = nullptr;
    if (psz) {
        size_t n = std::strlen(psz) + 1;
        copy = static_cast<char*>(std::malloc(n));
        if (copy)
            std::memcpy(copy, psz, n);
    }
    SetType(PARAM_TEXT);
    m_value.text = copy;
}

void CParamValue::SetData(const void* src, int n)
{
    // The copy is made first: src may be this value's own payload.
    uint8_t* copy = nullptr;
    if (src && n > 0) {
        copy = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(n)));
        if (copy)
            std::memcpy(copy, src, static_cast<size_t>(n));
    }
    SetType(PARAM_BLOB);
    if (copy) {
        m_value.data = copy;
        m_dwLength = static_cast<uint32_t>(n);
    }
}

void CParamValue::AllocData(int n)
{
    SetType(PARAM_BLOB);
    if (n > 0) {
        m_value.data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(n), 1));
        if (m_value.data)
            m_dwLength = static_cast<uint32_t>(n);
        else
            SetType(PARAM_EMPTY);
    }
}

void CParamValue::SetFile(const CParamFile& file)
{
    // The copy is made first: file may be this value's own entry.
    CParamFile copy;
    copy.CopyEntry(file);
    SetType(PARAM_FILE);
    if (m_value.file)
        m_value.file->CopyEntry(copy);
}

void CParamValue::AppendData(const void* bytes, int count)
{
    if (!bytes || count <= 0)
        return;
    if (!IsBlobType(m_wType) || !m_value.data || m_dwLength == 0) {
        SetData(bytes, count);
        return;
    }
    const uint64_t total = static_cast<uint64_t>(m_dwLength) + static_cast<uint64_t>(count);
    if (total > 0x7FFFFFFFu)
        return;
    uint8_t* p = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(total)));
    if (!p)
        return;
    // bytes may lie in our own payload, which is freed only afterwards.
    std::memcpy(p, m_value.data, m_dwLength);
    std::memcpy(p + m_dwLength, bytes, static_cast<size_t>(count));
    std::free(m_value.data);
    m_value.data = p;
    m_dwLength = static_cast<uint32_t>(total);
}

CTextBuf CParamValue::ToText(int mode) const
{
    if (mode == 1) {
        // Only payloads that are bytes are dumped; a list or file entry read
        // from the binary form keeps its stored length, which says nothing
        // about the object its pointer holds.
        const void* bytes = nullptr;
        uint32_t n = 0;
        if (m_wType == PARAM_TEXT) {
            if (m_value.text) {
                const uint32_t held = static_cast<uint32_t>(std::strlen(m_value.text)) + 1;
                bytes = m_value.text;
                n = m_dwLength < held ? m_dwLength : held;
            }
        } else if (m_wType == PARAM_POINTER || IsBlobType(m_wType)) {
            bytes = m_value.p;
            n = m_dwLength;
        }
        if (!bytes || n == 0 || n > 0x7FFFFFFFu)
            return CTextBuf("");
        return HexDump(bytes, static_cast<int>(n), " ", 0);
    }
    switch (m_wType) {
    case PARAM_EMPTY:
    case PARAM_LIST:
    case PARAM_POINTER:
    case PARAM_FILE:
        return CTextBuf("");
    case PARAM_BYTE:
        return TextFromUInt(m_value.b);
    case PARAM_SHORT:
        return TextFromUInt(m_value.w);
    case PARAM_INT:
        return TextFromUInt(m_value.dw);
    case PARAM_DWORD:
        return TextFromInt(m_value.i);
    case PARAM_DOUBLE:
        return DoubleToText(m_value.d);
    case PARAM_TEXT:
        return CTextBuf(GetText());
    default: {
        // The bytes with a 0 byte appended, read up to the first 0 byte.
        if (!m_value.data || m_dwLength == 0)
            return CTextBuf("");
        const void* end = std::memchr(m_value.data, 0, m_dwLength);
        const size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - m_value.data)
                             : m_dwLength;
        char* text = static_cast<char*>(std::malloc(n + 1));
        if (!text)
            return CTextBuf("");
        std::memcpy(text, m_value.data, n);
        text[n] = 0;
        CTextBuf out(text);
        std::free(text);
        return out;
    }
    }
}

const char* CParamValue::GetText() const
{
    if (m_wType != PARAM_TEXT)
        return nullptr;
    return m_value.text ? m_value.text : "";
}

const uint8_t* CParamValue::GetData() const
{
    return IsBlobType(m_wType) ? m_value.data : nullptr;
}

CParamValueArray* CParamValue::GetArray() const
{
    return m_wType == PARAM_LIST ? m_value.list : nullptr;
}

CParamFile* CParamValue::GetFile() const
{
    return m_wType == PARAM_FILE ? m_value.file : nullptr;
}

int CParamValue::Compare(const CParamValue& other) const
{
    return CompareParamValues(this, &other);
}

namespace {
inline int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
} // namespace

int CompareParamValues(const CParamValue* a, const CParamValue* b)
{
    if (a->GetType() != b->GetType())
        return static_cast<int>(a->GetType()) - static_cast<int>(b->GetType());
    switch (a->GetType()) {
    case PARAM_LIST: {
        const CParamValueArray* la = a->GetArray();
        const CParamValueArray* lb = b->GetArray();
        int ca = la ? la->m_nCount : 0;
        int cb = lb ? lb->m_nCount : 0;
        if (ca != cb)
            return cb - ca;
        for (int i = 0; i < ca; ++i) {
            int r = la->m_pfnCompare ? la->m_pfnCompare(&la->m_pItems[i], &lb->m_pItems[i])
                                     : CompareParamValues(&la->m_pItems[i], &lb->m_pItems[i]);
            if (r)
                return r;
        }
        return 0;
    }
    case PARAM_BYTE:
        return static_cast<int>(a->GetByteValue()) - static_cast<int>(b->GetByteValue());
    case PARAM_SHORT:
        return static_cast<int>(a->GetShortValue()) - static_cast<int>(b->GetShortValue());
    case PARAM_INT:
    case PARAM_DWORD: {
        int32_t x = a->GetIntValue(), y = b->GetIntValue();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case PARAM_DOUBLE: {
        double d = a->GetDoubleValue() - b->GetDoubleValue();
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }
    case PARAM_POINTER:
        return a->GetPointer() == b->GetPointer() ? 0 : 1;
    case PARAM_TEXT:
        return Sign(std::strcmp(a->GetText(), b->GetText()));
    case PARAM_BLOB: {
        uint32_t la = a->GetLength(), lb = b->GetLength();
        if (la != lb)
            return static_cast<int>(la - lb);
        if (!la || !a->GetData() || !b->GetData())
            return 0;
        return Sign(std::memcmp(a->GetData(), b->GetData(), la));
    }
    default: // 0, 3100 and every unlisted code
        return 0;
    }
}

// ---- CParamList -----------------------------------------------------------

CParamList::CParamList() : m_bBorrowed(0) { CParamList::SetType(PARAM_LIST); }

CParamList::CParamList(const CParamList& src) : CParamList() { AssignFrom(src); }

CParamList::CParamList(const CParamValue& src) : CParamList()
{
    if (src.GetType() == PARAM_LIST)
        AssignFrom(src);
}

CParamList::~CParamList()
{
    DropBorrow();
    OnChange();
    FreeData();
}

CParamList& CParamList::operator=(const CParamList& src)
{
    AssignFrom(src);
    return *this;
}

CParamList& CParamList::operator=(const CParamValue& src)
{
    AssignFrom(src);
    return *this;
}

void CParamList::DropBorrow()
{
    if (m_bBorrowed) {
        // The array is the lender's: forget it without freeing it.
        m_bBorrowed = 0;
        m_value.list = nullptr;
        m_wType = PARAM_EMPTY;
        m_dwLength = 0;
    }
}

void CParamList::SetType(uint16_t t)
{
    DropBorrow();
    CParamValue::SetType(t);
}

void CParamList::Init()
{
    DropBorrow();
    SetType(PARAM_LIST);
}

void CParamList::OnChange() {}

void CParamList::Sort()
{
    OnChange();
    if (CParamValueArray* a = GetArray())
        a->Sort();
}

CParamValueArray* CParamList::Items()
{
    if (m_wType != PARAM_LIST || !m_value.list)
        SetType(PARAM_LIST);
    return GetArray();
}

void CParamList::AssignFrom(const CParamValue& src)
{
    OnChange();
    Copy(src); // drops a borrow through SetType: the lender keeps its array
    OnChange();
}

void CParamList::RemoveAll()
{
    OnChange();
    SetType(PARAM_LIST);
}

void CParamList::BorrowItems(const CParamValue& other)
{
    OnChange();
    if (&other == this || (other.GetArray() && other.GetArray() == GetArray()))
        return; // already sharing these items
    DropBorrow();
    FreeData();
    m_wType = PARAM_LIST;
    m_value.list = other.GetArray();
    m_bBorrowed = m_value.list ? 1 : 0;
    if (!m_value.list)
        SetType(PARAM_LIST);
}

int CParamList::GetCount() const
{
    const_cast<CParamList*>(this)->OnChange();
    const CParamValueArray* a = GetArray();
    return a ? a->m_nCount : 0;
}

CParamValue* CParamList::GetAt(int i) const
{
    const_cast<CParamList*>(this)->OnChange();
    return GetArray()->m_pItems + i;
}

void CParamList::GetValueAt(CParamValue& out, int i) const
{
    const_cast<CParamList*>(this)->OnChange();
    out.Copy(GetArray()->m_pItems[i]);
}

int CParamList::Add(const CParamValue& v)
{
    OnChange();
    CParamValueArray* a = Items();
    return a ? a->Add(v, 0) : -1;
}

int CParamList::SetValue(uint16_t key, const CParamValue& v, int replace)
{
    OnChange();
    CParamValueArray* a = Items();
    if (!a)
        return -1;
    int i = replace ? a->FindKey(key) : -1;
    if (i >= 0) {
        a->m_pItems[i] = v;
        a->m_pItems[i].m_wKey = key;
        return i;
    }
    CParamValue copy(v);
    copy.m_wKey = key;
    return a->Append(copy);
}

void CParamList::Lookup(CParamValue& out, uint16_t key) const
{
    const CParamValue* item = FindItem(key);
    if (item)
        out.Copy(*item);
    else
        out.SetType(PARAM_EMPTY);
    out.m_wKey = key;
}

int CParamList::HasKey(uint16_t key) const { return FindItem(key) ? 1 : 0; }

CParamValue* CParamList::FindItem(uint16_t key) const
{
    const_cast<CParamList*>(this)->OnChange();
    const CParamValueArray* a = GetArray();
    if (!a)
        return nullptr;
    int i = a->FindKey(key);
    return i >= 0 ? a->m_pItems + i : nullptr;
}

uint8_t CParamList::GetByte(uint16_t key, uint8_t def) const
{
    const CParamValue* v = FindItem(key);
    return (v && v->GetType() == PARAM_BYTE) ? v->GetByteValue() : def;
}

uint16_t CParamList::GetShort(uint16_t key, uint16_t def) const
{
    const CParamValue* v = FindItem(key);
    return (v && v->GetType() == PARAM_SHORT) ? v->GetShortValue() : def;
}

int32_t CParamList::GetInt(uint16_t key, int32_t def) const
{
    const CParamValue* v = FindItem(key);
    return (v && v->GetType() == PARAM_INT) ? v->GetIntValue() : def;
}

uint32_t CParamList::GetDword(uint16_t key, uint32_t def) const
{
    const CParamValue* v = FindItem(key);
    return (v && v->GetType() == PARAM_DWORD) ? v->GetDwordValue() : def;
}

CTextBuf CParamList::GetString(uint16_t key, const CTextBuf& def) const
{
    const CParamValue* v = FindItem(key);
    if (v && v->GetType() == PARAM_TEXT)
        return CTextBuf(v->GetText());
    return def;
}

CParamList CParamList::GetList(uint16_t key) const
{
    const CParamValue* v = FindItem(key);
    if (v && v->GetType() == PARAM_LIST)
        return CParamList(*v);
    return CParamList();
}

int CParamList::SetByte(uint16_t key, uint8_t v, int replace)
{
    CParamValue value;
    value.SetByte(v);
    return SetValue(key, value, replace);
}

int CParamList::SetInt(uint16_t key, int32_t v, int replace)
{
    CParamValue value;
    value.SetInt(v);
    return SetValue(key, value, replace);
}

int CParamList::SetDword(uint16_t key, uint32_t v, int replace)
{
    CParamValue value;
    value.SetDword(v);
    return SetValue(key, value, replace);
}

int CParamList::SetString(uint16_t key, const char* psz, int replace)
{
    CParamValue value;
    value.SetString(psz);
    return SetValue(key, value, replace);
}

void CParamList::RemoveAt(int index, int n)
{
    OnChange();
    if (CParamValueArray* a = GetArray())
        a->RemoveAt(index, n);
}

int CParamList::InsertAt(int index, const CParamValue& value)
{
    OnChange();
    if (index < 0)
        return -1;
    CParamValueArray* a = Items();
    if (!a)
        return -1;
    CParamValue copy(value); // value may be one of our own items, which move
    const int count = a->m_nCount;
    if (index >= count) {
        if (!a->SetSize(index + 1, -1))
            return -1;
        a->m_pItems[index].Swap(copy);
        return index;
    }
    if (!a->SetSize(count + 1, -1))
        return -1;
    // The new last item is empty and owns nothing, so the move may cover it;
    // the slot left at index holds a stale image of the moved item and gets
    // a fresh empty value before it takes the copy.
    std::memmove(static_cast<void*>(a->m_pItems + index + 1),
                 static_cast<const void*>(a->m_pItems + index),
                 sizeof(CParamValue) * static_cast<size_t>(count - index));
    new (static_cast<void*>(a->m_pItems + index)) CParamValue();
    a->m_pItems[index].Swap(copy);
    return index;
}

int CParamList::AddFile(const CParamFile& file)
{
    OnChange();
    CParamValue v;
    v.SetFile(file);
    if (v.GetType() != PARAM_FILE)
        return -1;
    CParamValueArray* a = Items();
    return a ? a->Append(v) : -1;
}

void CParamList::Destroy()
{
    OnChange();
    if (CParamValueArray* a = GetArray())
        a->SetSize(0, -1);
}
