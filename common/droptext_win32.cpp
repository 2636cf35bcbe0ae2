#include "common/droptext.h"

#include <cstring>

#include "common/memtools.h"

FORMATETC TextFormatEtc()
{
    FORMATETC f;
    f.cfFormat = CF_TEXT;
    f.ptd = nullptr;
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = -1;
    f.tymed = TYMED_HGLOBAL;
    return f;
}

DWORD KeyDropEffect(DWORD keyState)
{
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DWORD NarrowDropEffect(DWORD wanted, DWORD allowed)
{
    DWORD scroll = wanted & DROPEFFECT_SCROLL;
    DWORD base = wanted & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    if (base && !(base & allowed)) {
        if (allowed & DROPEFFECT_COPY)
            base = DROPEFFECT_COPY;
        else if (allowed & DROPEFFECT_MOVE)
            base = DROPEFFECT_MOVE;
        else
            base = DROPEFFECT_NONE;
    }
    return base | scroll;
}

bool ReadDroppedText(IDataObject* data, std::vector<char>& text)
{
    if (!data)
        return false;
    FORMATETC format = TextFormatEtc();
    STGMEDIUM medium;
    std::memset(&medium, 0, sizeof medium);
    if (FAILED(data->GetData(&format, &medium)))
        return false;
    bool ok = false;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        SIZE_T size = ::GlobalSize(medium.hGlobal);
        if (const char* p = static_cast<const char*>(::GlobalLock(medium.hGlobal))) {
            size_t n = 0;
            while (n < size && p[n])
                ++n;
            text.assign(n + 1, '\0');
            std::memcpy(text.data(), p, n);
            if (!medium.pUnkForRelease)
                WipeMemory(const_cast<char*>(p), static_cast<uint32_t>(size));
            ::GlobalUnlock(medium.hGlobal);
            ok = true;
        }
    }
    ::ReleaseStgMedium(&medium);
    return ok;
}

void WipeTextCopy(std::vector<char>& text)
{
    if (!text.empty())
        WipeMemory(text.data(), static_cast<uint32_t>(text.size()));
}

void WipeTextCopy(CTextBuf& text)
{
    if (text.GetText() && text.GetLength() > 0)
        WipeMemory(text.GetText(), static_cast<uint32_t>(text.GetLength()));
}
