// Registry, system and clipboard tools (see regtools.h).
#include "common/regtools.h"

#include <cstdlib>
#include <cstring>

#include "common/systools.h"

namespace {

// Opens root\subKey for reading only.
HKEY OpenForReading(HKEY root, const char* subKey)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

int OpenRegistryKey(HKEY root, const char* subKey, HKEY* out)
{
    *out = nullptr;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, subKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return 0;
    *out = key;
    return 1;
}

int CreateRegistryKey(HKEY root, const char* subKey, HKEY* out)
{
    if (out)
        *out = nullptr;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (::RegCreateKeyExA(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                          nullptr, &key, &disposition) != ERROR_SUCCESS)
        return 0;
    if (out)
        *out = key;
    else
        ::RegCloseKey(key);
    return 1;
}

int CloseRegistryKey(HKEY key) { return ::RegCloseKey(key) == ERROR_SUCCESS ? 1 : 0; }

int DeleteRegistryKey(HKEY root, const char* subKey)
{
    return ::RegDeleteKeyA(root, subKey) == ERROR_SUCCESS ? 1 : 0;
}

int DeleteRegistryTree(HKEY root, const char* subKey)
{
    if (!subKey || !*subKey)
        return 0; // never the root itself
    HKEY key = nullptr;
    LONG rc = ::RegOpenKeyExA(root, subKey, 0, KEY_READ | KEY_WRITE, &key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return 1;
    if (rc != ERROR_SUCCESS)
        return 0;
    int ok = 1;
    // Always the first remaining sub-key: the indexes shift as keys go.
    DWORD skipped = 0;
    for (;;) {
        char name[256];
        DWORD length = sizeof name;
        rc = ::RegEnumKeyExA(key, skipped, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS)
            break;
        if (!DeleteRegistryTree(key, name)) {
            ok = 0;
            ++skipped; // leave it, go on with the others
        }
    }
    ::RegCloseKey(key);
    if (!ok)
        return 0;
    rc = ::RegDeleteKeyA(root, subKey);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? 1 : 0;
}

int ReadRegistryText(HKEY root, const char* subKey, const char* valueName, CTextBuf& out)
{
    HKEY key = OpenForReading(root, subKey);
    if (!key)
        return 0;
    // One byte more than announced, so a value stored without its terminator
    // can be terminated here.
    char buffer[REGTEXT_BUFFER + 1];
    std::memset(buffer, 0, sizeof buffer);
    DWORD type = 0;
    DWORD size = REGTEXT_BUFFER;
    LONG rc = ::RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                                 &size);
    ::RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ || size > REGTEXT_BUFFER)
        return 0;
    // Without a terminator among the bytes read, a full buffer holds 260
    // characters: one too many.
    if (size == REGTEXT_BUFFER && !std::memchr(buffer, 0, size))
        return 0;
    buffer[size] = 0;
    out = buffer;
    return 1;
}

int WriteRegistryText(HKEY root, const char* subKey, const char* valueName, const char* text)
{
    HKEY key = nullptr;
    if (!CreateRegistryKey(root, subKey, &key))
        return 0;
    if (!text)
        text = "";
    const DWORD size = static_cast<DWORD>(std::strlen(text) + 1);
    LONG rc = ::RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                               size);
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 1 : 0;
}

int ReadRegistryBinary(HKEY root, const char* subKey, const char* valueName, uint8_t** buffer,
                       uint32_t* length)
{
    *buffer = nullptr;
    *length = 0;
    HKEY key = OpenForReading(root, subKey);
    if (!key)
        return 0;
    DWORD type = 0;
    DWORD size = 0;
    int ok = 0;
    if (::RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_BINARY) {
        // Exactly the size the value has; the read below is bounded by it.
        uint8_t* block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
        DWORD got = size;
        if (block && ::RegQueryValueExA(key, valueName, nullptr, &type, block, &got) ==
                         ERROR_SUCCESS &&
            type == REG_BINARY && got <= size) {
            *buffer = block;
            *length = got;
            ok = 1;
        } else {
            std::free(block);
        }
    }
    ::RegCloseKey(key);
    return ok;
}

int WriteRegistryBinary(HKEY root, const char* subKey, const char* valueName, const void* bytes,
                        uint32_t length)
{
    HKEY key = nullptr;
    if (!CreateRegistryKey(root, subKey, &key))
        return 0;
    LONG rc = ::RegSetValueExA(key, valueName, 0, REG_BINARY, static_cast<const BYTE*>(bytes),
                               length);
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 1 : 0;
}

int IsWindowsNT() { return (::GetVersion() & 0x80000000u) == 0 ? 1 : 0; }

CTextBuf GetOsName() { return OsNameFromCode(GetOsVersionCode()); }

void EmptyClipboardOf(HWND window)
{
    if (::OpenClipboard(window)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}
