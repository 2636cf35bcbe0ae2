// The common front end of every module class: API answers the generic
// commands, counts initialisation and exit, keeps the caller's client block
// and hands every other command to the class's own handler, OnCommand.
#pragma once

#include <cstdint>

#include "common/clientblock.h"
#include "common/protocol/api.h"
#include "common/paramvalue.h"
#include "platform/comserver.h"

class CModuleObjectBase : public IModuleApiTarget {
public:
    CModuleObjectBase();
    ~CModuleObjectBase() override;

    // The class's own handler: the command, dwParam unchanged, and a list
    // that shows the caller's own items. Returns the result code.
    virtual uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) = 0;

    // One call: S_OK when accepted, S_FALSE when refused or failed at the
    // front end; *pdwResult is the command's result.
    HRESULT API(uint32_t command, uint32_t dwParam, CParamList* params, DWORD* pdwResult);
    HRESULT CallApi(DWORD dwCommand, DWORD dwParam, DWORD dwParamVC, DWORD* pdwResult) override;

    int m_nInitCount;
    int m_bError;
    CParamList m_results;
    ClientBlock m_storedBlock;
    ClientBlock m_callBlock;
    HMODULE m_hLanguageLibrary;

private:
    // The address held in key 1 (type 40), 0 when there is none.
    static const ClientBlock* BlockOf(const CParamList& list);
    void PutPath(const CTextBuf& path);
};

// The working object of a module class: what a handler hands it before
// every command.
class CModuleWorker {
public:
    CModuleWorker();
    virtual ~CModuleWorker() = default;

    void SetContext(const ClientBlock& stored, const ClientBlock& call, CParamList* results);

    ClientBlock m_storedBlock;
    ClientBlock m_callBlock;
    CParamList* m_pResults;
};
