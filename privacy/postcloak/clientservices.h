// The services of the sealed message format over the suite's modules: a
// fresh client of MIMEObject, CipherObject, HashObject, PasswordHelperObject
// or EntropiaObject for every service handed out, created in-process with
// the caller's block. Win32 only.
#pragma once

#include "common/clientblock.h"
#include "privacy/postcloak/sealedservices.h"

class CClientSealedServices : public SealedServices {
public:
    // block: the caller's (copied).
    explicit CClientSealedServices(const ClientBlock& block);

    std::unique_ptr<SealedCodec> CreateCodec() override;
    std::unique_ptr<SealedCipher> CreateCipher() override;
    std::unique_ptr<SealedHash> CreateHash() override;
    std::unique_ptr<SealedPasswordHelper> CreatePasswordHelper() override;
    std::unique_ptr<SealedRandom> CreateRandom() override;

private:
    ClientBlock m_block;
};
