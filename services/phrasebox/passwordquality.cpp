#include "services/phrasebox/passwordquality.h"

#include "services/phrasebox/phraseboxres.h"

uint32_t QualityStringId(uint32_t rating)
{
    if (rating >= 128)
        return IDS_PHRASEBOX_QUALITY_BEST;
    if (rating >= 112)
        return IDS_PHRASEBOX_QUALITY_STRONG;
    if (rating >= 64)
        return IDS_PHRASEBOX_QUALITY_GOOD;
    if (rating >= 40)
        return IDS_PHRASEBOX_QUALITY_FAIR;
    if (rating >= 10)
        return IDS_PHRASEBOX_QUALITY_WEAK;
    if (rating >= 1)
        return IDS_PHRASEBOX_QUALITY_POOR;
    return IDS_PHRASEBOX_QUALITY_NONE;
}
