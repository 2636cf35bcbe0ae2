// The picture scanner: its dialog over a stand-in source manager that
// records the TWAIN operations it gets and hands over a picture it makes
// (Wine has no TWAIN source here), driven from a helper thread as a user
// would; without a source manager library; and the saved file's layout.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "common/protocol/covermill.h"
#include "containers/covermill/covermillres.h"
#include "containers/covermill/graphicscanner.h"
#include "containers/covermill/tests/covermilltestkit.h"
#include "testing/tempfolder.h"

using namespace covermilltest;

namespace {

// Runs the scanner dialog modally on the test's thread against FakeEntry, a source manager made of
// one function, while a helper thread clicks and reads the controls. A test sets g_dsm after SetUp
// has reset it, calls Run, then compares the logged operations with the exact sequence expected. A
// picture arrives in steps: enabling the source arms an event, the next window message handed to
// the source reports it, and the transfer then delivers a bitmap from MakeDib. The last test needs
// no dialog and calls SaveDibAsBmp directly.
const char kScanner[] = "Picture scanner";
// Handed out by the user's selection in FakeEntry and expected again in the dialog's source field.
const char kSourceName[] = "Stand-in Scanner";

// The stand-in source manager and its one source. Settings are made before
// the dialog opens; the log is read after it has closed.
struct FakeManager {
    uint16_t openManager = TW_RC_SUCCESS;
    uint16_t select = TW_RC_SUCCESS;
    uint16_t condition = 0;
    uint16_t transfer = TW_RC_XFERDONE;
    int bits = 24;
    // Set when the source is enabled and cleared once reported, so each enabling yields one
    // picture.
    uint16_t pendingEvent = TW_MSG_NULL; // the event the source reports next
    std::vector<std::pair<uint16_t, uint16_t>> calls; // data, message
    // The identity given with the latest call, whichever operation that was.
    TwIdentity app = {};
    TwOneValue count = {};
    TwUserInterface ui = {};
} g_dsm;

// A packed bitmap of 16 x 16 pixels at the bits per pixel asked for.
HGLOBAL MakeDib(int bits)
{
    const uint32_t colours = bits <= 8 ? 1u << bits : 0;
    // Rows are padded to 4 bytes: at 24 bits (384 + 31) / 32 * 4 = 48, at 4 bits (64 + 31) / 32 *
    // 4 = 8.
    const uint32_t row = (bits * 16 + 31) / 32 * 4;
    // Header, palette and rows: 40 + 0 + 768 = 808 bytes at 24 bits, 40 + 64 + 128 = 232 at 4
    // bits.
    const size_t size = 40 + colours * 4 + row * 16;
    HGLOBAL h = ::GlobalAlloc(GHND, size);
    uint8_t* p = static_cast<uint8_t*>(::GlobalLock(h));
    BITMAPINFOHEADER* bi = reinterpret_cast<BITMAPINFOHEADER*>(p);
    bi->biSize = 40;
    bi->biWidth = 16;
    bi->biHeight = 16;
    bi->biPlanes = 1;
    bi->biBitCount = static_cast<WORD>(bits);
    for (size_t i = 40; i < size; ++i)
        p[i] = static_cast<uint8_t>(i * 7);
    ::GlobalUnlock(h);
    return h;
}

uint16_t WINAPI FakeEntry(TwIdentity* origin, TwIdentity*, uint32_t, uint16_t data, uint16_t message, void* payload)
{
    // While a source is open, window messages are offered to it, and their number varies from run
    // to run. Offers with nothing pending are left out of the log, or the exact comparison of
    // calls could not hold.
    if (!(data == TW_DAT_EVENT && g_dsm.pendingEvent == TW_MSG_NULL))
        g_dsm.calls.push_back({data, message});
    g_dsm.app = *origin;
    switch (data) {
    case TW_DAT_PARENT:
        return message == TW_MSG_OPENDSM ? g_dsm.openManager : static_cast<uint16_t>(TW_RC_SUCCESS);
    case TW_DAT_STATUS:
        static_cast<TwStatus*>(payload)->ConditionCode = g_dsm.condition;
        return TW_RC_SUCCESS;
    case TW_DAT_IDENTITY:
        // The source is filled in only on success; after a cancel or failure the caller's
        // structure stays as it was.
        if (message == TW_MSG_USERSELECT && g_dsm.select == TW_RC_SUCCESS) {
            TwIdentity* source = static_cast<TwIdentity*>(payload);
            source->Id = 5;
            std::strcpy(source->ProductName, kSourceName);
        }
        return message == TW_MSG_USERSELECT ? g_dsm.select : static_cast<uint16_t>(TW_RC_SUCCESS);
    case TW_DAT_CAPABILITY: {
        const TwCapability* cap = static_cast<const TwCapability*>(payload);
        if (cap->Cap == TW_CAP_XFERCOUNT && cap->ConType == TW_ON_ONEVALUE) {
            // The value is copied while the container is locked, since the container belongs to
            // the caller and may be freed after the call.
            g_dsm.count = *static_cast<const TwOneValue*>(::GlobalLock(cap->hContainer));
            ::GlobalUnlock(cap->hContainer);
        }
        return TW_RC_SUCCESS;
    }
    case TW_DAT_USERINTERFACE:
        if (message == TW_MSG_ENABLEDS) {
            g_dsm.ui = *static_cast<const TwUserInterface*>(payload);
            // From here the next message offered to the source reports a picture ready. Without
            // any message the acquisition would stand still, hence the WM_MOUSEMOVE the tests
            // post.
            g_dsm.pendingEvent = TW_MSG_XFERREADY;
        }
        return TW_RC_SUCCESS;
    case TW_DAT_EVENT: {
        TwEvent* event = static_cast<TwEvent*>(payload);
        if (g_dsm.pendingEvent == TW_MSG_NULL)
            return TW_RC_NOTDSEVENT;
        event->TWMessage = g_dsm.pendingEvent;
        // Cleared before returning, so the following message gets TW_RC_NOTDSEVENT and goes its
        // normal way through the dialog.
        g_dsm.pendingEvent = TW_MSG_NULL;
        return TW_RC_DSEVENT;
    }
    case TW_DAT_IMAGENATIVEXFER:
        // The payload receives the handle as a 32-bit number, and only when the transfer is done;
        // on a cancel no bitmap is made, so none is left to free.
        if (g_dsm.transfer == TW_RC_XFERDONE)
            *static_cast<uint32_t*>(payload) =
                static_cast<uint32_t>(reinterpret_cast<uintptr_t>(MakeDib(g_dsm.bits)));
        return g_dsm.transfer;
    // Image information and the end of the transfer succeed without touching the payload, so the
    // dialog gets back just what it passed in.
    default:
        return TW_RC_SUCCESS;
    }
}

typedef std::vector<std::pair<uint16_t, uint16_t>> Calls;

// The operations of one acquisition with the source's interface shown.
const Calls kAcquisition = {{TW_DAT_IDENTITY, TW_MSG_OPENDS},
                            {TW_DAT_CAPABILITY, TW_MSG_SET},
                            {TW_DAT_USERINTERFACE, TW_MSG_ENABLEDS},
                            {TW_DAT_EVENT, TW_MSG_PROCESSEVENT},
                            {TW_DAT_IMAGEINFO, TW_MSG_GET},
                            {TW_DAT_IMAGENATIVEXFER, TW_MSG_GET}};
// Undoes the acquisition from the inside out. The same three steps are expected after a cancelled
// transfer as after a finished one.
const Calls kClosing = {{TW_DAT_PENDINGXFERS, TW_MSG_ENDXFER},
                        {TW_DAT_USERINTERFACE, TW_MSG_DISABLEDS},
                        {TW_DAT_IDENTITY, TW_MSG_CLOSEDS}};

// Flattens the parts into one list, since the log is one run of calls from opening the manager to
// closing it.
Calls Join(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class PictureScanner : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_NE(Library(), nullptr) << "is Covermill registered?";
        m_block = Block();
        ASSERT_EQ(m_support.Create(&m_block), 1) << "is Groundwork registered?";
        ASSERT_EQ(m_carrier.m_client.Create(&m_block), 1) << "is Carrier registered?";
        // Puts back the settings for a successful 24-bit scan and empties the log; a test's own
        // settings have to come after this.
        g_dsm = FakeManager();
    }
    void TearDown() override
    {
        // The clients are released while COM is still initialised.
        m_carrier.m_client.Release();
        m_support.Release();
        ::CoUninitialize();
    }

    // The dialog with the stand-in manager (or the library path given) and
    // action on it; the dialog's answer and the path it gives.
    std::pair<INT_PTR, std::string> Run(CDialogDriver::Action action, const char* library = nullptr)
    {
        // With a library path the dialog gets no entry function and has to look for one in that
        // library; otherwise FakeEntry answers and no library is needed.
        GraphicScannerDialog dialog(Library(), m_block, &m_support, &m_carrier, library ? nullptr : &FakeEntry);
        if (library)
            dialog.m_session.m_strLibraryPath = library;
        INT_PTR code;
        {
            // Made before DoModal blocks this thread, and waited for before the block ends, so the
            // action no longer uses the caller's locals when Run returns.
            CDialogDriver driver(kScanner, std::move(action), 15000);
            code = dialog.DoModal(nullptr);
            EXPECT_TRUE(driver.Wait());
        }
        return {code, dialog.m_strResult.GetText()};
    }

    ClientBlock m_block;
    CGroundworkClient m_support;
    CCarrierStream m_carrier;
};

// Acquire, then a message lets the source report its picture.
void AcquireAndTransfer(HWND d)
{
    // The posted mouse move gives the message loop something to offer the source, which then
    // reports the picture. The dialog is disabled during the scan, so being enabled again marks
    // its end.
    dialogs::Click(d, IDC_SCANNER_ACQUIRE);
    ::PostMessageA(d, WM_MOUSEMOVE, 0, 0);
    WaitFor([&] { return ::IsWindowEnabled(d) != 0; });
    dialogs::Settle(d);
}

TEST_F(PictureScanner, SelectsAcquiresOnePictureSavesItAsBmpAndHandsItOn)
{
    CTempFolder temp("scanner");
    const std::string target = temp / "scan.bmp";
    // The name the user would type when the dialog asks where to save the picture.
    FileDialogStandIn files(Native(target));
    struct {
        bool enabled = false, disabledWhileScanning = false;
        std::string source, file;
    } seen;
    const auto result = Run([&](HWND d) {
        seen.enabled = dialogs::ItemEnabled(d, IDC_SCANNER_SELECT) && dialogs::ItemEnabled(d, IDC_SCANNER_ACQUIRE);
        dialogs::Click(d, IDC_SCANNER_SELECT);
        seen.source = dialogs::ItemText(d, IDC_SCANNER_SOURCE);
        dialogs::Click(d, IDC_SCANNER_ACQUIRE);
        // Read before the mouse move is posted, as that message sets off the transfer and the
        // dialog is enabled again afterwards.
        seen.disabledWhileScanning = !::IsWindowEnabled(d);
        ::PostMessageA(d, WM_MOUSEMOVE, 0, 0); // the source takes it and reports the picture
        WaitFor([&] { return !dialogs::ItemText(d, IDC_SCANNER_FILE).empty(); });
        seen.file = dialogs::ItemText(d, IDC_SCANNER_FILE);
        dialogs::Command(d, IDOK);
    });
    EXPECT_TRUE(seen.enabled);
    EXPECT_EQ(seen.source, kSourceName);
    EXPECT_TRUE(seen.disabledWhileScanning);
    EXPECT_EQ(seen.file, Native(target));
    EXPECT_EQ(result.first, IDOK);
    // The field shows backslashes; the result is compared with the path as temp writes it.
    EXPECT_EQ(result.second, target);

    // One selection only: Acquire uses the source already chosen. The manager is opened once and
    // closed once, as the last call.
    EXPECT_EQ(g_dsm.calls, Join({{{TW_DAT_PARENT, TW_MSG_OPENDSM}, {TW_DAT_IDENTITY, TW_MSG_USERSELECT}},
                                 kAcquisition, kClosing, {{TW_DAT_PARENT, TW_MSG_CLOSEDSM}}}));
    EXPECT_EQ(g_dsm.count.ItemType, TW_TY_INT16);
    EXPECT_EQ(g_dsm.count.Item, 1u) << "one picture only";
    EXPECT_EQ(g_dsm.ui.ShowUI, 1);
    EXPECT_EQ(g_dsm.ui.ModalUI, 1);
    EXPECT_STREQ(g_dsm.app.ProductName, "Verdanix 3");
    EXPECT_STREQ(g_dsm.app.ProductFamily, "Verdanix");
    EXPECT_STREQ(g_dsm.app.Manufacturer, "Korvel");
    EXPECT_STREQ(g_dsm.app.Version.Info, "Verdanix Twain Interface");
    EXPECT_EQ(g_dsm.app.ProtocolMajor, 1);
    EXPECT_EQ(g_dsm.app.ProtocolMinor, 7);
    EXPECT_EQ(g_dsm.app.SupportedGroups, 3u);
    EXPECT_EQ(g_dsm.app.Version.Language, 13);

    // A 24-bit picture: the bits start at 54, the file is the header and
    // the packed bitmap.
    const std::string bytes = ReadAll(target);
    // 16 rows of 48 bytes after the 54 bytes of headers: 822.
    ASSERT_EQ(bytes.size(), 54u + 16 * 48);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    uint32_t size, offset;
    // In a BMP file the total size is at byte 2 and the start of the bits at byte 10.
    std::memcpy(&size, bytes.data() + 2, 4);
    std::memcpy(&offset, bytes.data() + 10, 4);
    EXPECT_EQ(size, bytes.size());
    EXPECT_EQ(offset, 54u);
    const std::vector<FileDialogSpec> asked = files.Seen();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, Text(IDS_SCANNER_SAVETITLE));
    EXPECT_EQ(asked[0].defaultExtension, "bmp");
}

TEST_F(PictureScanner, CancelInTheSourceKeepsThePathAndOkWithoutAPictureGivesNone)
{
    g_dsm.transfer = TW_RC_CANCEL;
    // An empty answer would cancel the save dialog, but the dialog must not get as far as asking.
    FileDialogStandIn files("");
    bool enabledAgain = false;
    // A start value other than "", so an empty field is known to have been read.
    std::string file = "unread";
    const auto result = Run([&](HWND d) {
        AcquireAndTransfer(d); // asks for a source first
        enabledAgain = ::IsWindowEnabled(d) && dialogs::ItemEnabled(d, IDC_SCANNER_ACQUIRE);
        file = dialogs::ItemText(d, IDC_SCANNER_FILE);
        dialogs::Command(d, IDOK);
    });
    EXPECT_TRUE(enabledAgain);
    EXPECT_EQ(file, "");
    EXPECT_EQ(result.first, IDOK);
    // OK without a picture still answers IDOK; the empty path is what tells the caller there is no
    // file.
    EXPECT_EQ(result.second, "");
    EXPECT_TRUE(files.Seen().empty()) << "no picture, no file name asked";
    // The selection is in the log although Select was not clicked: Acquire asks for a source when
    // none is chosen.
    EXPECT_EQ(g_dsm.calls, Join({{{TW_DAT_PARENT, TW_MSG_OPENDSM}, {TW_DAT_IDENTITY, TW_MSG_USERSELECT}},
                                 kAcquisition, kClosing, {{TW_DAT_PARENT, TW_MSG_CLOSEDSM}}}));
}

TEST_F(PictureScanner, APictureThatCannotCarryIsRefusedAtOk)
{
    CTempFolder temp("scanner");
    const std::string target = temp / "scan4.bmp";
    FileDialogStandIn files(Native(target));
    // 4 bits per pixel can be saved as a BMP but not used as a carrier, so the scan and the save
    // succeed and the refusal comes only at OK.
    g_dsm.bits = 4;
    std::string box;
    bool stayed = false;
    const auto result = Run([&](HWND d) {
        AcquireAndTransfer(d);
        // OK is worth testing only once the file has been saved, and the filled field shows that.
        WaitFor([&] { return !dialogs::ItemText(d, IDC_SCANNER_FILE).empty(); });
        dialogs::Command(d, IDOK);
        box = AnswerBox(::GetWindowThreadProcessId(d, nullptr));
        dialogs::Settle(d);
        stayed = ::IsWindowVisible(d) != 0;
        dialogs::Command(d, IDCANCEL);
    });
    EXPECT_NE(box.find(Text(IDS_SCANNER_NOTUSABLE)), std::string::npos) << box;
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result.first, IDCANCEL);
    // The path stood in the dialog's field, yet a cancelled dialog gives none; the saved file
    // itself stays on disk and is read below.
    EXPECT_EQ(result.second, "");
    // 16 palette entries: the bits start at 54 + 64.
    const std::string bytes = ReadAll(target);
    ASSERT_GE(bytes.size(), 14u);
    uint32_t offset;
    std::memcpy(&offset, bytes.data() + 10, 4);
    EXPECT_EQ(offset, 118u);
}

TEST_F(PictureScanner, AFailureShowsTheSourcesConditionText)
{
    g_dsm.select = TW_RC_FAILURE;
    // The text expected in the box below belongs to condition 4, which FakeEntry hands over when
    // asked for the status.
    g_dsm.condition = 4;
    std::string box;
    const auto result = Run([&](HWND d) {
        // The failure opens a modal box inside the handler, and the helper has to be free to
        // answer it in the next step.
        dialogs::Command(d, IDC_SCANNER_SELECT);
        box = AnswerBox(::GetWindowThreadProcessId(d, nullptr));
        dialogs::Command(d, IDCANCEL);
    });
    EXPECT_NE(box.find("DS is connected to max possible apps"), std::string::npos) << box;
    EXPECT_EQ(result.first, IDCANCEL);
}

TEST_F(PictureScanner, WithoutASourceManagerSelectAndAcquireStayDisabled)
{
    // Nothing is put in this folder, so the library path passed to Run names a file that does not
    // exist.
    CTempFolder temp("scanner");
    bool off = false;
    const auto result = Run([&](HWND d) {
        // Cancel has to stay enabled, or a user without a scanner could not leave by it.
        off = !dialogs::ItemEnabled(d, IDC_SCANNER_SELECT) && !dialogs::ItemEnabled(d, IDC_SCANNER_ACQUIRE) &&
              dialogs::ItemEnabled(d, IDCANCEL);
        dialogs::Command(d, IDCANCEL);
    }, Native(temp / "TWAIN_32.DLL").c_str());
    EXPECT_TRUE(off);
    EXPECT_EQ(result.first, IDCANCEL);
}

TEST(PictureScannerFile, APackedBitmapShorterThanItsHeaderSaysIsNotSaved)
{
    CTempFolder temp("scanner");
    // The header below promises 100 rows of 300 bytes, 30000 in all, while the block has room for
    // 100 bytes after its header. Trusting the header would mean reading far past the block.
    HGLOBAL dib = ::GlobalAlloc(GHND, 40 + 100);
    BITMAPINFOHEADER* bi = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
    bi->biSize = 40;
    bi->biWidth = 100;
    bi->biHeight = 100;
    bi->biBitCount = 24;
    ::GlobalUnlock(dib);
    const std::string target = temp / "short.bmp";
    EXPECT_FALSE(SaveDibAsBmp(dib, CTextBuf(target.c_str())));
    // ReadAll gives "" for a missing file and for an empty one, so either passes; what counts is
    // that no bytes were written.
    EXPECT_EQ(ReadAll(target), "");
    ::GlobalFree(dib);
}

} // namespace
