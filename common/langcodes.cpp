#include <cstring>

#include "common/langres.h"

namespace {
uint16_t g_wLanguage = 0;
uint16_t g_wSubLanguage = 0;

struct LanguageRow {
    const char* code;
    uint16_t index;
    uint16_t subIndex;
};

// In the order the codes are tested.
const LanguageRow kLanguages[] = {
    {"EN", 0, 0}, {"EN_US", 0, 0}, {"EN_GB", 0, 1}, {"DE", 1, 0},
    {"FR", 2, 0}, {"IT", 4, 0},    {"ES", 3, 0},
};
} // namespace

void SetModuleLanguage(uint16_t index, uint16_t subIndex)
{
    g_wLanguage = index;
    g_wSubLanguage = subIndex;
}

uint16_t GetModuleLanguageIndex() { return g_wLanguage; }
uint16_t GetModuleSubLanguageIndex() { return g_wSubLanguage; }

void SetLanguageFromCode(const char* code)
{
    CTextBuf upper(code);
    upper.MakeUpper();
    for (const LanguageRow& row : kLanguages) {
        if (upper.IsEqual(row.code)) {
            SetModuleLanguage(row.index, row.subIndex);
            return;
        }
    }
    SetModuleLanguage(0, 0);
}

CTextBuf LanguageCodeOf(uint16_t index)
{
    switch (index) {
    case 1: return CTextBuf("DE");
    case 2: return CTextBuf("FR");
    case 3: return CTextBuf("ES");
    case 4: return CTextBuf("IT");
    default: return CTextBuf("EN");
    }
}

CTextBuf GetLanguageCode() { return LanguageCodeOf(g_wLanguage); }

CTextBuf BuildResDllPath(const char* folder, const char* base, const char* code)
{
    CTextBuf path(folder);
    path += base;
    path += "Res";
    path += code;
    path += ".DLL";
    return path;
}
