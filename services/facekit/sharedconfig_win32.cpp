// SharedConfigObject: the registry value store under the configuration. It
// remembers a root key and a base path once, then reads, writes, tests and
// deletes typed values below them. Every operation opens its key and closes
// it again; no handle is kept between operations.
//
// Registry types and parameter types:
//   REG_SZ     <-> type 110 (at most 259 characters are read back)
//   REG_DWORD  <-> type 40
//   REG_BINARY <-  every other type except 0, as many bytes as its length
//                  field gives; read back as type 1
//   a missing or unreadable value reads as the empty value (type 0)
#include <cstring>
#include <vector>

#include "common/modulebase.h"
#include "services/facekit/facekit.h"
#include "services/facekit/facekitclasses.h"

namespace {

// Text values are queried into a buffer of this size: 259 characters and
// their NUL.
const DWORD kTextBufferSize = 260;

class CSharedConfigObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        switch (command) {
        case SHAREDCONFIGCMD_OPEN:
            m_hRoot = RootOf(static_cast<uint32_t>(NumberOf(*params, SHAREDCONFIGKEY_ROOT)));
            m_basePath = params->GetString(SHAREDCONFIGKEY_BASEPATH);
            m_bOpened = true;
            return 0;
        case SHAREDCONFIGCMD_DELETEKEY:
            if (m_bOpened)
                ::RegDeleteKeyA(m_hRoot, m_basePath.GetText() ? m_basePath.GetText() : "");
            return 0;
        case SHAREDCONFIGCMD_DELETEVALUE:
            DeleteValue(*params);
            return 0;
        case SHAREDCONFIGCMD_EXISTS:
            return Exists(*params) ? 1u : 0u;
        case SHAREDCONFIGCMD_READ: {
            CParamValue value;
            bool read = Read(*params, value);
            m_results.SetValue(SHAREDCONFIGKEY_VALUE, value);
            return read ? 0u : SHAREDCONFIGRESULT_FAILED;
        }
        case SHAREDCONFIGCMD_WRITE:
            return Write(*params) ? 0u : SHAREDCONFIGRESULT_FAILED;
        default:
            return 0;
        }
    }

private:
    static HKEY RootOf(uint32_t handle)
    {
        return reinterpret_cast<HKEY>(static_cast<uintptr_t>(handle));
    }

    // The root of one operation: key 300 when present and not 0, else the
    // opened one.
    HKEY RootFor(const CParamList& params) const
    {
        uint32_t given = static_cast<uint32_t>(NumberOf(params, SHAREDCONFIGKEY_ROOT));
        return given ? RootOf(given) : m_hRoot;
    }

    // Base path + section, as they stand (sections begin with '\').
    CTextBuf PathFor(const CParamList& params) const
    {
        CTextBuf path(m_basePath.GetText() ? m_basePath.GetText() : "");
        path += params.GetString(SHAREDCONFIGKEY_SECTION);
        return path;
    }

    static CTextBuf NameFor(const CParamList& params)
    {
        return params.GetString(SHAREDCONFIGKEY_NAME);
    }

    // Opens the operation's key with the access given; NULL when it cannot
    // (also before the store is opened).
    HKEY OpenKey(const CParamList& params, REGSAM access) const
    {
        if (!m_bOpened)
            return nullptr;
        HKEY key = nullptr;
        if (::RegOpenKeyExA(RootFor(params), PathFor(params).GetText(), 0, access, &key) !=
            ERROR_SUCCESS)
            return nullptr;
        return key;
    }

    void DeleteValue(const CParamList& params) const
    {
        HKEY key = OpenKey(params, KEY_SET_VALUE);
        if (!key)
            return;
        ::RegDeleteValueA(key, NameFor(params).GetText());
        ::RegCloseKey(key);
    }

    bool Exists(const CParamList& params) const
    {
        HKEY key = OpenKey(params, KEY_READ);
        if (!key)
            return false;
        DWORD size = 0;
        LONG rc = ::RegQueryValueExA(key, NameFor(params).GetText(), nullptr, nullptr, nullptr,
                                     &size);
        ::RegCloseKey(key);
        return rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA;
    }

    // Reads the value into out (left empty when it cannot be read).
    bool Read(const CParamList& params, CParamValue& out) const
    {
        out.SetType(PARAM_EMPTY);
        HKEY key = OpenKey(params, KEY_READ);
        if (!key)
            return false;
        CTextBuf name = NameFor(params);
        bool read = ReadTyped(key, name.GetText(), out) || ReadBinary(key, name.GetText(), out);
        ::RegCloseKey(key);
        if (!read)
            out.SetType(PARAM_EMPTY);
        return read;
    }

    // A REG_SZ of at most 259 characters or a REG_DWORD.
    static bool ReadTyped(HKEY key, const char* name, CParamValue& out)
    {
        DWORD type = REG_NONE;
        if (::RegQueryValueExA(key, name, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
            return false;
        if (type == REG_SZ) {
            // One byte beyond what is queried, so that a value stored
            // without its NUL still ends inside the buffer.
            char text[kTextBufferSize + 1];
            std::memset(text, 0, sizeof text);
            DWORD size = kTextBufferSize;
            if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text),
                                   &size) != ERROR_SUCCESS ||
                type != REG_SZ)
                return false;
            text[size <= kTextBufferSize ? size : kTextBufferSize] = 0;
            if (std::strlen(text) >= kTextBufferSize)
                return false; // 260 characters stored without a NUL: too long as well
            out.SetString(text);
            return true;
        }
        if (type == REG_DWORD) {
            DWORD number = 0;
            DWORD size = sizeof number;
            if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number),
                                   &size) != ERROR_SUCCESS ||
                type != REG_DWORD)
                return false;
            out.SetInt(static_cast<int32_t>(number));
            return true;
        }
        return false;
    }

    // Everything else: queried for its size first; only REG_BINARY is read.
    static bool ReadBinary(HKEY key, const char* name, CParamValue& out)
    {
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (::RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            type != REG_BINARY)
            return false;
        std::vector<BYTE> data(size ? size : 1);
        DWORD got = size;
        if (::RegQueryValueExA(key, name, nullptr, &type, data.data(), &got) != ERROR_SUCCESS ||
            type != REG_BINARY || got > size)
            return false;
        out.SetType(PARAM_BLOB);
        if (got > 0)
            out.SetData(data.data(), static_cast<int>(got));
        return true;
    }

    bool Write(const CParamList& params) const
    {
        const CParamValue* value = params.FindItem(SHAREDCONFIGKEY_VALUE);
        if (!m_bOpened || !value || value->GetType() == PARAM_EMPTY)
            return false;

        DWORD type = REG_BINARY;
        const BYTE* data = nullptr;
        DWORD size = 0;
        DWORD number = 0;
        switch (value->GetType()) {
        case PARAM_TEXT: {
            const char* text = value->GetText();
            type = REG_SZ;
            data = reinterpret_cast<const BYTE*>(text ? text : "");
            size = static_cast<DWORD>(std::strlen(reinterpret_cast<const char*>(data)) + 1);
            break;
        }
        case PARAM_INT:
            type = REG_DWORD;
            number = value->GetDwordValue();
            data = reinterpret_cast<const BYTE*>(&number);
            size = sizeof number;
            break;
        case PARAM_POINTER:
            data = static_cast<const BYTE*>(value->GetPointer());
            size = value->GetLength();
            break;
        default:
            // Blobs carry their bytes; values held inline and lists have a
            // length of 0 and are stored as an empty binary value.
            if (CParamValue::IsBlobType(value->GetType())) {
                data = value->GetData();
                size = value->GetLength();
            }
            break;
        }
        if (size > 0 && !data)
            return false;

        HKEY key = nullptr;
        if (::RegCreateKeyExA(RootFor(params), PathFor(params).GetText(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                              nullptr) != ERROR_SUCCESS)
            return false;
        LONG rc = ::RegSetValueExA(key, NameFor(params).GetText(), 0, type, data, size);
        ::RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }

    HKEY m_hRoot = nullptr;
    CTextBuf m_basePath;
    bool m_bOpened = false;
};

} // namespace

IModuleApiTarget* CreateSharedConfigObject() { return new CSharedConfigObject; }
