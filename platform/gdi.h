// The class library's graphics objects: a GDI object that owns its handle
// (CGdiObject), and its bitmap and palette kinds. Attach takes a handle over,
// Detach gives it back, DeleteObject and destruction delete it. Win32 only.
#pragma once

#include "platform/win32.h"

class CGdiObject {
public:
    CGdiObject() : m_hObject(nullptr) {}
    virtual ~CGdiObject() { DeleteObject(); }

    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // The object takes h over; a handle it held before is deleted first.
    void Attach(HGDIOBJ h)
    {
        if (h != m_hObject)
            DeleteObject();
        m_hObject = h;
    }
    HGDIOBJ Detach()
    {
        HGDIOBJ h = m_hObject;
        m_hObject = nullptr;
        return h;
    }
    // TRUE when a handle was held and deleted.
    BOOL DeleteObject()
    {
        if (!m_hObject)
            return FALSE;
        BOOL done = ::DeleteObject(m_hObject);
        m_hObject = nullptr;
        return done;
    }

protected:
    HGDIOBJ m_hObject;

private:
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
};

class CBitmap : public CGdiObject {
public:
    HBITMAP GetHandle() const { return static_cast<HBITMAP>(m_hObject); }
    // The bitmap's description; 0 without a handle or when it cannot be read.
    int GetBitmap(BITMAP* out) const
    {
        return m_hObject ? ::GetObjectA(m_hObject, sizeof(BITMAP), out) : 0;
    }
};

class CPalette : public CGdiObject {
public:
    HPALETTE GetHandle() const { return static_cast<HPALETTE>(m_hObject); }
    // The number of entries; 0 without a handle.
    int GetEntryCount() const
    {
        WORD count = 0;
        if (!m_hObject || !::GetObjectA(m_hObject, sizeof count, &count))
            return 0;
        return count;
    }
};
