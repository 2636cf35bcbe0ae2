// The protocol of the Covermill module: the commands, parameter keys and
// result codes of CovermillObject (the carrier maker wizard and the open
// dialog for carriers), SoundRecorderObject (a new WAV carrier from the
// sound card) and GraphicScannerObject (a new BMP carrier from a scanner).
// The module and every caller (CCovermillClient and the wizard's own
// clients) include this header. Beside each key: the value type code and
// what the value is.
#pragma once

#include <cstdint>

// ---- CovermillObject ------------------------------------------------------------

enum : uint32_t {
    COVERMILLCMD_RUN = 100,        // 100, 200; result 0 the chosen carrier; 0, 40 cancelled, 10
    COVERMILLCMD_OPENDIALOG = 200, // 100; result 0 the chosen file; 0, 1 cancelled
};

enum : uint16_t {
    COVERMILLKEY_PATH = 0,          // result, 110 text: the chosen carrier ("" when none)
    COVERMILLKEY_FOLDER = 100,      // 110 text: folder the file dialogs start in
    COVERMILLKEY_MINCAPACITY = 200, // 40 32-bit: bytes the carrier must hold; 0 no size test
};

enum : uint32_t {
    COVERMILLRESULT_OK = 0,
    COVERMILLRESULT_DIALOGCANCELLED = 1, // the open dialog was cancelled
    COVERMILLRESULT_NOMODULE = 10,       // a module of the wizard cannot be created
    COVERMILLRESULT_CANCELLED = 40,      // the wizard was cancelled
};

// ---- SoundRecorderObject -------------------------------------------------------

enum : uint32_t {
    SOUNDRECORDERCMD_RUN = 100, // 200; result 0 the saved WAV file ("" when cancelled); 0, 10
};

enum : uint16_t {
    SOUNDRECORDERKEY_PATH = 0,          // result, 110 text: the saved file
    SOUNDRECORDERKEY_MINCAPACITY = 200, // 40 32-bit: bytes the new carrier must hold
};

// ---- GraphicScannerObject ------------------------------------------------------

enum : uint32_t {
    GRAPHICSCANNERCMD_RUN = 100, // 200; result 0 the saved BMP file; 0 OK, 40 cancelled, 10
};

enum : uint16_t {
    GRAPHICSCANNERKEY_PATH = 0,          // result, 110 text: the saved file
    GRAPHICSCANNERKEY_MINCAPACITY = 200, // 40 32-bit: given by the wizard, not used
};

enum : uint32_t {
    GRAPHICSCANNERRESULT_OK = 0,
    GRAPHICSCANNERRESULT_NOMODULE = 10,  // the support or the carrier object cannot be created
    GRAPHICSCANNERRESULT_CANCELLED = 40,
};
