// The protocol of the Carrier module: the commands, parameter keys and
// result codes of CarrierObject, which hides data in BMP and WAV carriers.
// The module and every caller (CCarrierClient, the carrier stream) include
// this header. Beside each key: the value type code and what the value is.
#pragma once

#include <cstdint>

enum : uint32_t {
    CARRIERCMD_ISFORMATSUPPORTED = 100, // dwParam format; 1 for the four hiding formats, else 0
    CARRIERCMD_EXTRACTALL = 150,        // 200, 301, 310; result 300 the bytes
    CARRIERCMD_HIDEALL = 151,           // 200, 301, 300 data, 310
    CARRIERCMD_OPEN = 200,              // 100, 101, 200, 201, 300 header list, 310;
                                        // result 300 the header list
    CARRIERCMD_CLOSE = 201,             // -
    CARRIERCMD_READ = 300,              // 301; result 300 the bytes
    CARRIERCMD_WRITE = 301,             // 300 data
    CARRIERCMD_GETMODE = 400,           // 0 closed, 1 hiding, 2 extracting
    CARRIERCMD_DETECTFORMAT = 401,      // 200; the CarrierFormat
    CARRIERCMD_GETCAPACITY = 402,       // 200; capacity in bytes
};

enum : uint16_t {
    CARRIERKEY_MODE = 100,     // 40 32-bit: 1 hiding, 2 extracting
    CARRIERKEY_FORMAT = 101,   // 40 32-bit: the CarrierFormat
    CARRIERKEY_PATH = 200,     // 110 text: the carrier
    CARRIERKEY_PASSWORD = 201, // 110 text: the password of the hidden header
    CARRIERKEY_DATA = 300,     // 1 blob (read, write, hide all, extract all) or
                               // 2 list (the header list of the open)
    CARRIERKEY_COUNT = 301,    // 40 32-bit: byte count
    CARRIERKEY_TARGET = 310,   // 40 32-bit: address of a ParamArchiveTarget
};

enum : uint32_t {
    CARRIERRESULT_OK = 0,
    CARRIERRESULT_IOERROR = 1,         // the carrier file cannot be read or written
    CARRIERRESULT_NOCIPHER = 10,       // the header cipher cannot be reached
    CARRIERRESULT_BADPARAM = 30,       // missing or invalid parameter
    CARRIERRESULT_PASTEND = 301,       // more bytes read or written than the data length
                                       // (also: fewer written than declared, at close)
    CARRIERRESULT_NOTSUPPORTED = 310,  // not one of the four hiding formats
    CARRIERRESULT_NOBLOWFISH = 702,    // Blowfish not available for the header
    CARRIERRESULT_TOOSMALL = 780,      // the carrier cannot hold the data (and header)
    CARRIERRESULT_NOTHINGHIDDEN = 781, // hidden header wrong: bad password or nothing hidden
};
