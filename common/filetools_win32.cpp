// File and folder tools (see filetools.h): the shell part, Win32 only.
#include "platform/win32.h"

#include "common/filetools.h"

#include <cstring>
#include <vector>

#include "platform/os.h"

static_assert(OS_MAX_PATH == MAX_PATH, "the portable path length is the system's");

namespace {

// A shell path list of one entry: the path in native form, ended by two NULs.
std::vector<char> ShellList(const CTextBuf& path)
{
    CTextBuf native = ToNativePath(path);
    const char* p = native.GetText() ? native.GetText() : "";
    size_t n = std::strlen(p);
    std::vector<char> list(n + 2, '\0');
    std::memcpy(list.data(), p, n);
    return list;
}

// One shell copy or move without confirmations, with the simple progress
// window. Returns FT_OK, or FT_ERR_SYSTEM when the shell reports failure or
// the operation was aborted.
int ShellCopyMove(const CTextBuf& source, const CTextBuf& target, int op,
                  const ClientBlock* block)
{
    std::vector<char> from = ShellList(source);
    std::vector<char> to = ShellList(target);
    SHFILEOPSTRUCTA fo;
    std::memset(&fo, 0, sizeof(fo));
    fo.hwnd = block ? reinterpret_cast<HWND>(static_cast<uintptr_t>(block->m_hOwner)) : nullptr;
    fo.wFunc = op == 1 ? FO_MOVE : FO_COPY;
    fo.pFrom = from.data();
    fo.pTo = to.data();
    fo.fFlags = FOF_NOCONFIRMMKDIR | FOF_SIMPLEPROGRESS | FOF_NOCONFIRMATION;
    fo.lpszProgressTitle = block ? block->m_pszCaption : nullptr;
    if (::SHFileOperationA(&fo) != 0 || fo.fAnyOperationsAborted)
        return FT_ERR_SYSTEM;
    return FT_OK;
}

} // namespace

int CopyMoveFolder(const CTextBuf& source, const CTextBuf& target, int op, int overwrite,
                   const ClientBlock* block)
{
    if (!FolderExists(EnsureTrailingSlash(source)))
        return FT_ERR_NOSOURCEFOLDER;
    if (!overwrite && FolderExists(EnsureTrailingSlash(target)))
        return FT_ERR_TARGETFOLDEREXISTS;
    return ShellCopyMove(StripTrailingSlash(source), StripTrailingSlash(target), op, block);
}

int CopyMoveFile(const CTextBuf& source, const CTextBuf& target, int op, int overwrite,
                 const ClientBlock* block)
{
    if (!FileExists(source))
        return FT_ERR_NOSOURCEFILE;
    if (!overwrite && FileExists(target))
        return FT_ERR_TARGETFILEEXISTS;
    return ShellCopyMove(source, target, op, block);
}

int BrowseForFolder(uint32_t owner, const char* title, CTextBuf& out)
{
    out = "";
    BROWSEINFOA bi;
    std::memset(&bi, 0, sizeof(bi));
    bi.hwndOwner = reinterpret_cast<HWND>(static_cast<uintptr_t>(owner));
    bi.lpszTitle = title;
    LPITEMIDLIST pidl = ::SHBrowseForFolderA(&bi);
    if (!pidl)
        return 1;
    char path[MAX_PATH + 1];
    std::memset(path, 0, sizeof(path));
    BOOL ok = ::SHGetPathFromIDListA(pidl, path);
    ::CoTaskMemFree(pidl);
    path[MAX_PATH] = 0;
    if (!ok)
        return 1;
    CTextBuf chosen = EnsureTrailingSlash(CTextBuf(path));
    if (!FolderExists(chosen))
        return 1;
    out = chosen;
    return 0;
}
