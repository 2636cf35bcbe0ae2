// CarrierObject: the carrier embedding as numbered commands (the numbers and
// keys are in common/protocol/carrier.h). The stream commands drive the
// object's own carrier file: open, any number of reads or writes by the
// mode, close. Hide-all and extract-all move a small payload without a
// hidden header in one call, each with a carrier file of its own.
//
// Results are the carrier file's codes (1, 10, 30, 51, 301, 310, 702, 780,
// 781; see containers/carrier/matrixembed.h); 30 also when hide-all gets
// fewer data bytes than its count. Close answers 0 once a hiding carrier was
// replaced by its complete new copy.
#pragma once

#include <cstdint>

#include "common/modulebase.h"
#include "containers/carrier/carrierfile.h"
#include "containers/carrier/headercipher_win32.h"

class CCarrierObject : public CModuleObjectBase {
public:
    CCarrierObject();
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    uint32_t HideAll(const CParamList& params);
    uint32_t ExtractAll(const CParamList& params);
    uint32_t Open(const CParamList& params);
    uint32_t Read(const CParamList& params);
    uint32_t Write(const CParamList& params);

    CCipherObjectHeaderCipher m_cipher;
    CCarrierFile m_file;
};
