// PasswordHelperObject (see passwordhelperobject.h).
#include "security/cipher/passwordhelperobject.h"

#include <cstdlib>

#include "common/memtools.h"
#include "security/cipher/objectparams.h"
#include "security/cipher/passwordmath.h"

namespace {

// The caller's policy record, read once; the default without one.
PasswordPolicy PolicyInput(const CParamList& params)
{
    const PasswordPolicy* given = AddressInput<PasswordPolicy>(params, PASSWORDHELPERKEY_POLICY);
    return given ? *given : kDefaultPasswordPolicy;
}

} // namespace

uint32_t CPasswordHelperObject::Generate(const CParamList& params)
{
    const PasswordPolicy policy = PolicyInput(params);
    uint32_t randomLength = 0;
    const uint8_t* random = BlobInput(params, PASSWORDHELPERKEY_RANDOM, &randomLength);
    const uint32_t length = PolicyPasswordLength(policy);
    if (randomLength < length)
        return PASSWORD_TOOFEWBYTES;
    char* text = static_cast<char*>(std::malloc(size_t(length) + 1));
    if (!text)
        return MODRESULT_BADPARAM;
    const uint32_t rc = GeneratePassword(policy, random, randomLength, text);
    if (rc == PASSWORD_OK)
        m_results.SetString(PASSWORDHELPERKEY_RESULT, text);
    WipeMemory(text, length + 1);
    std::free(text);
    return rc;
}

uint32_t CPasswordHelperObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    CParamList none;
    const CParamList& in = params ? *params : none;
    switch (command) {
    case PASSWORDHELPERCMD_RATE:
        return RatePassword(TextInput(in, PASSWORDHELPERKEY_TEXT));
    case PASSWORDHELPERCMD_POLICYSTRENGTH:
        return PolicyStrength(PolicyInput(in));
    case PASSWORDHELPERCMD_GENERATE:
        return Generate(in);
    case PASSWORDHELPERCMD_CHECKVALUE:
        return PasswordCheckValue(TextInput(in, PASSWORDHELPERKEY_TEXT), TextInput(in, PASSWORDHELPERKEY_LABEL));
    default:
        // APICMD_INIT and APICMD_EXIT included: nothing to set up.
        return 0;
    }
}
