// The processor's instructions for AES and SHA-1, asked of it once with
// cpuid, and the attributes the code using them is compiled with. That code
// is compiled for those instructions function by function (no global
// compiler switch), so the rest of the program still runs on a processor
// without them; it is only called when the processor says it has them.
#pragma once

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define VX_CRYPTO_X86 1
#if defined(__i386__)
// On 32-bit Windows a function may be entered with the stack aligned to
// 4 bytes only (from a window procedure, a thread start, a callback of the
// system), while the compiler keeps 16-byte vectors on the stack as if it
// were aligned to 16: the entry points of the vector code realign it.
#define VX_CRYPTO_REALIGN __attribute__((force_align_arg_pointer, noinline))
#else
#define VX_CRYPTO_REALIGN __attribute__((noinline))
#endif
#else
#define VX_CRYPTO_X86 0
#endif

namespace vxcrypto {

// AES-NI (AESENC, AESDEC, AESIMC, AESKEYGENASSIST) with SSE2.
bool CpuHasAesInstructions();

// The SHA extensions (SHA1RNDS4, SHA1NEXTE, SHA1MSG1/2) with the SSE2,
// SSSE3 and SSE4.1 instructions the SHA-1 code uses beside them.
bool CpuHasShaInstructions();

} // namespace vxcrypto
