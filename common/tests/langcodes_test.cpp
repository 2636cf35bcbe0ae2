#include <gtest/gtest.h>

#include "common/langres.h"

namespace {

struct LanguageCase {
    const char* code;
    uint16_t index;
    uint16_t subIndex;
    const char* fileCode;
};

TEST(LanguageCodes, ConfigurationTextGivesPairAndFileCode)
{
    const LanguageCase cases[] = {
        {"EN", 0, 0, "EN"}, {"en_us", 0, 0, "EN"}, {"en_gb", 0, 1, "EN"}, {"De", 1, 0, "DE"},
        {"fr", 2, 0, "FR"}, {"ES", 3, 0, "ES"},    {"it", 4, 0, "IT"},    {"PT", 0, 0, "EN"},
        {"", 0, 0, "EN"},   {nullptr, 0, 0, "EN"}, {"DE ", 0, 0, "EN"},   {"EN_GBX", 0, 0, "EN"},
    };
    for (const LanguageCase& c : cases) {
        SetModuleLanguage(9, 9); // something to overwrite
        SetLanguageFromCode(c.code);
        const char* shown = c.code ? c.code : "(null)";
        EXPECT_EQ(GetModuleLanguageIndex(), c.index) << shown;
        EXPECT_EQ(GetModuleSubLanguageIndex(), c.subIndex) << shown;
        EXPECT_TRUE(GetLanguageCode().IsEqual(c.fileCode)) << shown;
    }
}

TEST(LanguageCodes, FileCodeIgnoresTheSubIndex)
{
    const char* byIndex[] = {"EN", "DE", "FR", "ES", "IT", "EN", "EN"};
    for (uint16_t i = 0; i < 7; ++i)
        EXPECT_TRUE(LanguageCodeOf(i).IsEqual(byIndex[i])) << i;
    SetModuleLanguage(0, 1);
    EXPECT_TRUE(GetLanguageCode().IsEqual("EN"));
}

TEST(LanguageCodes, LibraryFileName)
{
    EXPECT_TRUE(BuildResDllPath("C:/Program Files/Verdanix/", "Vaultbook", "DE")
                    .IsEqual("C:/Program Files/Verdanix/VaultbookResDE.DLL"));
    EXPECT_TRUE(BuildResDllPath("", "Trayhost", "EN").IsEqual("TrayhostResEN.DLL"));
}

} // namespace
