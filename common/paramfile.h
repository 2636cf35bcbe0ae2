// CParamFile: one file or folder carried in a parameter list (the payload of
// a type-3100 value). Its list holds the entry's kind (key 100), name (200),
// folder relative to the base folder (201) and information list (300).
#pragma once

#include <cstdint>

#include "common/paramvalue.h"
#include "common/textbuf.h"

enum : uint16_t {
    PARAMFILE_KIND = 100,
    PARAMFILE_NAME = 200,
    PARAMFILE_FOLDER = 201,
    PARAMFILE_INFO = 300,
};

enum : uint8_t { PARAMFILE_ISFILE = 0, PARAMFILE_ISFOLDER = 1 };

// Result codes of a transfer, besides the archive's own (paramarchive.h: 1 no
// base folder, 101 no memory, 205, 208, 209, 221, 222) and those of creating
// the base folder (filetools.h: 1, 30, 234).
enum : int {
    PARAMFILE_CANNOTOPEN = 204,     // the file cannot be opened (for reading when
                                    // writing the entry, for writing when reading it)
    PARAMFILE_NOFOLDERBASE = 220,   // a folder entry's base folder does not exist
};

// Size of the one buffer a file's bytes pass through.
enum { PARAMFILE_CHUNK = 100000 };

class CParamFile : public CParamList {
    VX_DECLARE_RUNTIME(CParamFile)
public:
    CParamFile() = default;

    using CParamList::Serialize;
    // Writes or reads the entry under the target's base folder (CheckBase;
    // its failure becomes the archive's error): the list record, then for a
    // file its u32 length and bytes, in chunks of PARAMFILE_CHUNK bytes.
    //   Writing: the file's or folder's information is read into key 300
    //   after the record went out, so it travels when the entry was measured
    //   before within the same list. A measuring pass (target pass kind 1)
    //   writes a file's length and counts its bytes without opening it.
    //   Exactly the length written is sent: a file that shrank meanwhile
    //   stops the stream with 208.
    //   Reading: the file is created (truncated) and filled, or the folder
    //   created with its parents; then key 300 is applied. An entry whose
    //   name or relative folder would leave the base folder (a ".." step or
    //   one of dots and blanks only, a drive, a leading '/' or '', a ':'
    //   anywhere, a device name such as CON or lpt1.txt as any part), or
    //   whose full path is OS_MAX_PATH characters or longer, is refused with
    //   PARAMFILE_BADNAME and nothing is written or created for it. A file
    //   length beyond what the stream holds is refused (209) before the file
    //   is created; a stream that ends early stops with 208; a file that
    //   cannot take the bytes with 205. A partly written file stays.
    // Every code becomes the archive's error, so the rest of the stream fails
    // with it. Returns the archive's error.
    int Serialize(CParamArchive& ar) override;

    // Empties the list and the base folder, then stores folder, name, kind.
    void Set(const char* folder, const char* name, uint8_t kind);
    uint8_t GetKind() const;
    // Base folder + relative folder + name.
    CTextBuf GetFullPath() const;
    const CTextBuf& GetBase() const { return m_strBase; }

    // The list part by Copy, and the base folder.
    void CopyEntry(const CParamFile& src);

    // When folder (internal folder form, ending in '/') exists: base =
    // folder and 0; else base = "" and PARAMFILE_NOBASEFOLDER.
    int SetBase(const char* folder);
    // PARAMAR_NOBASE when the archive has no target or the target names no
    // base folder, else the result of SetBase(target's base folder).
    int CheckBase(CParamArchive& ar);
    // Size of the file at the full path; 0 when it cannot be opened.
    uint32_t GetFileLength() const;
    // Length of the entry's record payload: the list record as a measuring
    // archive counts it, plus 4 + GetFileLength() for a file entry; 0 when
    // CheckBase fails.
    uint32_t GetSerializedSize(CParamArchive& ar);
    // Reads the file's or folder's information into key 300 when the entry
    // has none yet (nothing for a missing file or another kind).
    void TakeInfo();

protected:
    // The full path in internal form, as the file calls take it.
    CTextBuf EntryPath() const;
    // 1 when name and relative folder stay inside the base folder.
    int IsContained() const;
    int WriteFileBytes(CParamArchive& ar);
    int ReadFileBytes(CParamArchive& ar);
    int TransferFolder(CParamArchive& ar);

    CTextBuf m_strBase;
};
