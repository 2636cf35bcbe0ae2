// The stand-in "mapi32.dll" (see mapistandin.h).
#include "common/tests/mapistandin.h"

#include <cstring>

#include "platform/win32.h"

namespace {

MapiStandInRecord g_record;
ULONG g_answer = 0;

void Copy(char* target, size_t size, const char* text)
{
    std::strncpy(target, text ? text : "(null)", size - 1);
    target[size - 1] = 0;
}

} // namespace

extern "C" {

__declspec(dllexport) ULONG WINAPI MAPISendDocuments(ULONG_PTR uiParam, LPSTR delimiter,
                                                     LPSTR filePaths, LPSTR fileNames,
                                                     ULONG reserved)
{
    ++g_record.calls;
    g_record.uiParam = static_cast<uint32_t>(uiParam);
    g_record.reserved = reserved;
    Copy(g_record.delimiter, sizeof g_record.delimiter, delimiter);
    Copy(g_record.filePaths, sizeof g_record.filePaths, filePaths);
    Copy(g_record.fileNames, sizeof g_record.fileNames, fileNames);
    return g_answer;
}

__declspec(dllexport) MapiStandInRecord* StandInRecord() { return &g_record; }

__declspec(dllexport) void StandInReset(uint32_t answer)
{
    std::memset(&g_record, 0, sizeof g_record);
    g_answer = answer;
}

} // extern "C"
