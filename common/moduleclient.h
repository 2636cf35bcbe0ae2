// The caller's side of the module protocol: one client per used class. It
// creates the class by CLSID, initialises it with the caller's block, sends
// commands with their parameter lists, copies the results back and exits and
// releases the object.
#pragma once

#include <cstdint>

#include "common/clientblock.h"
#include "common/paramvalue.h"
#include "platform/comserver.h"

class CModuleClient {
public:
    CModuleClient(const CLSID& clsid, const IID& iid);
    virtual ~CModuleClient();

    // 1 when connected (also when it already was), 0 when the object cannot
    // be created, or its result list cannot be learned.
    int CreateObject(DWORD clsctx = CLSCTX_INPROC_SERVER);
    // Creates and initialises with the caller's block (copied); 1 only when
    // the object exists and accepted APICMD_INIT with result 0.
    int Create(ClientBlock* block, DWORD clsctx = CLSCTX_INPROC_SERVER);
    int Connect(CParamList* list, DWORD clsctx = CLSCTX_INPROC_SERVER);
    // The form modules use for the modules they need: a fresh block with the
    // module-wide language pair and the module's main window as owner.
    int CreateInProc();
    // Sends one command. With a block, key 1 = its address goes into the list
    // (or a local list). After an accepted call, a given list is replaced by a
    // copy of the callee's results. Returns the result code.
    uint32_t Call(uint32_t command, uint32_t dwParam, CParamList* list, ClientBlock* block = nullptr);
    // Exits and releases the object; harmless when not connected.
    void Release();

    // Key 1 = the block's address (copied into the client when given), then
    // create and initialise with that list; returns the connected flag.
    int CreateWithClient(ClientBlock* block, DWORD clsctx = CLSCTX_INPROC_SERVER);
    // Copies the block (when given) and sends APICMD_SETCLIENT with key 1 =
    // the address of the client's copy; returns the result code.
    uint32_t SetClient(ClientBlock* block);
    // The callee's module file and preferred language library (keys 0 of
    // APICMD_GETMODULEPATH and APICMD_GETPREFERREDRESDLLPATH); "" when absent.
    CTextBuf GetModulePath();
    CTextBuf GetPreferredResDLLPath();

    int IsConnected() const { return m_bConnected; }
    int LastCallFailed() const { return m_bLastCallFailed; }
    const ClientBlock& GetBlock() const { return m_block; }
    // The block's address as dwParam, for commands that take it there.
    uint32_t BlockParam() { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&m_block)); }

    int m_bConnected;
    IModuleApi* m_pInterface;
    int m_bLastCallFailed;
    CParamList* m_pResults;
    ClientBlock m_block;

private:
    CModuleClient(const CModuleClient&) = delete;
    CModuleClient& operator=(const CModuleClient&) = delete;

    const CLSID& m_clsid;
    const IID& m_iid;
    bool m_bComInitialised;
};

// Declares a client class bound to one CLSID and interface IID. The second
// constructor binds the same client to another class (tests use it to drive
// a recording module).
#define VX_DECLARE_CLIENT(name, clsid, iid)                                       \
    class name : public CModuleClient {                                           \
    public:                                                                       \
        name() : CModuleClient(clsid, iid) {}                                     \
        name(const CLSID& other, const IID& otherIid) : CModuleClient(other, otherIid) {} \
    }
