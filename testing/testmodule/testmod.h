// A module library for the tests of the module frame: its classes record
// what the front end hands them and answer with it.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// {6C1D3A10-5E2B-4B7A-9C41-0D2E7F3A9B01} and its interface
static const CLSID CLSID_TestmodObject = {
    0x6c1d3a10, 0x5e2b, 0x4b7a, {0x9c, 0x41, 0x0d, 0x2e, 0x7f, 0x3a, 0x9b, 0x01}};
static const IID IID_ITestmodObject = {
    0x6c1d3a11, 0x5e2b, 0x4b7a, {0x9c, 0x41, 0x0d, 0x2e, 0x7f, 0x3a, 0x9b, 0x01}};
// A class whose first initialisation always fails with the code in the
// module-wide setting (default 20, the missing language library).
static const CLSID CLSID_TestmodFailObject = {
    0x6c1d3a12, 0x5e2b, 0x4b7a, {0x9c, 0x41, 0x0d, 0x2e, 0x7f, 0x3a, 0x9b, 0x01}};
static const IID IID_ITestmodFailObject = {
    0x6c1d3a13, 0x5e2b, 0x4b7a, {0x9c, 0x41, 0x0d, 0x2e, 0x7f, 0x3a, 0x9b, 0x01}};

// A class that records the last command it received and answers with a
// reply set beforehand: the fake callee of the client shortcut tests.
static const CLSID CLSID_TestmodRecorderObject = {
    0x6c1d3a14, 0x5e2b, 0x4b7a, {0x9c, 0x41, 0x0d, 0x2e, 0x7f, 0x3a, 0x9b, 0x01}};
static const IID IID_ITestmodRecorderObject = {
    0x6c1d3a15, 0x5e2b, 0x4b7a, {0x9c, 0x41, 0x0d, 0x2e, 0x7f, 0x3a, 0x9b, 0x01}};

enum {
    RECORDERCMD_SETREPLY = 65000, // 601 result code, 602 the result list to answer with
    RECORDERCMD_GETLAST = 65001,  // results: 611 command, 612 dwParam, 613 the list received
};

enum : uint16_t {
    RECORDERKEY_REPLYCODE = 601,   // 40 32-bit: the result code to answer with
    RECORDERKEY_REPLYLIST = 602,   // 2 list: the results to answer with
    RECORDERKEY_LASTCOMMAND = 611, // result, 41 32-bit: the last command received
    RECORDERKEY_LASTPARAM = 612,   // result, 41 32-bit: its dwParam
    RECORDERKEY_LASTLIST = 613,    // result, 2 list: the parameter list it came with
};

// Own commands of TestmodObject.
enum {
    // Result keys stay clear of key 1, which a parameter list reads as the
    // address of a client block.
    TESTMODCMD_COUNTS = 100,      // results: 201 inits seen, 202 exits seen, 203 init count,
                                  // 204, 205 module-wide inits and exits of the failing class
    TESTMODCMD_CALLBLOCK = 101,   // results: 211 caption, 212 language, 213 sub-language, 214 owner
    TESTMODCMD_ADDITEM = 102,     // adds key 500 = "from callee" to the caller's list
    TESTMODCMD_RESSTRING = 103,   // results: 0 string 1 of the language library
    TESTMODCMD_ECHO = 104,        // results: 0 dwParam, 221 count of the parameter list
    TESTMODCMD_SETFAILCODE = 105, // key 231: the code the failing class answers INIT with
};

enum : uint16_t {
    TESTMODKEY_RESULT = 0,         // result: 110 text string 1 (RESSTRING); 41 dwParam (ECHO)
    TESTMODKEY_INITSSEEN = 201,    // result, 40 32-bit: INITs the handler saw
    TESTMODKEY_EXITSSEEN = 202,    // result, 40 32-bit: EXITs the handler saw
    TESTMODKEY_INITCOUNT = 203,    // result, 40 32-bit: the front end's init count
    TESTMODKEY_FAILINITS = 204,    // result, 40 32-bit: module-wide INITs of the failing class
    TESTMODKEY_FAILEXITS = 205,    // result, 40 32-bit: module-wide EXITs of the failing class
    TESTMODKEY_CAPTION = 211,      // result, 110 text: caption of the call's client block
    TESTMODKEY_LANGUAGE = 212,     // result, 40 32-bit: its language index
    TESTMODKEY_SUBLANGUAGE = 213,  // result, 40 32-bit: its sub-language index
    TESTMODKEY_OWNER = 214,        // result, 40 32-bit: its owner window
    TESTMODKEY_PARAMCOUNT = 221,   // result, 40 32-bit: items of the parameter list
    TESTMODKEY_FAILCODE = 231,     // 40 32-bit: the code the failing class answers INIT with
    TESTMODKEY_FROMCALLEE = 500,   // 110 text: the item ADDITEM adds to the caller's list
};
