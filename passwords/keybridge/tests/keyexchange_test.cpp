// The steps of a key exchange without the wizard's pages: two password
// databases agree a key through carrier files, over the registered key
// agreement, password helper and carrier objects. The view records what a
// step would show and every progress report.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/carrierstream.h"
#include "common/clients.h"
#include "common/protocol/carrier.h"
#include "common/protocol/keybridge.h"
#include "containers/carrier/tests/carriertestkit.h"
#include "passwords/keybridge/keybridgeres.h"
#include "passwords/keybridge/keyexchange.h"
#include "testing/tempfolder.h"
#include "testing/testbytes.h"

namespace {

struct Shown {
    uint32_t id;
    uint32_t code; // 0xFFFFFFFF: a box without a code
    bool operator==(const Shown& o) const { return id == o.id && code == o.code; }
};
const uint32_t kNoCode = 0xFFFFFFFFu;

void PrintTo(const Shown& s, std::ostream* out) { *out << "{" << s.id << ", " << s.code << "}"; }

class RecordingView : public CKeyExchangeView {
public:
    RecordingView()
    {
        std::memset(&m_sink, 0, sizeof m_sink);
        m_sink.pfnSink = &Record;
        m_sink.dwUser = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
    }
    void Message(uint32_t id) override { shown.push_back({id, kNoCode}); }
    void MessageWithCode(uint32_t id, uint32_t code) override { shown.push_back({id, code}); }
    void InternalError(const char* text) override { errors.push_back(text); }
    void SetProgressText(uint32_t id) override { texts.push_back(id); }
    ProgressSink* Progress() override { return &m_sink; }

    // Every START was followed by a CLOSE, and nothing is left open.
    bool ProgressClosed() const { return m_open == 0; }
    void Clear()
    {
        shown.clear();
        errors.clear();
        texts.clear();
        starts = 0;
    }

    std::vector<Shown> shown;
    std::vector<std::string> errors;
    std::vector<uint32_t> texts;
    int starts = 0;

private:
    static uint32_t Record(uint32_t code, uint32_t, uint32_t user, uint32_t)
    {
        RecordingView* self = reinterpret_cast<RecordingView*>(static_cast<uintptr_t>(user));
        if (code == PROGRESS_START) {
            ++self->m_open;
            ++self->starts;
        } else if (code == PROGRESS_CLOSE) {
            --self->m_open;
        }
        return 0;
    }
    ProgressSink m_sink;
    int m_open = 0;
};

// One user: a database, the clients and a view.
struct Side {
    VaultDatabase db;
    RecordingView view;
    CKeyExchange exchange;
    Side(CDHClient* dh, CPasswordHelperClient* helper, CCarrierStream* carrier)
        : exchange(&db, dh, helper, carrier, &view)
    {
    }
};

CParamValue Secret(uint32_t seed) { return Blob(NoiseBytes(KEYBRIDGE_SECRETBYTES, seed)); }

class KeyExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_TRUE(m_dir.Ok());
        ASSERT_EQ(m_dh.CreateInProc(), 1) << "is Cipher.dll registered?";
        ASSERT_EQ(m_helper.CreateInProc(), 1);
        ASSERT_EQ(m_carrier.m_client.CreateInProc(), 1) << "is Carrier.dll registered?";
        m_request = m_dir.File("request.bmp", carriertest::MakeBmp(24, 60000, 1));
        m_answer = m_dir.File("answer.bmp", carriertest::MakeBmp(24, 60000, 2));
        ASSERT_GE(m_carrier.GetCapacity(m_answer.c_str()), KEYBRIDGE_ANSWERBYTES);
        m_alice.reset(new Side(&m_dh, &m_helper, &m_carrier));
        m_bob.reset(new Side(&m_dh, &m_helper, &m_carrier));
    }
    void TearDown() override
    {
        m_alice.reset();
        m_bob.reset();
        m_carrier.m_client.Release();
        m_helper.Release();
        m_dh.Release();
        ::CoUninitialize();
    }

    // Alice starts, Bob answers: both steps must succeed.
    void StartAndAnswer()
    {
        ASSERT_EQ(m_alice->exchange.Initiate("Bob", Secret(11), m_request.c_str()), KEYFLOW_DONE);
        ASSERT_EQ(m_bob->exchange.Respond("Alice", Secret(22), m_request.c_str(), m_answer.c_str()), KEYFLOW_DONE);
        m_alice->view.Clear();
    }

    std::string Key(const VaultDatabase& db, const char* title)
    {
        const CParamValue* entry = FindEntryByTitle(db, title);
        return entry ? VaultEntryPassword(*entry).GetText() : "<no entry>";
    }

    // The hidden answer with one byte changed.
    void TamperAnswer(size_t offset, uint8_t xorWith)
    {
        CParamList list;
        list.SetString(CARRIERKEY_PATH, m_answer.c_str(), 0);
        list.SetInt(CARRIERKEY_COUNT, KEYBRIDGE_ANSWERBYTES, 0);
        ASSERT_EQ(m_carrier.m_client.Call(CARRIERCMD_EXTRACTALL, 0, &list), 0u);
        std::string bytes = BytesOf(list.FindItem(CARRIERKEY_DATA));
        ASSERT_EQ(bytes.size(), KEYBRIDGE_ANSWERBYTES);
        bytes[offset] = static_cast<char>(bytes[offset] ^ xorWith);
        CParamList hide;
        hide.SetString(CARRIERKEY_PATH, m_answer.c_str(), 0);
        hide.SetInt(CARRIERKEY_COUNT, KEYBRIDGE_ANSWERBYTES, 0);
        hide.SetValue(CARRIERKEY_DATA, Blob(bytes), 0);
        ASSERT_EQ(m_carrier.m_client.Call(CARRIERCMD_HIDEALL, 0, &hide), 0u);
    }

    CTempFolder m_dir;
    CDHClient m_dh;
    CPasswordHelperClient m_helper;
    CCarrierStream m_carrier;
    std::string m_request, m_answer;
    std::unique_ptr<Side> m_alice, m_bob;
};

TEST_F(KeyExchangeTest, TwoDatabasesEndWithTheSameKeyAndFinalizingAgainGivesItAgain)
{
    ASSERT_EQ(m_alice->exchange.Initiate("Bob", Secret(11), m_request.c_str()), KEYFLOW_DONE);
    // A pending entry: type 10, no key yet, the secret and the public value.
    const CParamValue* pending = FindEntryByTitle(m_alice->db, "Bob");
    ASSERT_NE(pending, nullptr);
    EXPECT_TRUE(IsPendingKeyEntry(*pending));
    std::string alicePublic;
    {
        CParamList entry(*pending);
        EXPECT_EQ(entry.GetByte(VAULTENTRYKEY_TYPE), VAULTENTRY_KEY);
        EXPECT_STREQ(entry.GetString(VAULTENTRYKEY_PASSWORD).GetText(), "");
        EXPECT_EQ(BlobBytes(*entry.FindItem(VAULTENTRYKEY_SECRET)), NoiseBytes(KEYBRIDGE_SECRETBYTES, 11));
        alicePublic = BytesOf(entry.FindItem(VAULTENTRYKEY_PUBLIC));
        EXPECT_EQ(alicePublic.size(), KEYBRIDGE_PUBLICBYTES);
    }
    EXPECT_EQ(m_alice->db.GetByte(VAULTDBKEY_MODIFIED), 1);
    CTextBufArray titles;
    EXPECT_EQ(PendingKeyTitles(m_alice->db, titles), 1);

    ASSERT_EQ(m_bob->exchange.Respond("Alice", Secret(22), m_request.c_str(), m_answer.c_str()), KEYFLOW_DONE);
    const std::string bobKey = Key(m_bob->db, "Alice");
    EXPECT_EQ(bobKey.size(), 20u) << bobKey;
    EXPECT_EQ(PendingKeyTitles(m_bob->db, titles), 0) << "the responder's entry holds its key at once";

    ASSERT_EQ(m_alice->exchange.Finalize("Bob", m_answer.c_str()), KEYFLOW_DONE);
    EXPECT_EQ(Key(m_alice->db, "Bob"), bobKey);
    EXPECT_EQ(PendingKeyTitles(m_alice->db, titles), 0);
    {
        CParamList entry(*FindEntryByTitle(m_alice->db, "Bob"));
        EXPECT_EQ(BlobBytes(*entry.FindItem(VAULTENTRYKEY_SECRET)), NoiseBytes(KEYBRIDGE_SECRETBYTES, 11))
            << "the secret stays after finalizing";
        EXPECT_EQ(BytesOf(entry.FindItem(VAULTENTRYKEY_PUBLIC)), alicePublic);
    }
    EXPECT_EQ(m_alice->exchange.Finalize("Bob", m_answer.c_str()), KEYFLOW_DONE);
    EXPECT_EQ(Key(m_alice->db, "Bob"), bobKey) << "a second finalize leaves the same key";
    EXPECT_EQ(m_alice->db.GetRowCount(), 1);

    for (Side* side : {m_alice.get(), m_bob.get()}) {
        EXPECT_TRUE(side->view.shown.empty());
        EXPECT_TRUE(side->view.ProgressClosed());
    }
    EXPECT_EQ(m_alice->view.texts,
              (std::vector<uint32_t>{IDS_KEYBRIDGE_INITIATING, IDS_KEYBRIDGE_FINALIZING, IDS_KEYBRIDGE_FINALIZING}));
    EXPECT_EQ(m_bob->view.texts, std::vector<uint32_t>{IDS_KEYBRIDGE_RESPONDING});
}

TEST_F(KeyExchangeTest, AnAnswerWhoseCheckDiffersIsRefusedAndTheEntryStaysPending)
{
    const struct {
        const char* what;
        size_t offset;
    } cases[] = {
        {"check's high half not zero", 258},
        {"top byte of the high half", 259},
        {"check value itself", 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_alice.reset(new Side(&m_dh, &m_helper, &m_carrier));
        m_bob.reset(new Side(&m_dh, &m_helper, &m_carrier));
        ASSERT_NO_FATAL_FAILURE(StartAndAnswer());
        ASSERT_NO_FATAL_FAILURE(TamperAnswer(c.offset, 0x01));
        EXPECT_EQ(m_alice->exchange.Finalize("Bob", m_answer.c_str()), IDS_KEYBRIDGE_CHECKMISMATCH);
        EXPECT_EQ(m_alice->view.shown, (std::vector<Shown>{{IDS_KEYBRIDGE_CHECKMISMATCH, kNoCode}}));
        EXPECT_TRUE(m_alice->view.ProgressClosed());
        EXPECT_TRUE(IsPendingKeyEntry(*FindEntryByTitle(m_alice->db, "Bob")));
        EXPECT_EQ(Key(m_alice->db, "Bob"), "");
    }
}

TEST_F(KeyExchangeTest, NamesAreRefusedOnlyWhenExactlyEqual)
{
    CParamList existing;
    existing.SetString(VAULTENTRYKEY_TITLE, "Shared", 0);
    existing.SetString(VAULTENTRYKEY_PASSWORD, "pw", 0);
    for (Side* side : {m_alice.get(), m_bob.get()})
        side->db.AddRow(existing);

    EXPECT_EQ(m_alice->exchange.Initiate("Shared", Secret(1), m_request.c_str()), IDS_KEYBRIDGE_NAMEUSED);
    EXPECT_EQ(m_bob->exchange.Respond("Shared", Secret(2), m_request.c_str(), m_answer.c_str()),
              IDS_KEYBRIDGE_NAMEUSED);
    for (Side* side : {m_alice.get(), m_bob.get()}) {
        EXPECT_EQ(side->view.shown, (std::vector<Shown>{{IDS_KEYBRIDGE_NAMEUSED, kNoCode}}));
        EXPECT_EQ(side->view.starts, 0) << "refused before any work";
        EXPECT_EQ(side->db.GetRowCount(), 1);
        side->view.Clear();
    }

    EXPECT_EQ(m_alice->exchange.Initiate("shared", Secret(1), m_request.c_str()), KEYFLOW_DONE);
    EXPECT_EQ(m_bob->exchange.Respond("SHARED", Secret(2), m_request.c_str(), m_answer.c_str()), KEYFLOW_DONE);
    EXPECT_NE(FindEntryByTitle(m_alice->db, "shared"), nullptr);
    EXPECT_NE(FindEntryByTitle(m_bob->db, "SHARED"), nullptr);
    EXPECT_EQ(Key(m_alice->db, "Shared"), "pw") << "the entry of the other title is untouched";
}

// The ids shown, and whether every one carried a code other than 0.
std::vector<uint32_t> Ids(const std::vector<Shown>& shown, bool* allCoded)
{
    std::vector<uint32_t> ids;
    *allCoded = true;
    for (const Shown& s : shown) {
        ids.push_back(s.id);
        *allCoded = *allCoded && s.code != kNoCode && s.code != 0;
    }
    return ids;
}

TEST_F(KeyExchangeTest, FailingCarriersAndEntriesLeaveTheDatabaseAsItWas)
{
    // One-call hiding keeps no header: a carrier never used gives bytes
    // too, which the check value then refuses.
    const std::string unused = m_dir.File("unused.bmp", carriertest::MakeBmp(24, 60000, 3));
    const std::string text = m_dir.File("notes.txt", std::string(4000, 'x'));
    const std::string tiny = m_dir.File("tiny.bmp", carriertest::MakeBmp(24, 600, 4));
    ASSERT_LT(m_carrier.GetCapacity(tiny.c_str()), KEYBRIDGE_PUBLICBYTES);
    ASSERT_NO_FATAL_FAILURE(StartAndAnswer());
    const int aliceRows = m_alice->db.GetRowCount();

    EXPECT_EQ(m_alice->exchange.Initiate("Carol", Secret(3), tiny.c_str()), IDS_KEYBRIDGE_HIDEERROR);
    EXPECT_EQ(m_alice->exchange.Initiate("Carol", Secret(3), text.c_str()), IDS_KEYBRIDGE_HIDEERROR);
    EXPECT_EQ(m_bob->exchange.Respond("Dave", Secret(4), text.c_str(), m_answer.c_str()),
              IDS_KEYBRIDGE_EXTRACTERROR);
    EXPECT_EQ(m_bob->exchange.Respond("Dave", Secret(4), (m_dir / "missing.bmp").c_str(), m_answer.c_str()),
              IDS_KEYBRIDGE_EXTRACTERROR);
    EXPECT_EQ(m_bob->exchange.Respond("Erin", Secret(5), m_request.c_str(), tiny.c_str()), IDS_KEYBRIDGE_HIDEERROR);
    EXPECT_EQ(m_alice->exchange.Finalize("Bob", text.c_str()), IDS_KEYBRIDGE_EXTRACTERROR);
    EXPECT_EQ(m_alice->exchange.Finalize("Bob", unused.c_str()), IDS_KEYBRIDGE_CHECKMISMATCH);
    EXPECT_EQ(m_alice->exchange.Finalize("Nobody", m_answer.c_str()), KEYFLOW_NOENTRY);

    bool coded = false;
    EXPECT_EQ(Ids(m_alice->view.shown, &coded),
              (std::vector<uint32_t>{IDS_KEYBRIDGE_HIDEERROR, IDS_KEYBRIDGE_HIDEERROR, IDS_KEYBRIDGE_EXTRACTERROR,
                                     IDS_KEYBRIDGE_CHECKMISMATCH}));
    EXPECT_EQ(m_alice->view.shown.front().code, CARRIERRESULT_TOOSMALL);
    EXPECT_EQ(m_alice->view.shown.back().code, kNoCode) << "the mismatch box has no code";
    EXPECT_EQ(Ids(m_bob->view.shown, &coded),
              (std::vector<uint32_t>{IDS_KEYBRIDGE_EXTRACTERROR, IDS_KEYBRIDGE_EXTRACTERROR, IDS_KEYBRIDGE_HIDEERROR}));
    EXPECT_TRUE(coded) << "carrier failures show the carrier object's code";
    EXPECT_EQ(m_alice->view.errors,
              std::vector<std::string>{"KEYBRIDGE002: Selected Password entry could not be found."});
    EXPECT_EQ(m_alice->db.GetRowCount(), aliceRows);
    EXPECT_EQ(m_bob->db.GetRowCount(), 1);
    EXPECT_TRUE(IsPendingKeyEntry(*FindEntryByTitle(m_alice->db, "Bob")));
    for (Side* side : {m_alice.get(), m_bob.get()})
        EXPECT_TRUE(side->view.ProgressClosed());
}

} // namespace
