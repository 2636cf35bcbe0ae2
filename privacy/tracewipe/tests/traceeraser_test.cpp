// The trace eraser's engine under Wine, pointed at a scratch profile and
// scratch registry lists; the shredder, containers, support and settings
// behind it are the registered modules.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/clients.h"
#include "common/langres.h"
#include "common/progressforward.h"
#include "common/protocol/tracewipe.h"
#include "privacy/tracewipe/tests/tracefixture.h"
#include "privacy/tracewipe/traceeraser.h"
#include "privacy/tracewipe/tracewiperes.h"
#include "testing/dialogscript.h"

using namespace tracetest;

namespace {

// A sink that records every notification with the status text of the
// moment, and answers 40 to the position reports under one status (the
// shredder heeds the answer in its overwriting, not between files).
struct Recorder {
    struct Call {
        uint32_t code, value;
        std::string status;
    };
    std::vector<Call> calls;
    CParamList list;
    std::string cancelUnder;
    bool cancelled = false;
    ProgressSink sink{};

    Recorder()
    {
        sink.pfnSink = &Record;
        sink.dwUser = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
        sink.dwExtra = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&list));
    }
    static uint32_t Record(uint32_t code, uint32_t value, uint32_t user, uint32_t)
    {
        auto* r = reinterpret_cast<Recorder*>(static_cast<uintptr_t>(user));
        const std::string status = r->list.GetString(PROGRESSFWDKEY_TEXT).GetText();
        r->calls.push_back({code, value, status});
        if (code == PROGRESS_SETPOS && !r->cancelUnder.empty() && status == r->cancelUnder) {
            r->cancelled = true;
            return TRACEWIPERESULT_CANCELLED;
        }
        return 0;
    }
    // Every BEGINSTEP has its ENDSTEP and every START its CLOSE, properly nested.
    bool Balanced() const
    {
        std::vector<uint32_t> open;
        for (const Call& c : calls) {
            if (c.code == PROGRESS_START || c.code == PROGRESS_BEGINSTEP) {
                open.push_back(c.code);
            } else if (c.code == PROGRESS_ENDSTEP || c.code == PROGRESS_CLOSE) {
                const uint32_t want = c.code == PROGRESS_ENDSTEP ? PROGRESS_BEGINSTEP : PROGRESS_START;
                if (open.empty() || open.back() != want)
                    return false;
                open.pop_back();
            }
        }
        return open.empty();
    }
};

const std::map<TraceSwitch, std::set<std::string>> kGone = {
    {TRACE_RECENTSEARCHFILES, {"searchlist"}},
    {TRACE_RECENTFILES, {"recent", "recentlist"}},
    {TRACE_RECENTRUN, {"runlist"}},
    {TRACE_IECACHE, {"typedurls", "history", "cache"}},
    {TRACE_NETSCAPECACHE, {"moz-history", "moz-localstore", "moz-cache"}},
    {TRACE_COOKIES, {"cookies", "moz-cookies"}},
    {TRACE_BITBUCKET, {"recycle-c"}},
    {TRACE_FAVORITES, {"favorites", "offline"}},
};

class TraceEraser : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZeroMemory(&m_block, sizeof m_block);
        m_library = LoadModuleResDll("Tracewipe", 1);
        ASSERT_NE(m_library, nullptr);
        ASSERT_TRUE(m_config.Create(&m_block));
        SetSwitches({});
        for (const char* v : {TRACEWIPE_COOKIESVALUE, TRACEWIPE_RECENTFILESVALUE,
                              TRACEWIPE_RECENTSEARCHVALUE, TRACEWIPE_RECENTRUNVALUE})
            m_config.SetInt(TRACEWIPE_SECTION, v, 0);
    }
    void TearDown() override
    {
        m_config.Release();
        FreeResDll(m_library);
    }

    void SetSwitches(std::set<TraceSwitch> on)
    {
        for (int i = 0; i < TRACE_SWITCHCOUNT; ++i)
            m_config.SetInt(TRACE_SECTION(), kTraceSwitchValues[i],
                            on.count(static_cast<TraceSwitch>(i)) ? 1 : 0);
    }
    static const char* TRACE_SECTION() { return TRACEWIPE_SECTION; }

    std::string Text(int id)
    {
        char text[1024] = {0};
        ::LoadStringA(m_library, static_cast<UINT>(id), text, sizeof text);
        return text;
    }

    // A run of a fresh engine over the profile; every box it shows is
    // recorded (and answered with its default button).
    uint32_t Run(Recorder& recorder, std::vector<std::string>* boxes = nullptr)
    {
        CTraceEraser engine;
        EXPECT_EQ(engine.Init(&m_block, m_library), 0u);
        CDialogScript script(dialogs::ByKind);
        const uint32_t rc = engine.DestroyAll(&recorder.sink);
        script.Finish();
        if (boxes)
            *boxes = script.Messages();
        else
            EXPECT_EQ(script.Count(dialogs::Kind::Box), 0) << "no failure to report";
        engine.Exit();
        return rc;
    }

    ClientBlock m_block;
    HMODULE m_library = nullptr;
    CVerdanixConfigClient m_config;
};

} // namespace

TEST_F(TraceEraser, AllSwitchesOffOnlyStartsShowsTheStatusesAndCloses)
{
    TraceProfile profile;
    profile.Fill();
    const auto before = profile.Traces();
    Recorder r;
    EXPECT_EQ(Run(r), 0u);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].code, PROGRESS_START);
    EXPECT_EQ(r.calls[0].value, 0u);
    EXPECT_EQ(r.calls[1].code, PROGRESS_CLOSE);
    EXPECT_EQ(r.calls[1].status, Text(IDS_TRACEWIPE_STATUS_FAVORITES)) << "the last status text";
    EXPECT_EQ(profile.Traces(), before);
    EXPECT_TRUE(profile.m_asked.empty()) << "no drive looked at";
}

// Each switch alone erases its traces and nothing else; all of them
// together erase every trace of the fixed drive, but removable, network
// and CD drives are never looked into.
TEST_F(TraceEraser, EachSwitchErasesItsOwnTracesOnly)
{
    std::vector<std::pair<std::set<TraceSwitch>, std::set<std::string>>> cases;
    std::set<TraceSwitch> all;
    std::set<std::string> allGone;
    for (const auto& g : kGone) {
        cases.push_back({{g.first}, g.second});
        all.insert(g.first);
        allGone.insert(g.second.begin(), g.second.end());
    }
    cases.push_back({all, allGone});
    for (const auto& c : cases) {
        SCOPED_TRACE(kTraceSwitchValues[*c.first.begin()] + std::string(c.first.size() > 1 ? " and all" : ""));
        TraceProfile profile;
        profile.Fill();
        SetSwitches(c.first);
        Recorder r;
        EXPECT_EQ(Run(r), 0u);
        for (const auto& t : profile.Traces())
            EXPECT_EQ(t.second, c.second.count(t.first) == 0) << t.first;
        EXPECT_TRUE(r.Balanced());
        ASSERT_FALSE(r.calls.empty());
        EXPECT_EQ(r.calls.front().code, PROGRESS_START);
        EXPECT_EQ(r.calls.front().value, static_cast<uint32_t>(TraceRunTotal(SwitchesFromValues(
                                             std::vector<int32_t>([&] {
                                                 std::vector<int32_t> v(TRACE_SWITCHCOUNT, 0);
                                                 for (TraceSwitch s : c.first)
                                                     v[s] = 1;
                                                 return v;
                                             }())
                                                 .data()))));
        EXPECT_EQ(r.calls.back().code, PROGRESS_CLOSE);
        if (c.first.count(TRACE_BITBUCKET)) {
            EXPECT_EQ(profile.m_asked.size(), 26u) << "every letter's type asked";
            EXPECT_EQ(profile.m_recycleAsked, (std::vector<char>{'c', 'd'})) << "fixed drives only";
        } else {
            EXPECT_TRUE(profile.m_recycleAsked.empty());
        }
    }
}

// The folders kept: only their content goes. The registry lists go with
// their sub-keys (on Windows NT too).
TEST_F(TraceEraser, FoldersStayAndListsGoWithTheirSubKeys)
{
    TraceProfile profile;
    profile.Fill(true);
    SetSwitches({TRACE_RECENTFILES, TRACE_RECENTSEARCHFILES, TRACE_IECACHE, TRACE_COOKIES});
    Recorder r;
    EXPECT_EQ(Run(r), 0u);
    for (const char* folder : {"Recent", "History", "Cache", "Cookies"})
        EXPECT_TRUE(profile.Exists(folder)) << folder;
    EXPECT_FALSE(KeyExists(profile.ListKey(TRACELIST_RECENT) + "\\.doc"));
    EXPECT_FALSE(KeyExists(profile.ListKey(TRACELIST_RECENT)));
    EXPECT_FALSE(KeyExists(profile.ListKey(TRACELIST_SEARCH)));
    EXPECT_FALSE(KeyExists(profile.ListKey(TRACELIST_TYPEDURLS)));
    EXPECT_TRUE(KeyExists(profile.ListKey(TRACELIST_RUN)));
}

TEST_F(TraceEraser, MissingFoldersAndListsAreNoError)
{
    TraceProfile profile; // nothing filled in
    std::set<TraceSwitch> all;
    for (const auto& g : kGone)
        all.insert(g.first);
    SetSwitches(all);
    Recorder r;
    EXPECT_EQ(Run(r), 0u);
    EXPECT_TRUE(r.Balanced());
}

// A cancel answered in the cookies step ends the run at once with 40: the
// recycle folders and the favorites are left as they are.
TEST_F(TraceEraser, CancelDuringTheCookiesEndsTheRun)
{
    TraceProfile profile;
    profile.Fill();
    SetSwitches({TRACE_RECENTRUN, TRACE_COOKIES, TRACE_BITBUCKET, TRACE_FAVORITES});
    Recorder r;
    r.cancelUnder = Text(IDS_TRACEWIPE_STATUS_COOKIES);
    EXPECT_EQ(Run(r), static_cast<uint32_t>(TRACEWIPERESULT_CANCELLED));
    EXPECT_TRUE(r.cancelled);
    const auto traces = profile.Traces();
    EXPECT_FALSE(traces.at("runlist"));
    EXPECT_TRUE(traces.at("recycle-c"));
    EXPECT_TRUE(traces.at("favorites"));
    EXPECT_TRUE(r.Balanced());
    EXPECT_EQ(r.calls.back().code, PROGRESS_CLOSE);
    for (const Recorder::Call& c : r.calls)
        EXPECT_NE(c.status, Text(IDS_TRACEWIPE_STATUS_RECYCLE)) << "nothing after the cookies";
}

// A list that cannot be deleted is reported and is the run's result.
TEST_F(TraceEraser, AListThatCannotBeDeletedIsReported)
{
    TraceProfile profile;
    profile.Fill(false);
    SetSwitches({TRACE_RECENTRUN});
    // A sub-key the user may not delete.
    const std::string locked = profile.ListKey(TRACELIST_RUN) + "\\Locked";
    SetRegValue(locked, "a", REG_SZ, "b");
    HKEY k = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, locked.c_str(), 0, WRITE_DAC, &k), ERROR_SUCCESS);
    SECURITY_DESCRIPTOR sd;
    ::InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    ACL acl;
    ::InitializeAcl(&acl, sizeof acl, ACL_REVISION);
    ::SetSecurityDescriptorDacl(&sd, TRUE, &acl, FALSE);
    const bool denied = ::RegSetKeySecurity(k, DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
    ::RegCloseKey(k);
    HKEY probe = nullptr;
    if (!denied || ::RegOpenKeyExA(HKEY_CURRENT_USER, locked.c_str(), 0, KEY_ALL_ACCESS, &probe) ==
                       ERROR_SUCCESS) {
        if (probe)
            ::RegCloseKey(probe);
        GTEST_SKIP() << "the registry here does not refuse the key";
    }
    Recorder r;
    std::vector<std::string> boxes;
    EXPECT_EQ(Run(r, &boxes), static_cast<uint32_t>(TRACEWIPERESULT_LISTNOTDELETED));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("RunMRU"), std::string::npos) << boxes[0];
}

// Saving and loading the traces gives the three lists back exactly, and
// the cookies folder; each cookie archive has a password of its own.
TEST_F(TraceEraser, SavedTracesComeBackExactly)
{
    TraceProfile profile;
    profile.Fill(false);
    for (const char* v : {TRACEWIPE_COOKIESVALUE, TRACEWIPE_RECENTFILESVALUE,
                          TRACEWIPE_RECENTSEARCHVALUE, TRACEWIPE_RECENTRUNVALUE})
        m_config.SetInt(TRACEWIPE_SECTION, v, 1);
    const TraceRegistryList lists[] = {TRACELIST_RECENT, TRACELIST_SEARCH, TRACELIST_RUN};
    std::map<int, RegValues> before;
    for (TraceRegistryList l : lists)
        before[l] = ReadValues(profile.ListKey(l));
    ASSERT_EQ(before[TRACELIST_RUN].size(), 4u);
    const std::string archive = profile.m_temp.Folder("archive");

    CTraceEraser engine;
    ASSERT_EQ(engine.Init(&m_block, m_library), 0u);
    CDialogScript script(dialogs::ByKind);
    Recorder saving;
    ASSERT_EQ(engine.SaveTraces(CTextBuf(archive.c_str()), "trace password", &saving.sink), 0u);
    EXPECT_TRUE(saving.Balanced());
    EXPECT_TRUE(profile.Exists("archive/tracewipe.vxp"));
    EXPECT_TRUE(profile.Exists("archive/cookies.vxp"));
    const std::string password = engine.TraceList().GetString(TRACEKEY_COOKIEPASSWORD).GetText();
    EXPECT_EQ(password.size(), 32u);
    EXPECT_NE(password, "80716");

    // The traces erased and the lists changed meanwhile.
    SetSwitches({TRACE_RECENTFILES, TRACE_RECENTSEARCHFILES, TRACE_COOKIES});
    Recorder erasing;
    EXPECT_EQ(engine.DestroyAll(&erasing.sink), 0u);
    SetRegValue(profile.ListKey(TRACELIST_RUN), "MRUList", REG_SZ, "z");
    SetRegValue(profile.ListKey(TRACELIST_RUN), "z", REG_SZ, "other");
    ASSERT_FALSE(profile.HasContent("Cookies/"));

    Recorder loading;
    EXPECT_EQ(engine.LoadTraces(CTextBuf(archive.c_str()), "trace password", &loading.sink), 0u);
    EXPECT_TRUE(loading.Balanced());
    for (TraceRegistryList l : lists)
        EXPECT_EQ(ReadValues(profile.ListKey(l)), before[l]) << profile.ListKey(l);
    EXPECT_EQ(profile.m_temp.Read("Cookies/user@example.txt"), "session=1");
    EXPECT_EQ(profile.m_temp.Read("Cookies/user@bank.txt"), "login=2");

    // A second archive, a password of its own; the old one is still read
    // with the password stored beside it.
    const std::string archive2 = profile.m_temp.Folder("archive2");
    ASSERT_EQ(engine.SaveTraces(CTextBuf(archive2.c_str()), "trace password", nullptr), 0u);
    EXPECT_NE(engine.TraceList().GetString(TRACEKEY_COOKIEPASSWORD).GetText(), password);
    script.Finish();
    EXPECT_EQ(script.Count(dialogs::Kind::Box), 0) << "no failure to report";

    CKapselClient kapsel;
    ASSERT_TRUE(kapsel.Create(&m_block));
    const std::string target = profile.m_temp.Folder("unpacked");
    EXPECT_NE(kapsel.Extract((archive + "cookies.vxp").c_str(), "80716", target.c_str(), nullptr,
                             nullptr),
              0u)
        << "no built-in password opens a cookie archive";
    EXPECT_EQ(kapsel.Extract((archive + "cookies.vxp").c_str(), password.c_str(), target.c_str(),
                             nullptr, nullptr),
              0u);
    kapsel.Release();
    engine.Exit();
}

TEST_F(TraceEraser, LoadingWithoutAnArchiveAnswers2)
{
    TraceProfile profile;
    CTraceEraser engine;
    ASSERT_EQ(engine.Init(&m_block, m_library), 0u);
    Recorder r;
    EXPECT_EQ(engine.LoadTraces(CTextBuf(profile.m_temp.Folder("none").c_str()), "pw", &r.sink), 2u);
    EXPECT_TRUE(r.calls.empty());
    engine.Exit();
}
