#include "testing/stubsuite/stubsuite.h"

#include <map>
#include <string>
#include <vector>

#include "common/modulebase.h"
#include "common/protocol/groundwork.h"
#include "platform/comserver.h"

namespace {

struct Entry {
    int stubClass;
    uint32_t command;
    uint32_t dwParam;
};

std::vector<Entry> g_log;
bool g_absent[STUB_CLASSES];
std::map<uint64_t, uint32_t> g_replies;
std::map<std::string, int32_t> g_numbers;

uint64_t ReplyKey(int n, uint32_t command) { return (static_cast<uint64_t>(n) << 32) | command; }

class CStubObject : public CModuleObjectBase {
public:
    explicit CStubObject(int n) : m_n(n) {}
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override
    {
        g_log.push_back({m_n, command, dwParam});
        if (command == VERDANIXCONFIGCMD_READ && params &&
            params->HasKey(VERDANIXCONFIGKEY_NAME)) {
            auto it = g_numbers.find(params->GetString(VERDANIXCONFIGKEY_NAME).GetText());
            if (it != g_numbers.end())
                m_results.SetInt(VERDANIXCONFIGKEY_VALUE, it->second, 1);
        }
        auto it = g_replies.find(ReplyKey(m_n, command));
        return it == g_replies.end() ? 0 : it->second;
    }

private:
    int m_n;
};

template <int N> IModuleApiTarget* Create()
{
    return g_absent[N] ? nullptr : new CStubObject(N);
}

const CLSID kClsids[STUB_CLASSES] = {
    StubClassId(0),  StubClassId(1),  StubClassId(2),  StubClassId(3),
    StubClassId(4),  StubClassId(5),  StubClassId(6),  StubClassId(7),
    StubClassId(8),  StubClassId(9),  StubClassId(10), StubClassId(11),
    StubClassId(12), StubClassId(13), StubClassId(14), StubClassId(15)};
const IID kIids[STUB_CLASSES] = {
    StubInterfaceId(0),  StubInterfaceId(1),  StubInterfaceId(2),  StubInterfaceId(3),
    StubInterfaceId(4),  StubInterfaceId(5),  StubInterfaceId(6),  StubInterfaceId(7),
    StubInterfaceId(8),  StubInterfaceId(9),  StubInterfaceId(10), StubInterfaceId(11),
    StubInterfaceId(12), StubInterfaceId(13), StubInterfaceId(14), StubInterfaceId(15)};

#define VX_STUB(n)                                                                          \
    {&kClsids[n], &kIids[n], "StubObject" #n, "IStubObject" #n, "Stubsuite.StubObject" #n ".1", \
     "Stubsuite.StubObject" #n, &Create<n>}
const VxComClass kClasses[] = {
    VX_STUB(0),  VX_STUB(1),  VX_STUB(2),  VX_STUB(3),  VX_STUB(4),  VX_STUB(5),
    VX_STUB(6),  VX_STUB(7),  VX_STUB(8),  VX_STUB(9),  VX_STUB(10), VX_STUB(11),
    VX_STUB(12), VX_STUB(13), VX_STUB(14), VX_STUB(15)};
#undef VX_STUB
static_assert(sizeof kClasses / sizeof kClasses[0] == STUB_CLASSES, "one row per stand-in class");

} // namespace

VX_COM_SERVER(kClasses)

extern "C" {
__declspec(dllexport) void __cdecl StubReset()
{
    g_log.clear();
    g_replies.clear();
    g_numbers.clear();
    for (bool& a : g_absent)
        a = false;
}
__declspec(dllexport) void __cdecl StubSetAbsent(int n, int absent)
{
    if (n >= 0 && n < STUB_CLASSES)
        g_absent[n] = absent != 0;
}
__declspec(dllexport) void __cdecl StubSetReply(int n, uint32_t command, uint32_t code)
{
    g_replies[ReplyKey(n, command)] = code;
}
__declspec(dllexport) void __cdecl StubSetNumber(const char* name, int32_t number)
{
    g_numbers[name ? name : ""] = number;
}
__declspec(dllexport) int __cdecl StubLogCount() { return static_cast<int>(g_log.size()); }
__declspec(dllexport) int __cdecl StubLogAt(int i, int* n, uint32_t* command, uint32_t* dwParam)
{
    if (i < 0 || i >= static_cast<int>(g_log.size()))
        return 0;
    *n = g_log[static_cast<size_t>(i)].stubClass;
    *command = g_log[static_cast<size_t>(i)].command;
    *dwParam = g_log[static_cast<size_t>(i)].dwParam;
    return 1;
}
}
