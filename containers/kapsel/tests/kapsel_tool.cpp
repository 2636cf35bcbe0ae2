// Packs a folder into a container file or unpacks one, through the portable
// core: the program side of the format test.
//
//   kapsel_tool pack   <folder/> <container> <password> [method]
//   kapsel_tool unpack <container> <folder/> <password>
//
// Prints the result code; exits 0 when it is 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/filetools.h"
#include "containers/kapsel/container.h"
#include "containers/kapsel/tests/folderlisting.h"

int main(int argc, char** argv)
{
    if (argc < 5 || (std::strcmp(argv[1], "pack") && std::strcmp(argv[1], "unpack"))) {
        std::fprintf(stderr, "usage: %s pack <folder/> <container> <password> [method]\n"
                             "       %s unpack <container> <folder/> <password>\n",
                     argv[0], argv[0]);
        return 2;
    }
    auto services = CreateHostContainerServices();
    CParamList header;
    CParamList content;
    uint32_t rc;
    if (std::strcmp(argv[1], "pack") == 0) {
        const char* folder = argv[2];
        const uint8_t method = argc > 5 ? static_cast<uint8_t>(std::atoi(argv[5])) : 1;
        rc = static_cast<uint32_t>(kapseltest::BuildFolderContent(folder, content));
        if (rc == 0)
            rc = ProcessContainer(*services, CONTAINER_WRITE, CONTAINER_KIND_FILE, 0, argv[3],
                                  argv[4], folder, &header, &content, nullptr, method);
    } else {
        const char* folder = argv[3];
        CreatePath(CTextBuf(folder));
        rc = ProcessContainer(*services, CONTAINER_READ, CONTAINER_KIND_FILE, 0, argv[2], argv[4],
                              folder, &header, &content, nullptr, 0);
    }
    std::printf("%u\n", rc);
    return rc == 0 ? 0 : 1;
}
