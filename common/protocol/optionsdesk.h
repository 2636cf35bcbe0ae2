// The protocol of the Optionsdesk module: the command and parameter key of
// OptionsdeskObject, the settings sheet. The module and every caller
// (COptionsdeskClient) include this header. Beside each key: the value type
// code and what the value is.
#pragma once

#include <cstdint>

enum : uint32_t {
    OPTIONSDESKCMD_SHOW = 100, // 100; runs the settings sheet; 0
};

enum : uint16_t {
    OPTIONSDESKKEY_TEXT = 100, // 110 text: the caller's module word (not used by the sheet)
};
