#include "containers/kapsel/container.h"

#include <cctype>
#include <cstring>
#include <string>

#include "common/filetools.h"
#include "common/moduletools.h"
#include "containers/carrier/carrierfile.h"
#include "containers/kapsel/containerstreams.h"
#include "platform/os.h"

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

// Puts the finished temporary file in place of the container. The old
// container keeps a spare name until the new one carries the container's
// name, so that a failure at any step leaves one complete container under
// that name; only then is the old one shredded (or, failing that, deleted).
int ReplaceContainer(ContainerServices& services, const CTextBuf& path, const CTextBuf& temp)
{
    const CTextBuf name = GetFileName(path);
    if (!FileExists(path))
        return RenameFile(temp, name);
    const CTextBuf folder = GetFolderPart(path);
    const CTextBuf spareName = MakeTempFileName(folder.GetLength() ? folder : CTextBuf("./"));
    if (!spareName.GetLength())
        return FT_ERR_CANNOTRENAMEFILE;
    std::string spare = std::string(OrEmpty(folder.GetText())) + OrEmpty(spareName.GetText());
    int rc = RenameFile(path, spareName);
    if (rc)
        return rc;
    rc = RenameFile(temp, name);
    if (rc) {
        RenameFile(CTextBuf(spare.c_str()), name); // the old container back
        return rc;
    }
    if (services.ShredFile(spare.c_str()) != 0 && FileExists(CTextBuf(spare.c_str())))
        return DeleteFile(CTextBuf(spare.c_str()));
    return 0;
}

uint32_t WriteContainerFile(ContainerServices& services, const char* path, const char* password,
                            const char* workFolder, CParamList* header, CParamList* content,
                            ProgressSink* sink, uint8_t method)
{
    if (!services.IsShredderAvailable())
        return CONTAINER_NOOBJECT;
    if (!header || !content)
        return CONTAINER_NOHEADER;
    PrepareContentEntries(*content, workFolder);
    ParamArchiveTarget target = {workFolder, sink, 0};
    if (sink) {
        // The exact size of the content's binary form, file bytes counted
        // without reading them.
        uint32_t size = 0;
        const int rc = MeasureContentValue(*content, workFolder, &size);
        if (rc)
            return static_cast<uint32_t>(rc);
        sink->dwTotal = size;
        header->SetInt(CONTAINERKEY_SIZE, static_cast<int32_t>(size));
    }
    const CTextBuf finalPath(path);
    const std::string temp = std::string(path) + ".tmp";
    CContainerFile file(services);
    int rc = file.Open(CParamArchive::modeWrite, temp.c_str(), password, header, &target, method);
    if (rc)
        return static_cast<uint32_t>(rc);
    rc = WriteContentValue(file, *content);
    const int finish = file.Finish();
    if (rc == 0)
        rc = finish;
    if (rc)
        return static_cast<uint32_t>(rc);
    return static_cast<uint32_t>(ReplaceContainer(services, finalPath, CTextBuf(temp.c_str())));
}

uint32_t ReadContainerFile(ContainerServices& services, const char* path, const char* password,
                           const char* workFolder, CParamList* header, CParamList* content,
                           ProgressSink* sink)
{
    if (!content)
        return CONTAINER_NOHEADER;
    ParamArchiveTarget target = {workFolder, sink, 0};
    CContainerFile file(services);
    int rc = file.Open(CParamArchive::modeRead, path, password, header, &target, 0);
    if (rc)
        return static_cast<uint32_t>(rc);
    const int32_t total = header->GetInt(CONTAINERKEY_SIZE, 0);
    if (sink && total != 0) {
        // Only a progress total: the division it takes part in cannot fail.
        sink->dwTotal = static_cast<uint32_t>(total);
        rc = file.RestartProgress();
    }
    if (rc == 0)
        rc = content->Serialize(file);
    const int finish = file.Finish();
    return static_cast<uint32_t>(rc ? rc : finish);
}

uint32_t WriteCarrier(ContainerServices& services, const char* path, uint32_t format,
                      const char* password, const char* workFolder, CParamList* content,
                      ProgressSink* sink)
{
    if (!content)
        return CONTAINER_NOHEADER;
    // The exact data length: the whole write path once into a counting
    // archive (the password and the IV change no size).
    // The pass runs on a copy: the entries' information as the real write
    // will send it stays as it was prepared.
    PrepareContentEntries(*content, workFolder);
    uint32_t length = 0;
    {
        CParamList copy(*content);
        ParamArchiveTarget countTarget = {workFolder, nullptr, 0};
        CParamArchive counter;
        counter.Open(CParamArchive::modeWrite, &countTarget);
        CContainerDataStream data(services);
        const uint8_t zero[8] = {0};
        if (data.Open(&counter, "", zero, sizeof zero, 0, COMPRESSION_ZLIB) == 0) {
            WriteContentValue(data, copy);
            data.Flush();
            data.Close();
            length = counter.m_nByteCount;
        }
    }
    CParamList carrierHeader;
    carrierHeader.SetInt(CARRIERHDR_LENGTH, static_cast<int32_t>(length));
    ParamArchiveTarget target = {workFolder, sink, 0};
    CCarrierContainer carrier(services);
    int rc = carrier.Open(CParamArchive::modeWrite, path, format, password, &carrierHeader, &target);
    if (rc)
        return static_cast<uint32_t>(rc);
    rc = WriteContentValue(carrier, *content);
    const int finish = carrier.Finish();
    return static_cast<uint32_t>(rc ? rc : finish);
}

uint32_t ReadCarrier(ContainerServices& services, const char* path, uint32_t format,
                     const char* password, const char* workFolder, CParamList* content,
                     ProgressSink* sink)
{
    if (!content)
        return CONTAINER_NOHEADER;
    CParamList carrierHeader;
    ParamArchiveTarget target = {workFolder, sink, 0};
    CCarrierContainer carrier(services);
    int rc = carrier.Open(CParamArchive::modeRead, path, format, password, &carrierHeader, &target);
    if (rc)
        return static_cast<uint32_t>(rc);
    rc = content->Serialize(carrier);
    const int finish = carrier.Finish();
    if (rc == 0)
        rc = finish;
    if (content->GetType() != PARAM_LIST) {
        content->SetType(PARAM_LIST);
        if (rc == 0)
            rc = CONTAINER_NOTALIST;
    }
    return static_cast<uint32_t>(rc);
}

} // namespace

uint32_t ProcessContainer(ContainerServices& services, uint32_t direction, uint32_t kind,
                          uint32_t carrierFormat, const char* containerPath, const char* password,
                          const char* workFolder, CParamList* header, CParamList* content,
                          ProgressSink* sink, uint8_t method)
{
    const char* path = OrEmpty(containerPath);
    const char* pw = OrEmpty(password);
    if (kind == CONTAINER_KIND_FILE) {
        if (direction == CONTAINER_WRITE)
            return WriteContainerFile(services, path, pw, workFolder, header, content, sink, method);
        if (direction == CONTAINER_READ)
            return ReadContainerFile(services, path, pw, workFolder, header, content, sink);
    } else if (kind == CONTAINER_KIND_CARRIER) {
        if (direction == CONTAINER_WRITE)
            return WriteCarrier(services, path, carrierFormat, pw, workFolder, content, sink);
        if (direction == CONTAINER_READ)
            return ReadCarrier(services, path, carrierFormat, pw, workFolder, content, sink);
    }
    return CONTAINER_UNAVAILABLE;
}

int IdentifyContainerFile(const char* path)
{
    FILE* stream = nullptr;
    if (!path || OsOpenStream(path, "rb", &stream) != OS_OK || !stream)
        return 0;
    char head[24];
    const size_t got = std::fread(head, 1, sizeof head, stream);
    std::fclose(stream);
    if (got < sizeof head)
        return 0;
    if (std::memcmp(head, kContainerIdent, 23) == 0)
        return 1;
    if (std::memcmp(head, kContainerIdentOld, 21) == 0)
        return 2;
    return 0;
}

int ContainerPathKind(const char* path)
{
    const CTextBuf full(OrEmpty(path));
    std::string extension = OrEmpty(GetFileExtension(full).GetText());
    if (extension.size() > 4)
        extension.erase(0, extension.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != "vxp")
        return CONTAINERPATH_CARRIER;
    uint32_t attributes = 0;
    uint64_t size = 0;
    if (OsFindEntry(OrEmpty(path), &attributes, &size) == OS_OK && size > 0 &&
        !(attributes & OS_ATTR_DIRECTORY)) {
        const int legacy = IdentifyContainerFile(path);
        if (legacy == 1 || legacy == 2)
            return CONTAINERPATH_LEGACY;
    }
    return CONTAINERPATH_FILE;
}
