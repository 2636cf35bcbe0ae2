// The common front end of every module class: API answers the generic
// commands, counts initialisation and exit, keeps the caller's client block
// and hands every other command to the class's own handler, OnCommand.
#pragma once

#include <cstdint>

#include "common/clientblock.h"
#include "common/paramvalue.h"
#include "platform/comserver.h"

// Generic commands, answered by every class.
enum : uint32_t {
    APICMD_NOP = 0,
    APICMD_GETRESULTS = 1,
    APICMD_INIT = 10,
    APICMD_EXIT = 11,
    APICMD_SETCLIENT = 15,
    APICMD_GETMODULEPATH = 60,
    APICMD_GETMODULENAME = 61,
    APICMD_GETMODULEFOLDER = 62,
    APICMD_GETHOSTPATH = 63,
    APICMD_GETHOSTNAME = 64,
    APICMD_GETHOSTFOLDER = 65,
    APICMD_GETPREFERREDRESDLLPATH = 70,
};

// Result codes shared by all modules; higher numbers belong to each command.
enum : uint32_t {
    MODRESULT_OK = 0,
    MODRESULT_NOMODULE = 10,   // a module this class needs cannot be created or initialised
    MODRESULT_NORESDLL = 20,   // the language resource library cannot be loaded
    MODRESULT_BADPARAM = 30,   // a parameter is missing or invalid
    MODRESULT_CANCELLED = 40,  // cancelled by the user or stopped by a progress sink
    MODRESULT_NOTSUPPORTED = 50,
};

// Parameter key of the caller's client block (its address, type 40); key 0
// of the results holds the text of the path and name commands.
enum : uint16_t { APIKEY_RESULT = 0, APIKEY_CLIENTBLOCK = 1, APIKEY_PROGRESS = 20 };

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
