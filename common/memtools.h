// Wiping key material in memory before it is freed: every byte is written
// 0, then 0xFF, then 0, with writes the compiler keeps even when the memory
// is freed or goes out of scope right afterwards.
#pragma once

#include <cstdint>

class CByteArray;

// Writes the whole buffer three times: all bytes 0, then all 0xFF, then all
// 0. Nothing for a NULL buffer. Returns 0.
int WipeMemory(void* buffer, uint32_t length);

// For each element in turn: 0, then 0xFF, then 0, each through the array's
// guarded element set.
void WipeByteArray(CByteArray& array);
