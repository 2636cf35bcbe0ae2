// A data object of Explorer's kind: it gives a list of file names as
// CF_HDROP in global memory (a DROPFILES block), as Explorer hands its
// selection to a shell extension. Win32 only.
#pragma once

#include "platform/win32.h"

#include <cstring>
#include <string>
#include <vector>

// The bytes of a DROPFILES block: the header, then each name and its
// terminator, then one more terminator; wide names when wide is set.
inline std::vector<BYTE> DropFilesBytes(const std::vector<std::string>& names, bool wide)
{
    std::vector<BYTE> bytes(sizeof(DROPFILES), 0);
    DROPFILES* header = reinterpret_cast<DROPFILES*>(bytes.data());
    header->pFiles = sizeof(DROPFILES);
    header->fWide = wide ? TRUE : FALSE;
    auto put = [&](const std::string& s) {
        for (char c : s) {
            bytes.push_back(static_cast<BYTE>(c));
            if (wide)
                bytes.push_back(0);
        }
        bytes.push_back(0);
        if (wide)
            bytes.push_back(0);
    };
    for (const std::string& name : names)
        put(name);
    put("");
    return bytes;
}

// A data object that gives only CF_HDROP in global memory (content aspect),
// a fresh copy at every request; with offerDrop false it gives nothing.
class CDropData : public IDataObject {
public:
    explicit CDropData(const std::vector<std::string>& names, bool wide = false,
                       bool offerDrop = true)
        : m_bytes(DropFilesBytes(names, wide)), m_bOffer(offerDrop)
    {
    }
    int Requests() const { return m_nRequests; }
    LONG References() const { return m_nRef; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDataObject))
            return E_NOINTERFACE;
        *ppv = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    // Lives on the test's stack: the count only shows what is still held.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_nRef); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--m_nRef); }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        ++m_nRequests;
        if (!format || !medium)
            return E_INVALIDARG;
        std::memset(medium, 0, sizeof *medium);
        if (!m_bOffer || format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL) ||
            format->dwAspect != DVASPECT_CONTENT)
            return DV_E_FORMATETC;
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, m_bytes.size());
        if (!memory)
            return E_OUTOFMEMORY;
        std::memcpy(::GlobalLock(memory), m_bytes.data(), m_bytes.size());
        ::GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return m_bOffer && format && format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (out)
            out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    std::vector<BYTE> m_bytes;
    bool m_bOffer;
    LONG m_nRef = 1;
    int m_nRequests = 0;
};
