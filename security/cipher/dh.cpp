// Diffie-Hellman key agreement (see dh.h).
#include "security/cipher/dh.h"

#include <cstring>

#include "common/memtools.h"
#include "common/progress.h"
#include "security/cipher/bignum.h"

// The 2048-bit prime published for SKIP's Diffie-Hellman exchange; (p-1)/2
// is prime too.
const char kDhPrimeHex[] =
    "F64257B7087F081772A2BAD6A942F305E8F95311394FB6F16EB94B3820DA01A7"
    "56A314E98F4055F3D007C6CB43A994ADF74C648649F80C83BD65E917D4A1D350"
    "F8F5595FDC76524F3D3D8DDBCE99E1579259CDFDB8AE744FC5FC76BC83C54730"
    "61CE7CC966FF15F9BBFD915EC701AAD35B9E8DA0A5723AD41AF0BF4600582BE5"
    "F488FD584E49DBCD20B49DE49107366B336C380D451D0F7C88B31C7C5B2D8EF6"
    "F3C923C043F0A55B188D8EBB558CB85D38D334FD7C175743A31D186CDE33212C"
    "B52AFF3CE1B1294018118D7C84A70A72D686C40319C807297ACA950CD9969FAB"
    "D00A509B0246D3083D66A45D419F9C7CBD894B221926BAABA25EC355E9320B3B";
const char kDhGeneratorText[] = "2";

static_assert(sizeof kDhPrimeHex == 2 * DH_VALUE_SIZE + 1, "512 hexadecimal digits");

namespace {

const char kKeyAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
static_assert(sizeof kKeyAlphabet == 62 + 1, "62 characters");

uint8_t ReverseBits(uint8_t b)
{
    b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
    return b;
}

// The group's numbers, read from their texts as every computation starts.
void LoadGroup(BigUnit& unit, BigNum& p, BigNum& g)
{
    unit.FromText(p, kDhPrimeHex, 16);
    unit.FromText(g, kDhGeneratorText, 16);
}

} // namespace

void DhValueToNumber(BigUnit& unit, BigNum& r, const uint8_t value[DH_VALUE_SIZE])
{
    uint8_t bytes[DH_VALUE_SIZE];
    for (uint32_t i = 0; i < DH_VALUE_SIZE; ++i)
        bytes[i] = ReverseBits(value[i]);
    unit.FromBytes(r, bytes, sizeof bytes);
    WipeMemory(bytes, sizeof bytes);
}

bool DhNumberToValue(BigUnit& unit, const BigNum& a, uint8_t value[DH_VALUE_SIZE])
{
    uint8_t bytes[DH_VALUE_SIZE];
    if (!unit.ToBytes(a, bytes, sizeof bytes))
        return false;
    for (uint32_t i = 0; i < DH_VALUE_SIZE; ++i)
        value[i] = ReverseBits(bytes[i]);
    WipeMemory(bytes, sizeof bytes);
    return true;
}

void DhKeyText(const uint8_t shared[DH_VALUE_SIZE], char keyText[DH_KEYTEXT_LENGTH + 1])
{
    for (uint32_t i = 0; i < DH_KEYTEXT_LENGTH; ++i)
        keyText[i] = kKeyAlphabet[shared[i] % 62];
    keyText[DH_KEYTEXT_LENGTH] = '\0';
}

uint32_t DhGenerate(const uint8_t* secret, size_t secretLength, uint8_t publicValue[DH_VALUE_SIZE],
                    const ProgressSink* sink)
{
    if (!secret || secretLength < DH_VALUE_SIZE)
        return DH_BADINPUT;
    InvokeCallback(sink, PROGRESS_START, 100);
    BigUnit unit;
    BigNum p, g, x, y;
    LoadGroup(unit, p, g);
    DhValueToNumber(unit, x, secret);

    InvokeCallback(sink, PROGRESS_BEGINSTEP, 100);
    unit.ModPower(y, g, x, p, sink);
    InvokeCallback(sink, PROGRESS_ENDSTEP, 0);

    uint8_t value[DH_VALUE_SIZE];
    const bool done = DhNumberToValue(unit, y, value);
    if (done)
        std::memcpy(publicValue, value, sizeof value);
    unit.Clear(x);
    InvokeCallback(sink, PROGRESS_CLOSE, 0);
    return done ? DH_OK : DH_FAILED;
}

uint32_t DhAgree(const uint8_t* secret, size_t secretLength, const uint8_t* peer, size_t peerLength,
                 char keyText[DH_KEYTEXT_LENGTH + 1], const ProgressSink* sink)
{
    if (!secret || secretLength < DH_VALUE_SIZE || !peer || peerLength < DH_VALUE_SIZE)
        return DH_BADINPUT;
    BigUnit unit;
    BigNum p, g, x, y, s, limit;
    LoadGroup(unit, p, g);
    DhValueToNumber(unit, y, peer);
    // The peer's value must lie in 2 .. p-2.
    BigNum two;
    unit.SetInt(two, 2);
    unit.Subtract(limit, p, two);
    if (unit.Error())
        return DH_FAILED;
    if (BigUnit::Compare(y, two) < 0 || BigUnit::Compare(y, limit) > 0)
        return DH_BADINPUT;

    InvokeCallback(sink, PROGRESS_START, 100);
    DhValueToNumber(unit, x, secret);
    InvokeCallback(sink, PROGRESS_BEGINSTEP, 100);
    unit.ModPower(s, y, x, p, sink);
    InvokeCallback(sink, PROGRESS_ENDSTEP, 0);

    uint8_t shared[DH_VALUE_SIZE];
    const bool done = DhNumberToValue(unit, s, shared);
    if (done)
        DhKeyText(shared, keyText);
    WipeMemory(shared, sizeof shared);
    unit.Clear(x);
    unit.Clear(s);
    InvokeCallback(sink, PROGRESS_CLOSE, 0);
    return done ? DH_OK : DH_FAILED;
}
