// The protocol of the Kapsel module: the commands, parameter keys and
// result codes of KapselObject (encrypted containers) and of
// CompressionObject. The module and every caller (CKapselClient,
// CCompressionClient) include this header. Beside each key: the value type
// code and what the value is.
#pragma once

#include <cstdint>

// ---- KapselObject ---------------------------------------------------------------

enum : uint32_t {
    KAPSELCMD_EXTRACT = 100,         // 100 container, 200, 300, 20; result 500
    KAPSELCMD_CREATE = 101,          // 100, 200, 301, 500 (optional), 350, 20
    KAPSELCMD_SETWORKFOLDER = 200,   // 400 (empty: a new one)
    KAPSELCMD_CLOSESESSION = 201,    // 20
    KAPSELCMD_OPEN = 210,            // 100, 200, 20
    KAPSELCMD_SAVE = 211,            // 100 (empty: current), 200 (empty: current), 20
    KAPSELCMD_NOTIMPLEMENTED = 220,  // always 2
    KAPSELCMD_ISMODIFIED = 301,      // 20; 1 modified, 0 not
    KAPSELCMD_CHECKWORKFOLDER = 302, // 1 when every file of the work folder is free
    KAPSELCMD_RENAMETEST = 303,      // 1 when the work folder can be renamed
    KAPSELCMD_GETSPACE = 305,        // free bytes (file) or capacity (carrier)
    KAPSELCMD_GETWORKFOLDER = 310,   // result 400
    KAPSELCMD_SETPASSWORD = 400,     // 200
    KAPSELCMD_SETPATH = 401,         // 100
    KAPSELCMD_GETPASSWORD = 450,     // result 200
    KAPSELCMD_GETPATH = 451,         // result 100
    KAPSELCMD_SETCONTENT = 500,      // 500
    KAPSELCMD_GETCONTENT = 501,      // result 0
    KAPSELCMD_IDENTIFY = 700,        // 100 path; 0 none, 1 container file, 2 carrier
};

enum : uint16_t {
    KAPSELKEY_RESULT = 0,        // result, 2 list: the content list (GETCONTENT)
    KAPSELKEY_PROGRESS = 20,     // 40 32-bit: address of a progress sink (absent: none)
    KAPSELKEY_PATH = 100,        // 110 text: the container file or carrier
    KAPSELKEY_PASSWORD = 200,    // 110 text: the container's password
    KAPSELKEY_TARGET = 300,      // 110 text: folder the container is extracted into
    KAPSELKEY_SOURCE = 301,      // 110 text: folder or file packed into a new container
    KAPSELKEY_MODE = 350,        // 40 32-bit: 1 shreds the source afterwards
    KAPSELKEY_WORKFOLDER = 400,  // 110 text: the session's work folder
    KAPSELKEY_CONTENT = 500,     // 2 list: the content list
    // Keys of the content list.
    KAPSELCONTENT_LISTING = 200, // 2 list: the file entries of the work folder
    KAPSELCONTENT_RANDOM = 666,  // 1 blob: fresh random bytes
};

enum : uint32_t {
    KAPSELRESULT_OK = 0,
    KAPSELRESULT_NOTIMPLEMENTED = 2,
    KAPSELRESULT_NOMODULE = 10,      // a needed module object cannot be created
    KAPSELRESULT_NOSESSION = 11,
    KAPSELRESULT_BADPARAM = 30,      // empty password; create source neither folder nor file
    KAPSELRESULT_NOMEMORY = 101,     // a listing entry cannot be added
    KAPSELRESULT_NOCONTAINER = 201,  // container file missing (open, extract)
    KAPSELRESULT_FILEINUSE = 203,    // a file of the listing fails the file check
    KAPSELRESULT_NOPATH = 209,       // empty container path
    KAPSELRESULT_TARGETEXISTS = 211, // extraction into the container's folder would overwrite
    KAPSELRESULT_NOTARGET = 221,     // extraction target folder missing
    KAPSELRESULT_NOWORKFOLDER = 234, // work folder could not be prepared
    KAPSELRESULT_UNKNOWNKIND = 310,
    KAPSELRESULT_LEGACY = 312,
    KAPSELRESULT_WRONGPASSWORD = 711,
};

// ---- CompressionObject ----------------------------------------------------------

enum : uint32_t {
    COMPRESSIONCMD_ISSUPPORTED = 100, // 200; 1 for methods 0 and 1, else 0
    COMPRESSIONCMD_COMPRESS = 200,    // 200, 100; result key 100
    COMPRESSIONCMD_DECOMPRESS = 201,  // 200, 100; result key 100
};

enum : uint16_t {
    COMPRESSIONKEY_DATA = 100,   // 1 blob: the data; result: the transformed data
    COMPRESSIONKEY_METHOD = 200, // 10 byte: 0 stored, 1 zlib (absent: 0)
};

enum : uint32_t {
    COMPRESSIONRESULT_OK = 0,
    COMPRESSIONRESULT_BADEXPANDINPUT = 1, // expand: input not a blob or above the limit
    COMPRESSIONRESULT_BADINPUT = 30,      // compress: input not a blob or above the limit
    COMPRESSIONRESULT_NOMEMORY = 101,     // the output buffer cannot be had
    COMPRESSIONRESULT_FAILED = 600,       // zlib error, or no gain
    COMPRESSIONRESULT_UNKNOWNMETHOD = 601,
};
