// The plain-text (CF_TEXT) pieces of OLE drag and drop that the suite's text
// controls share: the format record, the effect a drop asks for by the keys
// held and its narrowing to what the source allows, reading the dropped text
// safely and wiping the copies made of it. Win32 only.
#pragma once

#include <vector>

#include "common/textbuf.h"
#include "platform/win32.h"

#include <ole2.h>

// CF_TEXT in a global memory block, the whole content.
FORMATETC TextFormatEtc();

// Copy while Ctrl is held in keyState, else move.
DWORD KeyDropEffect(DWORD keyState);

// The effect wanted, narrowed to what the source allows: a move the source
// does not allow becomes a copy, and the other way round; none when it
// allows neither. DROPEFFECT_SCROLL in wanted is kept.
DWORD NarrowDropEffect(DWORD wanted, DWORD allowed);

// The CF_TEXT of data, up to its first NUL and never beyond its block, into
// text (terminated). A block handed over to be freed is wiped first. false
// when data has no such text.
bool ReadDroppedText(IDataObject* data, std::vector<char>& text);

// Wipes the characters of a copy of a text before it goes.
void WipeTextCopy(std::vector<char>& text);
void WipeTextCopy(CTextBuf& text);
