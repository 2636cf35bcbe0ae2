// HashObject (see hashobject.h).
#include "security/cipher/hashobject.h"

#include <cstring>

#include "common/progress.h"
#include "security/cipher/filehash.h"
#include "security/cipher/objectparams.h"
#include "security/cipher/sha1.h"

uint32_t CHashObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    CParamList none;
    const CParamList& in = params ? *params : none;
    uint8_t digest[SHA1_DIGEST_SIZE];
    uint32_t rc = 0;
    switch (command) {
    case HASHCMD_BLOB: {
        uint32_t length = 0;
        const uint8_t* data = BlobInput(in, HASHKEY_INPUT, &length);
        Sha1(data, length, digest);
        break;
    }
    case HASHCMD_STRING: {
        // Hashed where it stands: the text may be a password.
        const char* text = TextInput(in, HASHKEY_INPUT);
        Sha1(text, text ? std::strlen(text) : 0, digest);
        break;
    }
    case HASHCMD_PATH:
    case HASHCMD_FILE:
    case HASHCMD_FOLDER: {
        const CTextBuf path(TextInput(in, HASHKEY_INPUT));
        const ProgressSink* sink = AddressInput<ProgressSink>(in, HASHKEY_PROGRESS);
        const int names = Value32Input(in, HASHKEY_INCLUDENAMES) != 0;
        const int tree = Value32Input(in, HASHKEY_WHOLETREE) != 0;
        if (command == HASHCMD_PATH)
            rc = HashPath(path, names, sink, digest);
        else if (command == HASHCMD_FILE)
            rc = HashFile(path, names, sink, digest);
        else
            rc = HashFolderTree(path, names, tree, sink, digest);
        break;
    }
    default:
        // APICMD_INIT and APICMD_EXIT included: nothing to set up.
        return 0;
    }
    CParamValue value;
    value.SetData(digest, SHA1_DIGEST_SIZE);
    m_results.SetValue(HASHKEY_DIGEST, value);
    return rc;
}
