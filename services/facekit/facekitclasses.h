// Inside Facekit: the makers of its five classes (for the class table) and
// the helpers they share.
#pragma once

#include <cstdint>

#include "common/paramvalue.h"
#include "common/textbuf.h"
#include "platform/comserver.h"

IModuleApiTarget* CreateFacekitObject();
IModuleApiTarget* CreateFacekitProgressObject();
IModuleApiTarget* CreateFacekitSplashObject();
IModuleApiTarget* CreateSharedLocalizationObject();
IModuleApiTarget* CreateSharedConfigObject();

// Facekit's language library ("FacekitRes" + code + ".DLL" beside the
// module), loaded for a class's first initialisation; NULL when missing (the
// internal error box has then told the user).
HMODULE LoadFacekitLanguageLibrary();

// String id of library; "" when library is NULL or has no such string. Every
// class reads from the library it loaded itself, so that one class freeing
// its copy never takes the texts of another.
CTextBuf LoadTextFrom(HMODULE library, uint32_t id);

// Handles as they travel in client blocks and parameter lists (32 bits).
inline HWND WindowOf(uint32_t handle)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
}
inline HICON IconOf(uint32_t handle)
{
    return reinterpret_cast<HICON>(static_cast<uintptr_t>(handle));
}

// The number under key, whichever number type the caller used for it (byte,
// 16-bit, 32-bit signed or unsigned); def when the key is missing or holds
// no number.
inline int32_t NumberOf(const CParamList& list, uint16_t key, int32_t def = 0)
{
    const CParamValue* v = list.FindItem(key);
    if (!v)
        return def;
    switch (v->GetType()) {
    case PARAM_BYTE:
        return v->GetByteValue();
    case PARAM_SHORT:
        return v->GetShortValue();
    case PARAM_INT:
    case PARAM_DWORD:
        return v->GetIntValue();
    default:
        return def;
    }
}
