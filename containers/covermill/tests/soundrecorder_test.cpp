// The sound recorder: its dialog over a stand-in sound card that records
// the MCI commands it gets (Wine has no sound device here), driven from a
// helper thread as a user would; and the registered recorder over Wine's
// own MCI, which has no device to open.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "common/protocol/covermill.h"
#include "containers/covermill/covermillres.h"
#include "containers/covermill/soundrecorder.h"
#include "containers/covermill/tests/covermilltestkit.h"
#include "common/moduletools.h"
#include "testing/tempfolder.h"

using namespace covermilltest;

namespace {

// Runs the recorder modally on the test's thread while a driver's action works its controls, then
// checks what it showed, the path it returned and the MCI commands it issued. Run joins the
// pieces: it hands the dialog the card's two functions and stretches its timers, so that recorded
// time advances through Tick alone. Actions store what they see in locals, which the tests check
// once the action has ended. The card's state is all in g_card, which SetUp resets, so a test
// changes its settings in its own body before calling Run. The last test bypasses the card and
// calls the registered recorder.
const char kRecorder[] = "Sound recorder";
const MCIDEVICEID kDevice = 7;

// The stand-in sound card. Its settings are made before the dialog opens
// and its log is read after the dialog has closed.
struct FakeCard {
    MCIERROR openError = 0;
    bool canRecord = true;
    MCIERROR saveError = 0;
    std::vector<UINT> commands;
    std::vector<WAVEFORMATEX> formats;
    HWND notify = nullptr;
} g_card;

// Logs the message before acting on it, so a command that fails is in the log too. Messages
// without a case of their own, such as MCI_CUE, MCI_DELETE and MCI_CLOSE, succeed and leave only
// their log entry.
MCIERROR WINAPI FakeSend(MCIDEVICEID, UINT message, DWORD_PTR, DWORD_PTR parameters)
{
    g_card.commands.push_back(message);
    switch (message) {
    case MCI_OPEN:
        if (g_card.openError)
            return g_card.openError;
        reinterpret_cast<MCI_OPEN_PARMSA*>(parameters)->wDeviceID = kDevice;
        return 0;
    case MCI_GETDEVCAPS:
        // One setting answers each capability question, whichever item is asked for, so the card
        // cannot say yes to one and no to another.
        reinterpret_cast<MCI_GETDEVCAPS_PARMS*>(parameters)->dwReturn = g_card.canRecord ? 1 : 0;
        return 0;
    case MCI_SET: {
        // The parameters belong to the caller, so the fields are copied into the log now. The
        // format tag is not among them and stays 0 in the logged entry.
        const MCI_WAVE_SET_PARMS* set = reinterpret_cast<const MCI_WAVE_SET_PARMS*>(parameters);
        WAVEFORMATEX f = {};
        f.nChannels = set->nChannels;
        f.nSamplesPerSec = set->nSamplesPerSec;
        f.wBitsPerSample = set->wBitsPerSample;
        f.nAvgBytesPerSec = set->nAvgBytesPerSec;
        f.nBlockAlign = set->nBlockAlign;
        g_card.formats.push_back(f);
        return 0;
    }
    case MCI_RECORD:
    case MCI_PLAY:
        // The record and play parameter blocks both begin with dwCallback, so the generic block
        // reads either. The window is kept because MCI_STOP has to notify it later.
        g_card.notify = reinterpret_cast<HWND>(reinterpret_cast<MCI_GENERIC_PARMS*>(parameters)->dwCallback);
        return 0;
    // Posted, not sent, as MCI does: the dialog gets the notification only after its stop command
    // has returned. This needs an earlier MCI_RECORD or MCI_PLAY to have set the window.
    case MCI_STOP:
        ::PostMessageA(g_card.notify, MM_MCINOTIFY, MCI_NOTIFY_ABORTED, kDevice);
        return 0;
    case MCI_SAVE: {
        // Writes a piece of the file before it fails, as a full disk would.
        const char* name = reinterpret_cast<MCI_SAVE_PARMSA*>(parameters)->lpfilename;
        WriteAll(name, g_card.saveError ? "RIFF" : std::string("RIFF....WAVEfmt ") + std::string(40, 'x'));
        return g_card.saveError;
    }
    default:
        return 0;
    }
}

// Puts the error number into the text, so that a test can find in a message box exactly the error
// it set on the card. A text longer than the buffer is cut at size.
BOOL WINAPI FakeErrorText(MCIERROR error, LPSTR text, UINT size)
{
    std::snprintf(text, size, "stand-in error %u", static_cast<unsigned>(error));
    return TRUE;
}

const MciApi kFakeCard = {&FakeSend, &FakeErrorText};

bool Enabled(HWND d, int id) { return dialogs::ItemEnabled(d, id); }

// Sends n timer messages straight to the dialog. SendMessage returns only when the dialog has
// handled the message, so its state can be read right after, with no waiting. Four recording ticks
// count as one second.
void Tick(HWND d, int n, UINT timer = SoundRecorderDialog::TIMER_RECORD)
{
    for (int i = 0; i < n; ++i)
        ::SendMessageA(d, WM_TIMER, timer, 0);
}

class SoundRecorder : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        // S_FALSE, for a thread that had COM already, passes as well and needs its CoUninitialize
        // just the same.
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_NE(Library(), nullptr) << "is Covermill registered?";
        m_block = Block();
        ASSERT_EQ(m_support.Create(&m_block), 1) << "is Groundwork registered?";
        g_card = FakeCard();
    }
    void TearDown() override
    {
        // Released while COM is still initialized; the order mirrors SetUp.
        m_support.Release();
        ::CoUninitialize();
    }

    // The dialog with the stand-in card and action on it; the saved path.
    // first: the caption of the first window the action waits for.
    std::string Run(uint32_t capacity, CDialogDriver::Action action, INT_PTR* answer = nullptr,
                    const char* first = kRecorder)
    {
        SoundRecorderDialog dialog(Library(), m_block, &m_support, capacity, &kFakeCard);
        // One hour, far longer than a test lasts, so no real timer message mixes with the counted
        // ticks.
        dialog.m_nRecordTimerMs = dialog.m_nPlayTimerMs = 3600000; // the test ticks itself
        INT_PTR code;
        {
            // The driver must be there before DoModal, which does not return until the dialog
            // closes. Waiting for it inside this block means the action has finished before its
            // captured locals are read.
            CDialogDriver driver(first, std::move(action), 15000);
            code = dialog.DoModal(nullptr);
            EXPECT_NE(code, -1) << "the dialog could not be made";
            EXPECT_TRUE(driver.Wait());
        }
        if (answer)
            *answer = code;
        return dialog.m_strResult.GetText();
    }

    // Declared before m_support, which was created with its address, so it is destroyed after it.
    ClientBlock m_block;
    CGroundworkClient m_support;
};

TEST_F(SoundRecorder, RecordsUntilEnoughThenStopsPlaysAndSaves)
{
    CTempFolder temp("recorder");
    const std::string target = temp / "new.wav";
    FileDialogStandIn files(Native(target));
    // The flags start out false and are expected true, so an action that never ran fails the test
    // instead of passing unnoticed.
    struct {
        std::string status, statusRecording, statusPlaying, more, less, time1, time65;
        bool formatOffCollapsed = false, formatOnExpanded = false, okOff = false, recordOn = false;
        bool stopOffAt3 = false, stopOnAt4 = false, busyLocked = false, stillOpen = false;
        bool playOnStopped = false, stopOnPlaying = false, backToStopped = false;
        uint32_t recordIcon = 0, stopIconAt3 = 0, stopIconAt4 = 0, playIcon = 0;
        int grown = 0;
    } seen;
    INT_PTR answer = 0;
    const std::string saved = Run(0, [&](HWND d) {
        seen.status = dialogs::ItemText(d, IDC_RECORDER_STATUS);
        seen.more = dialogs::ItemText(d, IDC_RECORDER_MORE);
        seen.formatOffCollapsed = !Enabled(d, IDC_RECORDER_FORMAT);
        seen.okOff = !Enabled(d, IDOK) && !Enabled(d, IDC_RECORDER_PLAY) && !Enabled(d, IDC_RECORDER_STOP);
        seen.recordOn = Enabled(d, IDC_RECORDER_RECORD);
        seen.recordIcon = IconOf(d, IDC_RECORDER_RECORD);
        RECT before, after;
        ::GetWindowRect(d, &before);
        dialogs::Click(d, IDC_RECORDER_MORE);
        ::GetWindowRect(d, &after);
        // Compares heights and not bottom edges, so a window that also moved would give the same
        // result.
        seen.grown = (after.bottom - after.top) - (before.bottom - before.top);
        seen.less = dialogs::ItemText(d, IDC_RECORDER_MORE);
        seen.formatOnExpanded = Enabled(d, IDC_RECORDER_FORMAT) && Enabled(d, IDC_RECORDER_MIXER);

        dialogs::Click(d, IDC_RECORDER_RECORD);
        seen.statusRecording = dialogs::ItemText(d, IDC_RECORDER_STATUS);
        seen.busyLocked = !Enabled(d, IDOK) && !Enabled(d, IDCANCEL) && !Enabled(d, IDC_RECORDER_FORMAT);
        dialogs::Command(d, IDCANCEL); // refused while recording
        // Three ticks are 0.75 s, or 132300 of the 176400 bytes that one second takes: one tick
        // short of enough.
        Tick(d, 3);
        seen.stillOpen = ::IsWindowVisible(d) != 0;
        seen.stopOffAt3 = !Enabled(d, IDC_RECORDER_STOP);
        seen.stopIconAt3 = IconOf(d, IDC_RECORDER_STOP);
        Tick(d, 1); // one second of 44.1 kHz stereo 16 bit: enough for capacity 0
        seen.stopOnAt4 = Enabled(d, IDC_RECORDER_STOP);
        seen.stopIconAt4 = IconOf(d, IDC_RECORDER_STOP);
        seen.time1 = dialogs::ItemText(d, IDC_RECORDER_TIME);
        // 256 ticks on top of the 4 above make 260, and 260 / 4 is 65 s, shown as 01:05. This
        // checks the carry into minutes.
        Tick(d, 65 * 4 - 4);
        seen.time65 = dialogs::ItemText(d, IDC_RECORDER_TIME);

        dialogs::Click(d, IDC_RECORDER_STOP);
        // The stop's notification is posted and may still be queued when the click returns, so the
        // buttons are read only after this.
        dialogs::Settle(d);
        seen.playOnStopped = Enabled(d, IDC_RECORDER_PLAY) && Enabled(d, IDOK);
        seen.playIcon = IconOf(d, IDC_RECORDER_PLAY);
        dialogs::Click(d, IDC_RECORDER_PLAY);
        seen.statusPlaying = dialogs::ItemText(d, IDC_RECORDER_STATUS);
        seen.stopOnPlaying = Enabled(d, IDC_RECORDER_STOP) && !Enabled(d, IDOK) && !Enabled(d, IDCANCEL);
        ::SendMessageA(d, MM_MCINOTIFY, MCI_NOTIFY_ABORTED, kDevice); // the recording's, late
        // Adds to the earlier result: Stop has to be on both before and after the late
        // notification, which must not be taken for the end of the playing.
        seen.stopOnPlaying = seen.stopOnPlaying && Enabled(d, IDC_RECORDER_STOP);
        ::SendMessageA(d, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, kDevice); // played to the end
        seen.backToStopped = Enabled(d, IDC_RECORDER_PLAY) && Enabled(d, IDOK);
        dialogs::Command(d, IDOK);
    }, &answer);

    EXPECT_EQ(seen.status, Text(IDS_RECORDER_READY));
    EXPECT_EQ(seen.more, Text(IDS_RECORDER_MORE));
    EXPECT_TRUE(seen.formatOffCollapsed);
    EXPECT_TRUE(seen.okOff);
    EXPECT_TRUE(seen.recordOn);
    EXPECT_EQ(seen.recordIcon, uint32_t(IDI_RECORDER_RECORD));
    EXPECT_EQ(seen.grown, SoundRecorderDialog::COLLAPSE_PIXELS);
    EXPECT_EQ(seen.less, Text(IDS_RECORDER_LESS));
    EXPECT_TRUE(seen.formatOnExpanded);
    EXPECT_EQ(seen.statusRecording, Text(IDS_RECORDER_RECORDING));
    EXPECT_TRUE(seen.busyLocked);
    EXPECT_TRUE(seen.stillOpen) << "Cancel closed the recorder while it recorded";
    EXPECT_TRUE(seen.stopOffAt3);
    EXPECT_EQ(seen.stopIconAt3, uint32_t(IDI_RECORDER_STOPOFF));
    EXPECT_TRUE(seen.stopOnAt4);
    EXPECT_EQ(seen.stopIconAt4, uint32_t(IDI_RECORDER_STOP));
    EXPECT_EQ(seen.time1, "00:01");
    EXPECT_EQ(seen.time65, "01:05");
    EXPECT_TRUE(seen.playOnStopped);
    EXPECT_EQ(seen.playIcon, uint32_t(IDI_RECORDER_PLAY));
    EXPECT_EQ(seen.statusPlaying, Text(IDS_RECORDER_PLAYING));
    EXPECT_TRUE(seen.stopOnPlaying);
    EXPECT_TRUE(seen.backToStopped);

    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(saved, target);
    EXPECT_EQ(ReadAll(target).substr(0, 4), "RIFF");
    const std::vector<FileDialogSpec> asked = files.Seen();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].title, Text(IDS_RECORDER_SAVETITLE));
    EXPECT_EQ(asked[0].proposedName, Text(IDS_RECORDER_FILENAME));
    EXPECT_EQ(asked[0].defaultExtension, "wav");
    // Each separator is built as a one-character string, because appending the literal "\0" would
    // append nothing. The comparison covers the embedded nulls.
    EXPECT_EQ(asked[0].filter, Text(IDS_COVERMILL_SOUNDS) + " (*.wav)" + std::string(1, '\0') + "*.wav" +
                                   std::string(1, '\0'));

    // The device is opened once to question it and then again for the chosen format. MCI_STOP
    // appears once, for the recording, since the playing ended by its own notification. MCI_SAVE
    // has to come before the last MCI_CLOSE, while the device still holds the recording.
    const std::vector<UINT> expected = {MCI_OPEN, MCI_GETDEVCAPS, MCI_GETDEVCAPS, MCI_GETDEVCAPS, MCI_SET,
                                        MCI_CLOSE, MCI_OPEN, MCI_SET, // the selected format
                                        MCI_DELETE, MCI_CUE, MCI_RECORD, MCI_STOP, MCI_PLAY, MCI_SAVE, MCI_CLOSE};
    EXPECT_EQ(g_card.commands, expected);
    ASSERT_EQ(g_card.formats.size(), 2u);
    EXPECT_EQ(g_card.formats[1].nSamplesPerSec, 44100u);
    EXPECT_EQ(g_card.formats[1].nChannels, 2);
    EXPECT_EQ(g_card.formats[1].wBitsPerSample, 16);
    // 2 channels of 2 bytes make 4 bytes a sample frame, and 44100 * 4 gives the 176400 bytes a
    // second below.
    EXPECT_EQ(g_card.formats[1].nBlockAlign, 4);
    EXPECT_EQ(g_card.formats[1].nAvgBytesPerSec, 176400u);
}

TEST_F(SoundRecorder, ANewFormatReopensTheDeviceDropsTheRecordingAndSetsTheLength)
{
    struct {
        int range8 = 0, range16 = 0;
        // playAfterChange starts out true because it is expected to become false; otherwise a step
        // that was never reached would pass.
        bool playAfterRecording = false, playAfterChange = true;
    } seen;
    Run(1000, [&](HWND d) {
        dialogs::Click(d, IDC_RECORDER_MORE);
        HWND box = ::GetDlgItem(d, IDC_RECORDER_FORMAT);
        // CB_SETCURSEL does not send CBN_SELCHANGE, so the selection alone would go unnoticed by
        // the dialog. The notification a user's choice causes is therefore sent by hand.
        auto choose = [&](int entry) {
            ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
            ::SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_RECORDER_FORMAT, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(box));
        };
        // With FALSE, PBM_GETRANGE returns the upper limit of the progress bar, which is the
        // number of bytes to record.
        auto range = [&] {
            return static_cast<int>(
                ::SendMessageA(::GetDlgItem(d, IDC_RECORDER_PROGRESS), PBM_GETRANGE, FALSE, 0));
        };
        choose(0); // 11.025 kHz, mono, 8 bit
        dialogs::Click(d, IDC_RECORDER_RECORD);
        seen.range8 = range();
        Tick(d, 8); // 2 s
        dialogs::Click(d, IDC_RECORDER_STOP);
        dialogs::Settle(d);
        seen.playAfterRecording = Enabled(d, IDC_RECORDER_PLAY);
        choose(1); // 11.025 kHz, mono, 16 bit
        seen.playAfterChange = Enabled(d, IDC_RECORDER_PLAY) || Enabled(d, IDOK);
        dialogs::Click(d, IDC_RECORDER_RECORD);
        seen.range16 = range();
        Tick(d, 8);
        dialogs::Click(d, IDC_RECORDER_STOP);
        dialogs::Settle(d);
        dialogs::Command(d, IDCANCEL);
    });
    // The length is capacity times bits per sample plus one second of sound: 8000 + 11025 = 19025
    // bytes here and 16000 + 22050 = 38050 below. The 8 ticks give 22050 and 44100 bytes, so Stop
    // is on in both rounds.
    EXPECT_EQ(seen.range8, 8 * 1000 + 11025);
    EXPECT_EQ(seen.range16, 16 * 1000 + 22050);
    EXPECT_TRUE(seen.playAfterRecording);
    EXPECT_FALSE(seen.playAfterChange) << "the recording of the old format is gone";
    // Entries 0 and 1 come from the start-up, so the two choices made here are entries 2 and 3.
    ASSERT_GE(g_card.formats.size(), 4u);
    EXPECT_EQ(g_card.formats[2].wBitsPerSample, 8);
    EXPECT_EQ(g_card.formats[2].nChannels, 1);
    EXPECT_EQ(g_card.formats[3].wBitsPerSample, 16);
    // Every change closed the device and opened a new one before setting it.
    int reopened = 0;
    // Written as i + 2 < size because size() - 2 would wrap around to a huge number for a log of
    // fewer than two entries.
    for (size_t i = 0; i + 2 < g_card.commands.size(); ++i)
        reopened += g_card.commands[i] == MCI_CLOSE && g_card.commands[i + 1] == MCI_OPEN &&
                    g_card.commands[i + 2] == MCI_SET;
    // One reopening belongs to the start-up and one to each of the two choices.
    EXPECT_EQ(reopened, 3);
}

TEST_F(SoundRecorder, ADeviceThatCannotBeOpenedOrCannotRecordLeavesNothingToDo)
{
    // In the first case the open fails, so canRecord plays no part. In the second the device opens
    // but cannot record, and the status stays empty.
    struct Case {
        MCIERROR openError;
        bool canRecord;
        std::string boxHas;
        std::string status;
    } cases[] = {
        {MCIERR_DEVICE_NOT_INSTALLED, true, "stand-in error " + std::to_string(MCIERR_DEVICE_NOT_INSTALLED),
         Text(IDS_RECORDER_NODEVICE)},
        {0, false, Text(IDS_RECORDER_CANNOTRECORD), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxHas);
        // Run is called once per case within one test, so the card is reset here as well as in
        // SetUp.
        g_card = FakeCard();
        g_card.openError = c.openError;
        g_card.canRecord = c.canRecord;
        std::string box, status;
        bool nothing = false;
        INT_PTR answer = 0;
        // The box comes while the recorder starts up, before it shows.
        const std::string saved = Run(0, [&](HWND first) {
            // Taken before the box is answered, since its window is gone afterwards and could no
            // longer name the thread on which to look for the recorder.
            const DWORD thread = ::GetWindowThreadProcessId(first, nullptr);
            box = Texts(first);
            dialogs::Command(first, IDOK);
            HWND d = dialogs::WaitForDialog(thread, kRecorder);
            status = dialogs::ItemText(d, IDC_RECORDER_STATUS);
            nothing = !Enabled(d, IDC_RECORDER_RECORD) && !Enabled(d, IDC_RECORDER_PLAY) &&
                      !Enabled(d, IDC_RECORDER_STOP) && !Enabled(d, IDOK) && !Enabled(d, IDC_RECORDER_MORE) &&
                      Enabled(d, IDCANCEL);
            dialogs::Command(d, IDCANCEL);
        }, &answer, kCaption);
        EXPECT_NE(box.find(c.boxHas), std::string::npos) << box;
        if (c.openError) {
            EXPECT_NE(box.find(Text(IDS_RECORDER_MCIERROR)), std::string::npos) << box;
        }
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(nothing);
        EXPECT_EQ(answer, IDCANCEL);
        EXPECT_EQ(saved, "");
    }
}

TEST_F(SoundRecorder, AFailedSaveKeepsTheOldFileAndTheRecorderOpen)
{
    CTempFolder temp("recorder");
    const std::string target = temp / "old.wav";
    ASSERT_TRUE(WriteAll(target, "the old file"));
    FileDialogStandIn files(Native(target));
    g_card.saveError = MCIERR_FILE_NOT_SAVED;
    std::string box;
    bool stillOpen = false;
    INT_PTR answer = 0;
    const std::string saved = Run(0, [&](HWND d) {
        dialogs::Click(d, IDC_RECORDER_RECORD);
        // One second, just enough for capacity 0, so that the Stop click below has an enabled
        // button.
        Tick(d, 4);
        dialogs::Click(d, IDC_RECORDER_STOP);
        dialogs::Command(d, IDOK);
        box = AnswerBox(::GetWindowThreadProcessId(d, nullptr));
        dialogs::Settle(d);
        // OK still being on shows that the recording survived the failed save and can be saved
        // again.
        stillOpen = ::IsWindowVisible(d) && Enabled(d, IDOK);
        files.Set(""); // the user cancels the file dialog: still open
        dialogs::Click(d, IDOK);
        stillOpen = stillOpen && ::IsWindowVisible(d);
        dialogs::Command(d, IDCANCEL);
    }, &answer);
    EXPECT_NE(box.find(Text(IDS_RECORDER_MCIERROR)), std::string::npos) << box;
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(saved, "");
    // The card writes "RIFF" to the name it is given before it fails, so the old text would be
    // lost if that write were simply aimed at target.
    EXPECT_EQ(ReadAll(target), "the old file");
    CTextBufArray left;
    ListFolder(CTextBuf(temp.Path().c_str()), left);
    EXPECT_EQ(left.GetCount(), 1) << "the partly written file is deleted";
}

// The registered recorder under Wine, which has no sound device: the
// device's failure is reported, nothing can be recorded, Cancel gives no
// file.
TEST_F(SoundRecorder, RegisteredRecorderWithoutASoundDeviceShowsItsNoDeviceState)
{
    CSoundRecorderClient recorder;
    ASSERT_EQ(recorder.Create(&m_block), 1);
    std::string box, status;
    bool recordOff = false;
    CParamList list;
    list.SetInt(SOUNDRECORDERKEY_MINCAPACITY, 1000);
    uint32_t answer;
    {
        // No caption is given, as either the message box or the recorder may come first; the
        // action tells them apart by the stored caption.
        CDialogDriver driver([&](HWND first) {
            // A box about the device first, when Wine's MCI reports one.
            const DWORD thread = ::GetWindowThreadProcessId(first, nullptr);
            HWND d = first;
            if (dialogs::StoredText(first) != kRecorder) {
                box = Texts(first);
                dialogs::Command(first, IDOK);
                d = dialogs::WaitForDialog(thread, kRecorder);
            }
            status = dialogs::ItemText(d, IDC_RECORDER_STATUS);
            recordOff = !dialogs::ItemEnabled(d, IDC_RECORDER_RECORD);
            dialogs::Command(d, IDCANCEL);
        });
        // Blocks until the dialog closes, so the driver has to exist already. A cancelled run
        // answers 0 and leaves the path empty.
        answer = recorder.Call(SOUNDRECORDERCMD_RUN, 0, &list);
        EXPECT_TRUE(driver.Wait());
    }
    recorder.Release();
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(list.GetString(SOUNDRECORDERKEY_PATH).GetText(), std::string(""));
    EXPECT_TRUE(recordOff);
    // Wine's MCI either cannot open the device (the no-device state) or
    // opens one that has no wave input.
    EXPECT_TRUE(status == Text(IDS_RECORDER_NODEVICE) ||
                box.find(Text(IDS_RECORDER_CANNOTRECORD)) != std::string::npos)
        << status << " / " << box;
}

} // namespace
