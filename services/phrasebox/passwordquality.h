// The quality word of a password rating: which string of the language
// library names a strength in bits. Portable.
#pragma once

#include <cstdint>

// String number for rating (bits): 9 from 128, 8 from 112, 7 from 64,
// 6 from 40, 5 from 10, 10 for 1 to 9, 4 for 0.
uint32_t QualityStringId(uint32_t rating);
