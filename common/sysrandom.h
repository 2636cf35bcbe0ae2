// Bytes from the system's cryptographic source: /dev/urandom where there is
// one, else the run-time's random device (rand_s on Windows). Portable.
#pragma once

#include <cstdint>

// Fills out with count bytes; false when no source answered (out is then
// not to be used).
bool SystemRandomBytes(uint8_t* out, uint32_t count);
