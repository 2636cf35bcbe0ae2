// A small library for the module-path tests: it carries its own copy of the
// common library and reports the paths that copy finds.
#include <cstring>

#include "common/systools.h"

namespace {

void CopyOut(const CTextBuf& text, char* out, int size)
{
    const char* p = text.GetText() ? text.GetText() : "";
    size_t n = std::strlen(p);
    if (size <= 0)
        return;
    if (n >= static_cast<size_t>(size))
        n = static_cast<size_t>(size) - 1;
    std::memcpy(out, p, n);
    out[n] = 0;
}

} // namespace

// Writes GetThisModulePath and GetHostPath as this library sees them.
extern "C" __declspec(dllexport) void VxModulePaths(char* thisModule, char* host, int size)
{
    CopyOut(GetThisModulePath(), thisModule, size);
    CopyOut(GetHostPath(), host, size);
}
