#include "common/paramfile.h"

#include "common/paramarchive.h"

VX_IMPLEMENT_RUNTIME(CParamFile, CParamList)

void CParamFile::Set(const char* folder, const char* name, uint8_t kind)
{
    RemoveAll();
    m_strBase = "";
    SetString(PARAMFILE_FOLDER, folder);
    SetString(PARAMFILE_NAME, name);
    SetByte(PARAMFILE_KIND, kind);
}

uint8_t CParamFile::GetKind() const { return GetByte(PARAMFILE_KIND, PARAMFILE_ISFILE); }

CTextBuf CParamFile::GetFullPath() const
{
    CTextBuf path(m_strBase.GetText());
    path += GetString(PARAMFILE_FOLDER);
    path += GetString(PARAMFILE_NAME);
    return path;
}

void CParamFile::CopyEntry(const CParamFile& src)
{
    AssignFrom(src);
    m_strBase = src.m_strBase;
}

int CParamFile::CheckBase(CParamArchive& ar)
{
    const ParamArchiveTarget* target = ar.m_pTarget;
    if (!target || !target->pszBaseFolder)
        return PARAMAR_NOBASE;
    // Entries under a base folder are moved by the file tools, which this
    // build does not carry: the folder cannot be used.
    m_strBase = "";
    return PARAMFILE_NOBASEFOLDER;
}

uint32_t CParamFile::GetSerializedSize(CParamArchive& ar)
{
    if (CheckBase(ar))
        return 0;
    CParamArchive measure;
    measure.Open(CParamArchive::modeWrite, nullptr);
    CParamList::Serialize(measure);
    return measure.m_nByteCount;
}

int CParamFile::Serialize(CParamArchive& ar)
{
    int rc = CheckBase(ar);
    if (rc) {
        ar.SetError(rc);
        return ar.m_nError;
    }
    return ar.m_nError;
}
