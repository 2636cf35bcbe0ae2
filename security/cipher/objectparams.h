// Reading the command inputs of the cipher library's module objects. An
// input of another value type than the one a key names counts as absent.
#pragma once

#include <cstdint>

#include "common/paramvalue.h"

// The bytes of a blob under key; NULL with *length 0 when the key is
// absent, holds no blob or the blob is empty.
inline const uint8_t* BlobInput(const CParamList& list, uint16_t key, uint32_t* length)
{
    const CParamValue* v = list.FindItem(key);
    const uint8_t* data = v ? v->GetData() : nullptr;
    *length = data ? v->GetLength() : 0;
    return *length ? data : nullptr;
}

// The text under key; NULL when absent or no text.
inline const char* TextInput(const CParamList& list, uint16_t key)
{
    const CParamValue* v = list.FindItem(key);
    return v ? v->GetText() : nullptr;
}

// A 32-bit value (type 40 or 41) under key; 0 when absent or of another type.
inline uint32_t Value32Input(const CParamList& list, uint16_t key)
{
    const CParamValue* v = list.FindItem(key);
    if (!v || (v->GetType() != PARAM_INT && v->GetType() != PARAM_DWORD))
        return 0;
    return v->GetDwordValue();
}

// A caller's record whose address travels as a 32-bit value; NULL for 0.
template <class T> const T* AddressInput(const CParamList& list, uint16_t key)
{
    return reinterpret_cast<const T*>(static_cast<uintptr_t>(Value32Input(list, key)));
}
