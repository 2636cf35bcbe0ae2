// A content list of a folder for the tests, tools and benchmarks: key 200 a
// list of file entries, one per file and subfolder (the walk's order), as
// the container object builds it.
#pragma once

#include <cstdint>

#include "common/filetools.h"
#include "common/paramfile.h"
#include "common/paramvalue.h"
#include "common/protocol/kapsel.h"

namespace kapseltest {

inline int AddListingEntry(const char*, const char* rel, const char* name, int kind, int, int user)
{
    auto* list = reinterpret_cast<CParamList*>(static_cast<intptr_t>(user));
    CParamFile f;
    f.Set(rel, name, kind == WALK_KIND_FILE ? PARAMFILE_ISFILE : PARAMFILE_ISFOLDER);
    return list->AddFile(f) >= 0 ? 0 : 1;
}

// 0, or the walk's error. folder ends in '/'.
inline int BuildFolderContent(const char* folder, CParamList& content)
{
    CParamList listing;
    const int rc = WalkFolder(CTextBuf(folder), CTextBuf(""), AddListingEntry, 0,
                              static_cast<int>(reinterpret_cast<intptr_t>(&listing)),
                              WALK_SPECIALFOLDERS);
    if (rc)
        return rc;
    content.SetType(PARAM_LIST);
    content.SetValue(KAPSELCONTENT_LISTING, listing);
    return 0;
}

} // namespace kapseltest
