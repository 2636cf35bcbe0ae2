// Facekit, the shared user-interface library: its five classes (their
// commands, keys and result codes are in common/protocol/facekit.h).
// Callers create the classes by CLSID through a CModuleClient.
#pragma once

#include <cstdint>

#include "common/classids.h"
#include "common/protocol/facekit.h"

// The classes' identifiers (CLSID_FacekitObject, IID_IFacekitObject, ...
// CLSID_SharedConfigObject, IID_ISharedConfigObject) are those of the suite's
// table of class identifiers.
