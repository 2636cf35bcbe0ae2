// A stand-in of the outside backup program for the bridge's tests: it
// writes the command line it was started with and its first argument, a
// line each, to "packlift.log" beside itself, and ends with exit code 42.
#include <cstdio>
#include <cstring>
#include <windows.h>

int main(int argc, char** argv)
{
    char path[MAX_PATH] = {0};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = std::strrchr(path, '\\');
    if (!slash)
        return 1;
    std::strcpy(slash + 1, "packlift.log");
    FILE* log = std::fopen(path, "wb");
    if (!log)
        return 1;
    std::fprintf(log, "%s\n%s\n%d\n", ::GetCommandLineA(), argc > 1 ? argv[1] : "", argc);
    std::fclose(log);
    return 42;
}
