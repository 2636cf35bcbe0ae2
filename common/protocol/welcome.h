// The protocol of the Welcome module: the command of WelcomeObject, the
// first-run wizard. The module and every caller (CWelcomeClient) include
// this header.
#pragma once

#include <cstdint>

enum : uint32_t {
    WELCOMECMD_RUN = 100, // dwParam = the caller's client block; runs the wizard; 0
};
