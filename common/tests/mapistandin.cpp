// The stand-in "mapi32.dll" (see mapistandin.h).
#include "common/tests/mapistandin.h"

#include "testing/standinrecord.h"

VX_STANDIN_RECORD(MapiStandInRecord)

extern "C" {

__declspec(dllexport) ULONG WINAPI MAPISendDocuments(ULONG_PTR uiParam, LPSTR delimiter,
                                                     LPSTR filePaths, LPSTR fileNames,
                                                     ULONG reserved)
{
    ++g_record.calls;
    g_record.uiParam = static_cast<uint32_t>(uiParam);
    g_record.reserved = reserved;
    CopyStandInText(g_record.delimiter, sizeof g_record.delimiter, delimiter);
    CopyStandInText(g_record.filePaths, sizeof g_record.filePaths, filePaths);
    CopyStandInText(g_record.fileNames, sizeof g_record.fileNames, fileNames);
    return g_answer;
}

} // extern "C"
