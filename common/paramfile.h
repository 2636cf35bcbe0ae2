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

class CParamFile : public CParamList {
    VX_DECLARE_RUNTIME(CParamFile)
public:
    CParamFile() = default;

    using CParamList::Serialize;
    // Writes or reads the entry: its list record, then for a file its length
    // and bytes. Returns the archive's error.
    int Serialize(CParamArchive& ar) override;

    // Empties the list and the base folder, then stores folder, name, kind.
    void Set(const char* folder, const char* name, uint8_t kind);
    uint8_t GetKind() const;
    // Base folder + relative folder + name.
    CTextBuf GetFullPath() const;
    const CTextBuf& GetBase() const { return m_strBase; }

    // The list part by Copy, and the base folder.
    void CopyEntry(const CParamFile& src);

    // 1 when the archive gives no base folder, else the result of SetBase.
    int CheckBase(CParamArchive& ar);
    // Length of the entry's record payload; 0 when CheckBase fails.
    uint32_t GetSerializedSize(CParamArchive& ar);

protected:
    CTextBuf m_strBase;
};
