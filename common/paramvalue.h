// Typed, keyed parameter values and the ordered lists of them that carry
// every module command's parameters and results.
//
// Layouts are fixed for the 32-bit build, because lists cross module
// boundaries by address: a value is 24 bytes (vtable, type, key, length, and
// an 8-byte-aligned value field at offset 16); an item array is 24 bytes.
//
// Memory: payloads and item blocks come from the C run-time heap, which all
// modules of a process share, so a callee may add items to its caller's list
// and the caller frees them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/itemarray.h"
#include "common/textbuf.h"
#include "platform/object.h"

class CArchive;
class CParamArchive;
class CParamFile;
class CParamValue;

// Type codes: what is stored and compared.
enum : uint16_t {
    PARAM_EMPTY = 0,
    PARAM_BLOB = 1,       // owned bytes; also every unlisted code
    PARAM_LIST = 2,       // owned CParamValueArray
    PARAM_BYTE = 10,
    PARAM_SHORT = 20,
    PARAM_INT = 40,       // 32-bit; also addresses of caller-owned records
    PARAM_DWORD = 41,
    PARAM_DOUBLE = 80,
    PARAM_POINTER = 100,  // caller memory: never freed, never copied deeply
    PARAM_TEXT = 110,     // owned NUL-terminated text
    PARAM_FILE = 3100,    // owned CParamFile
};

class CParamValueArray : public CItemArray<CParamValue> {
public:
    // Sets the default compare and sort functions.
    CParamValueArray();

    // replace != 0: the first item with v's key is overwritten by a copy of v,
    // or v appended when the key is absent; replace == 0: always appended.
    // Returns the item's index, -1 when out of memory.
    int Add(const CParamValue& v, int replace);
    // Index of the first item with the key, -1 when none.
    int FindKey(uint16_t key) const;
    // Appends taken by exchange (taken is left empty); index or -1.
    int Append(CParamValue& taken);
};

// Virtual operations in slot order: GetRuntimeClass, destructor,
// Serialize(CArchive&), SetType, Init, Serialize(CParamArchive&), OnChange.
class CParamValue : public CObject {
    VX_DECLARE_RUNTIME(CParamValue)
public:
    CParamValue();
    CParamValue(const CParamValue& src);
    ~CParamValue() override;
    CParamValue& operator=(const CParamValue& src);

    // Writes or reads the value through the class library's archive.
    void Serialize(CArchive& ar) override;
    // Frees the payload, length 0, then the new type; a list gets a new empty
    // item array, a file entry a new empty CParamFile.
    virtual void SetType(uint16_t t);
    virtual void Init();
    // Writes the value when ar is writing, else reads it; returns ar's error.
    virtual int Serialize(CParamArchive& ar);
    virtual void OnChange();

    uint16_t GetType() const { return m_wType; }
    uint16_t GetKey() const { return m_wKey; }
    void SetKey(uint16_t key) { m_wKey = key; }
    uint32_t GetLength() const { return m_dwLength; }

    void FreeData();
    void Copy(const CParamValue& src);
    void Swap(CParamValue& other);

    void SetByte(uint8_t v);
    void SetShort(uint16_t v);
    void SetInt(int32_t v);
    void SetDword(uint32_t v);
    void SetDouble(double v);
    void SetString(const char* psz);
    void SetData(const void* src, int n);
    void AllocData(int n);

    // Makes the value a file value (type 3100) holding a copy of file: its
    // entry list and its base folder. file may be this value's own entry.
    void SetFile(const CParamFile& file);
    // Appends count bytes. Nothing when bytes is NULL or count <= 0; a blob
    // (type 1, and the unlisted codes that behave as blobs) gets the bytes
    // after its own; any other value becomes a blob of exactly these bytes.
    // A blob that cannot grow (no memory, 2 GB reached) stays unchanged.
    void AppendData(const void* bytes, int count);
    // The value as text. Mode 1: its payload bytes as HexDump(bytes, n, " ",
    // upper case), which only values carrying bytes have: a blob's bytes, a
    // text's stored length (at most its characters and terminator), a
    // type-100 value's caller memory; every other value gives "". Any other
    // mode by type: 0, 2, 100, 3100 ""; 10, 20 and 40 unsigned decimal; 41
    // signed decimal; 80 DoubleToText; 110 the text; a blob its bytes up to
    // the first 0 byte ("" without bytes).
    CTextBuf ToText(int mode) const;

    uint8_t GetByteValue() const { return m_value.b; }
    uint16_t GetShortValue() const { return m_value.w; }
    int32_t GetIntValue() const { return m_value.i; }
    uint32_t GetDwordValue() const { return m_value.dw; }
    double GetDoubleValue() const { return m_value.d; }
    // The text of a type-110 value ("" when it has none); NULL for other types.
    const char* GetText() const;
    // The payload of a blob (type 1 and unlisted codes), else NULL.
    const uint8_t* GetData() const;
    // The pointer of a type-100 value, else NULL.
    void* GetPointer() const { return m_wType == PARAM_POINTER ? m_value.p : nullptr; }
    // The item array of a list value, else NULL.
    CParamValueArray* GetArray() const;
    // The entry of a file value, else NULL.
    CParamFile* GetFile() const;

    int Compare(const CParamValue& other) const;

    // True for the codes whose payload is an owned byte block.
    static bool IsBlobType(uint16_t t);

protected:
    friend class CParamList;
    friend class CParamArchive;

    uint16_t m_wType;
    uint16_t m_wKey;
    uint32_t m_dwLength;
    union alignas(8) Value {
        uint8_t b;
        uint16_t w;
        int32_t i;
        uint32_t dw;
        double d;
        void* p;
        char* text;
        uint8_t* data;
        CParamValueArray* list;
        CParamFile* file;
        uint8_t raw[8];
    } m_value;
};

// Free compare function, the default of every item array: by type code
// first, then by the type's own order (0 means equal).
int CompareParamValues(const CParamValue* a, const CParamValue* b);

// A list value (type 2) that may borrow another list's item array.
class CParamList : public CParamValue {
    VX_DECLARE_RUNTIME(CParamList)
public:
    CParamList();
    CParamList(const CParamList& src);
    explicit CParamList(const CParamValue& src); // a copy of a list value
    ~CParamList() override;
    CParamList& operator=(const CParamList& src);
    CParamList& operator=(const CParamValue& src);

    using CParamValue::Serialize;
    // Dropping a borrowed array first, so a re-typed list never frees it.
    void SetType(uint16_t t) override;
    void Init() override;
    void OnChange() override;
    virtual void Sort();

    void AssignFrom(const CParamValue& src);
    void RemoveAll();
    // Uses other's item array: items added through either list are seen by
    // both. other must outlive the borrowing. other may be any list value,
    // an item of another list among them.
    void BorrowItems(const CParamValue& other);
    bool IsBorrowing() const { return m_bBorrowed != 0; }

    int GetCount() const;
    CParamValue* GetAt(int i) const;               // no bounds check
    void GetValueAt(CParamValue& out, int i) const;
    int Add(const CParamValue& v);
    int SetValue(uint16_t key, const CParamValue& v, int replace = 1);
    void Lookup(CParamValue& out, uint16_t key) const;
    int HasKey(uint16_t key) const;
    CParamValue* FindItem(uint16_t key) const;     // NULL when absent

    uint8_t GetByte(uint16_t key, uint8_t def = 0) const;
    uint16_t GetShort(uint16_t key, uint16_t def = 0) const;
    int32_t GetInt(uint16_t key, int32_t def = 0) const;
    uint32_t GetDword(uint16_t key, uint32_t def = 0) const;
    CTextBuf GetString(uint16_t key, const CTextBuf& def = CTextBuf("")) const;
    CParamList GetList(uint16_t key) const;

    int SetByte(uint16_t key, uint8_t v, int replace = 1);
    int SetInt(uint16_t key, int32_t v, int replace = 1);
    int SetDword(uint16_t key, uint32_t v, int replace = 1);
    int SetString(uint16_t key, const char* psz, int replace = 1);

    void RemoveAt(int index, int n = 1);
    void Destroy();

    // Stores a copy of value at index. Below the count the array grows by
    // one and the items from index on move up one place; at or beyond the
    // count the array is resized to index + 1 (the new items empty). value
    // may be one of this list's items. Returns index; -1 for a negative index
    // or when memory runs out (the list is then unchanged).
    int InsertAt(int index, const CParamValue& value);
    // Appends a file value (type 3100, key 0) holding a copy of file (entry
    // list and base folder). Returns its index, -1 when memory runs out.
    int AddFile(const CParamFile& file);

protected:
    void DropBorrow();
    // The item array, creating one when the list has none (or is no list).
    CParamValueArray* Items();

    uint32_t m_bBorrowed;
};

static_assert(sizeof(CParamValue) == 24, "a list item is 24 bytes in the 32-bit build");
static_assert(alignof(CParamValue) == 8, "list items are 8-byte aligned");
static_assert(sizeof(CParamValueArray) == 24, "an item array is 24 bytes in the 32-bit build");
