// KapselObject: the class through which every module uses encrypted
// containers. It keeps one session: a work folder on disk whose files are
// the container's contents, the container's path, password, kind and
// header, and a digest of the work folder taken when the contents were last
// read or written. Two one-shot commands pack a folder or a file into a new
// container and unpack a container into a folder without keeping a session.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/modulebase.h"
#include "common/paramvalue.h"
#include "common/progress.h"
#include "common/protocol/kapsel.h"
#include "common/textbuf.h"

class ContainerServices;

// The result codes under their shorter names.
enum : uint32_t {
    KAPSEL_OK = KAPSELRESULT_OK,
    KAPSEL_NOTIMPLEMENTED = KAPSELRESULT_NOTIMPLEMENTED,
    KAPSEL_NOMODULE = KAPSELRESULT_NOMODULE,
    KAPSEL_NOSESSION = KAPSELRESULT_NOSESSION,
    KAPSEL_BADPARAM = KAPSELRESULT_BADPARAM,
    KAPSEL_NOCONTAINER = KAPSELRESULT_NOCONTAINER,
    KAPSEL_FILEINUSE = KAPSELRESULT_FILEINUSE,
    KAPSEL_NOPATH = KAPSELRESULT_NOPATH,
    KAPSEL_NOTARGET = KAPSELRESULT_NOTARGET,
    KAPSEL_TARGETEXISTS = KAPSELRESULT_TARGETEXISTS,
    KAPSEL_NOWORKFOLDER = KAPSELRESULT_NOWORKFOLDER,
    KAPSEL_UNKNOWNKIND = KAPSELRESULT_UNKNOWNKIND,
    KAPSEL_LEGACY = KAPSELRESULT_LEGACY,
    KAPSEL_WRONGPASSWORD = KAPSELRESULT_WRONGPASSWORD,
};

// Number of random bytes under content key 666.
enum : int { KAPSEL_RANDOMBYTES = 256 };

// The session of a KapselObject.
class CKapselSession {
public:
    CKapselSession();

    CParamList m_header;      // the container's header list: filled by a read, written back by a save
    CParamList m_content;     // {200 listing, 666 random bytes} or a list set by the caller
    CTextBuf m_password;
    CTextBuf m_workFolder;    // internal folder form, trailing '/'
    CTextBuf m_path;          // container file or carrier; survives a session reset
    int m_prepared;           // 1 from a successful session start to the session end
    int m_kind;               // 1 container file, 2 carrier, 3 legacy container file
    uint32_t m_carrierFormat; // CarrierFormat of a carrier path, else 0
    CHashClient m_hash;       // held for the session
    int m_changed;            // the password or the content was replaced since the last read or save
    CParamValue m_digest;     // 20 bytes; empty when the digest could not be taken
};

class CKapselObject : public CModuleObjectBase {
public:
    CKapselObject();
    ~CKapselObject() override;

    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

    // What the listing's file check asks of each file.
    enum CheckKind { CHECK_PLAIN = 0, CHECK_STRICT = 1 };

    // Adds one file entry for every file and subfolder below folder (special
    // folders included) to listing, folders before their contents, each with
    // folder as its base; clears each file's attributes as it is listed;
    // then checks every file entry. Returns 0, the walk's code, or 203 for
    // the first file that fails the check.
    static uint32_t BuildListing(const CTextBuf& folder, CheckKind check, CParamList& listing);

    // Creates a folder "<prefix>NNN" that did not exist under parent (at most
    // 200 names tried; a refusal other than a name already taken ends the
    // search). Returns it in internal folder form, "" when none.
    static CTextBuf CreateUniqueFolder(const CTextBuf& parent, const char* prefix);

private:
    uint32_t StartSession();
    void EndSession();
    void AbandonSession();
    // The digest of the work folder (20 zero bytes when it does not exist;
    // empty when it could not be taken).
    CParamValue FolderDigest(const ProgressSink* sink);
    // Forgets what a container gave or was given: path, password, header,
    // content, kind.
    void ForgetContainer();

    uint32_t SetWorkFolder(const CParamList& params);
    uint32_t SetPath(const CTextBuf& path);
    uint32_t Open(const CParamList& params);
    uint32_t Save(const CParamList& params);
    uint32_t Create(const CParamList& params);
    uint32_t Extract(const CParamList& params);
    uint32_t ExtractBeside(ContainerServices& services, const CTextBuf& container,
                           const CTextBuf& password, const CTextBuf& folder, ProgressSink* sink);
    uint32_t CloseSession(const ProgressSink* sink);
    uint32_t IsModified(const ProgressSink* sink);
    uint32_t CheckWorkFolder();
    uint32_t RenameTest();
    uint32_t GetSpace();

    // Adds 256 fresh random bytes under content key 666 (left out when the
    // random pool cannot be had).
    void AddRandomBytes(CParamList& content);
    // Shreds a folder with everything in it (the folder itself too), or
    // deletes the tree when the shredder cannot be had.
    uint32_t ShredFolder(const CTextBuf& folder, const ProgressSink* sink);
    // The block the container services create their objects with.
    ClientBlock ServiceBlock() const;

    CKapselSession m_session;
    CVerdanixConfigClient m_config;
    CTextBuf m_registration; // value name of the work folder in the working-folder list
};
