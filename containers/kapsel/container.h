// Encrypted containers: writing a content list into a ".vxp" container file
// or a carrier, reading it back, and telling container files apart from
// files of older layouts.
//
// A container file is its header list (binary form, unencrypted), the u16
// password check value, then cipher records up to the end of the file; the
// records decrypt to compressed blocks that expand to the binary form of the
// content list. The stream layers that do this are in containerstreams.h.
#pragma once

#include <cstdint>

#include "common/paramvalue.h"
#include "common/progress.h"
#include "containers/kapsel/containerservices.h"

// Directions and kinds of ProcessContainer.
enum : uint32_t {
    CONTAINER_WRITE = 1,
    CONTAINER_READ = 2,
    CONTAINER_KIND_FILE = 1,
    CONTAINER_KIND_CARRIER = 2,
};

// ContainerPathKind answers.
enum : int {
    CONTAINERPATH_FILE = 1,
    CONTAINERPATH_CARRIER = 2,
    CONTAINERPATH_LEGACY = 3,
};

// Keys of the container header list.
enum : uint16_t {
    CONTAINERKEY_IDENT = 10,      // text, kContainerIdent
    CONTAINERKEY_ALGORITHM = 20,  // byte, CipherAlgorithm (absent: 0)
    CONTAINERKEY_METHOD = 21,     // byte, CompressionMethod (absent: 0)
    CONTAINERKEY_IV = 25,         // blob, the IV
    CONTAINERKEY_SIZE = 30,       // int, byte length of the content's binary form
};

extern const char kContainerIdent[];     // "Verdanix Encrypted File"
extern const char kContainerIdentOld[];  // "VerdanixEncryptedFile"

// Result codes of the container layers (besides those of the archives, the
// file tools and the objects behind the services, which pass through).
enum : int {
    CONTAINER_OK = 0,
    CONTAINER_CHECKIO = 1,         // the check value could not be written or read
    CONTAINER_NOOBJECT = 10,       // a service cannot be had; a layer could not attach
    CONTAINER_NOLOWER = 11,        // block layer could not attach; no lower archive
    CONTAINER_NOHEADER = 30,       // no header list; no buffer or no bytes
    CONTAINER_UNAVAILABLE = 50,    // algorithm or method not available; bad direction or kind
    CONTAINER_BADMODE = 51,        // archive mode not 1 or 2
    CONTAINER_CANNOTOPEN = 204,
    CONTAINER_SHORTWRITE = 205,
    CONTAINER_SHORTREAD = 208,
    CONTAINER_BADIDENT = 310,      // identification, algorithm or carrier format refused;
                                   // a header that is no list or holds a file entry
    CONTAINER_NOTALIST = 311,      // the content read from a carrier is not a list
    CONTAINER_BADBLOCK = 600,      // a record or block too long, or a bad expansion
    CONTAINER_BADMETHOD = 601,     // the header's compression method is not supported
    CONTAINER_BADRECORD = 700,     // a record's length above the maximum
    CONTAINER_BADIV = 705,         // the carrier's IV blob is not 8 bytes
    CONTAINER_WRONGPASSWORD = 711, // check value mismatch
};

// Writes content into a container (direction 1) or reads it back (2), as a
// container file (kind 1) or hidden in a carrier (kind 2, carrierFormat).
// header: the container file's header list (kept and written back with its
// own keys replaced; filled by a read). workFolder: base folder of the
// content's file entries. sink: progress record or NULL. method: the
// CompressionMethod of a write. Returns the first error met, else 0.
//
// A file write goes to containerPath + ".tmp", which is flushed and closed
// before it replaces the old container; on any error the old container is
// left as it was.
uint32_t ProcessContainer(ContainerServices& services, uint32_t direction, uint32_t kind,
                          uint32_t carrierFormat, const char* containerPath, const char* password,
                          const char* workFolder, CParamList* header, CParamList* content,
                          ProgressSink* sink, uint8_t method);

// 1 when the file's first 23 bytes are kContainerIdent, 2 when its first 21
// are kContainerIdentOld, 0 otherwise (also for a missing file or one of
// fewer than 24 bytes).
int IdentifyContainerFile(const char* path);

// 1 container file (extension "vxp"), 3 when such a file is of an older
// layout, 2 any other extension (a carrier).
int ContainerPathKind(const char* path);
