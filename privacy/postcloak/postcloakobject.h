// PostcloakObject seals and opens texts as sealed messages (over the
// services of the suite's modules) and mails a sealed text through the
// user's mail program; MIMEObject is the Base64 codec the format uses.
// Win32 only.
#pragma once

#include "common/modulebase.h"
#include "common/textbuf.h"

class CPostcloakObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

    CTextBuf m_strBeginLine;
    CTextBuf m_strEndLine;
    CTextBuf m_strHeader;     // lines 2 and 3, built anew for every sealing
    CTextBuf m_strWebAddress; // the web service named in line 3

private:
    uint32_t Init();
    uint32_t Encrypt(CParamList* params);
    uint32_t Decrypt(CParamList* params);
    uint32_t EncryptAndMail(CParamList* params);
};

class CMIMEObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;
};
