// The sound recorder (see soundrecorder.h).
#include "containers/covermill/soundrecorder.h"

#include <cstring>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/moduletools.h"
#include "common/protocol/covermill.h"
#include "common/systools.h"
#include "containers/covermill/covermillres.h"
#include "containers/covermill/covermillrules.h"
#include "containers/covermill/filedialogs.h"

#include <commctrl.h>

namespace {

const char kHelpTopic[] = "IDH_SOUNDRECORDER";

// The ANSI versions, matching the ANSI parameter structures and char paths used below.
const MciApi kSystemMci = {&::mciSendCommandA, &::mciGetErrorStringA};

// MCI takes the address of each command's parameter block as an integer.
DWORD_PTR Params(void* p) { return reinterpret_cast<DWORD_PTR>(p); }

} // namespace

const MciApi* SystemMciApi() { return &kSystemMci; }

// ---- MciWaveDevice ----------------------------------------------------------

MciWaveDevice::MciWaveDevice(const MciApi* api)
    : m_device(0), m_bHasRecording(0), m_bRecording(0), m_bPlaying(0), m_pApi(api ? api : &kSystemMci)
{
    // The byte rate is therefore 0 until SetFormat has run, which is why OnTimerStep checks it
    // before dividing.
    std::memset(&m_format, 0, sizeof m_format);
    m_format.wFormatTag = WAVE_FORMAT_PCM;
}

MciWaveDevice::~MciWaveDevice()
{
    // Close sets m_device to 0 even when it fails, so a device closed earlier is not closed a
    // second time here.
    if (m_device)
        Close();
}

MCIERROR MciWaveDevice::Open()
{
    MCI_OPEN_PARMSA open;
    std::memset(&open, 0, sizeof open);
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = "";
    // There is no device id yet, so the command goes to device 0. MCI_WAIT holds the call until
    // the open is done, so the new id can be read right after it.
    const MCIERROR error =
        m_pApi->sendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, Params(&open));
    if (error == 0)
        m_device = open.wDeviceID;
    // A newly opened device holds no sound, whatever the one before it held.
    m_bHasRecording = m_bRecording = m_bPlaying = 0;
    return error;
}

MCIERROR MciWaveDevice::Close()
{
    MCI_GENERIC_PARMS close;
    std::memset(&close, 0, sizeof close);
    const MCIERROR error = m_pApi->sendCommand(m_device, MCI_CLOSE, MCI_WAIT, Params(&close));
    // The id is given up even on an error. m_bHasRecording stays as it was until the next Open
    // clears it.
    m_device = 0;
    m_bRecording = m_bPlaying = 0;
    return error;
}

// Fills m_format first and then sends a copy to the device. m_format is changed even if the device
// refuses the format, and BytesPerSecond reads it from there.
MCIERROR MciWaveDevice::SetFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample)
{
    m_format.wFormatTag = WAVE_FORMAT_PCM;
    m_format.nChannels = channels;
    m_format.nSamplesPerSec = samplesPerSecond;
    m_format.wBitsPerSample = bitsPerSample;
    // Bytes of one sample across all channels: 16 bits in stereo give 16 * 2 / 8 = 4, and at 44100
    // samples a second the rate below becomes 176400 bytes.
    m_format.nBlockAlign = static_cast<WORD>(bitsPerSample * channels / 8);
    m_format.nAvgBytesPerSec = samplesPerSecond * m_format.nBlockAlign;
    MCI_WAVE_SET_PARMS set;
    std::memset(&set, 0, sizeof set);
    set.wFormatTag = m_format.wFormatTag;
    set.nChannels = m_format.nChannels;
    set.nSamplesPerSec = m_format.nSamplesPerSec;
    set.nAvgBytesPerSec = m_format.nAvgBytesPerSec;
    set.nBlockAlign = m_format.nBlockAlign;
    set.wBitsPerSample = m_format.wBitsPerSample;
    return m_pApi->sendCommand(m_device, MCI_SET,
                               MCI_WAIT | MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS |
                                   MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_AVGBYTESPERSEC |
                                   MCI_WAVE_SET_BLOCKALIGN | MCI_WAVE_SET_BITSPERSAMPLE,
                               Params(&set));
}

// Three steps, each needing the one before: erase the old sound, ready the input, start recording.
// An error ends the sequence at once and leaves the flags alone, although the old sound may
// already be erased by then.
MCIERROR MciWaveDevice::Record(HWND window)
{
    MCI_WAVE_DELETE_PARMS erase;
    std::memset(&erase, 0, sizeof erase);
    erase.dwFrom = 0;
    MCIERROR error = m_pApi->sendCommand(m_device, MCI_DELETE, MCI_FROM | MCI_WAIT, Params(&erase));
    if (error)
        return error;
    MCI_GENERIC_PARMS cue;
    std::memset(&cue, 0, sizeof cue);
    // Cueing the input beforehand lets the recording start with little delay.
    error = m_pApi->sendCommand(m_device, MCI_CUE, MCI_WAVE_INPUT | MCI_WAIT, Params(&cue));
    if (error)
        return error;
    MCI_RECORD_PARMS record;
    std::memset(&record, 0, sizeof record);
    record.dwCallback = reinterpret_cast<DWORD_PTR>(window);
    record.dwFrom = 0;
    // No MCI_WAIT here: the call returns while the recording runs, so the dialog stays responsive,
    // and the end arrives at the window as MM_MCINOTIFY.
    error = m_pApi->sendCommand(m_device, MCI_RECORD, MCI_FROM | MCI_NOTIFY | MCI_RECORD_OVERWRITE,
                                Params(&record));
    if (error == 0) {
        m_bRecording = 1;
        // Set as soon as recording starts, not when it ends; callers must also look at the
        // dialog's state before they save or play.
        m_bHasRecording = 1;
    }
    return error;
}

MCIERROR MciWaveDevice::Stop()
{
    MCI_GENERIC_PARMS stop;
    std::memset(&stop, 0, sizeof stop);
    const MCIERROR error = m_pApi->sendCommand(m_device, MCI_STOP, MCI_WAIT, Params(&stop));
    // After a failed stop the flags stay set, as the device may still be running.
    if (error == 0)
        m_bRecording = m_bPlaying = 0;
    return error;
}

MCIERROR MciWaveDevice::Play(HWND window)
{
    MCI_PLAY_PARMS play;
    std::memset(&play, 0, sizeof play);
    play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
    play.dwFrom = 0;
    // Like the recording, this runs in the background and reports its end with MM_MCINOTIFY.
    const MCIERROR error = m_pApi->sendCommand(m_device, MCI_PLAY, MCI_FROM | MCI_NOTIFY, Params(&play));
    if (error == 0)
        m_bPlaying = 1;
    return error;
}

MCIERROR MciWaveDevice::Save(const char* nativePath)
{
    MCI_SAVE_PARMSA save;
    std::memset(&save, 0, sizeof save);
    save.lpfilename = nativePath;
    return m_pApi->sendCommand(m_device, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT, Params(&save));
}

bool MciWaveDevice::CanRecordAndSave()
{
    const DWORD items[] = {MCI_WAVE_GETDEVCAPS_INPUTS, MCI_GETDEVCAPS_CAN_RECORD, MCI_GETDEVCAPS_CAN_SAVE};
    // The first item returns the number of inputs and the other two a yes or no, so a zero means
    // "no" for each of them. A query that fails counts as "no" too.
    for (DWORD item : items) {
        MCI_GETDEVCAPS_PARMS caps;
        std::memset(&caps, 0, sizeof caps);
        caps.dwItem = item;
        if (m_pApi->sendCommand(m_device, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, Params(&caps)) != 0 ||
            caps.dwReturn == 0)
            return false;
    }
    return true;
}

void MciWaveDevice::OnNotify() { m_bRecording = m_bPlaying = 0; }

CTextBuf MciWaveDevice::ErrorText(MCIERROR error) const
{
    char text[501] = {0};
    // The call returns FALSE for a code it does not know; the text is then empty, and ShowMciError
    // shows only its general sentence.
    if (!m_pApi->getErrorString(error, text, sizeof text))
        text[0] = 0;
    return CTextBuf(text);
}

// ---- SoundRecorderDialog ----------------------------------------------------

SoundRecorderDialog::SoundRecorderDialog(HMODULE resources, const ClientBlock& block, CGroundworkClient* support,
                                         uint32_t minCapacity, const MciApi* api)
    : CDialogWindow(resources, IDD_SOUNDRECORDER), m_block(block), m_pSupport(support), m_device(api),
      m_nMinCapacity(minCapacity), m_nRequired(0), m_nPosition(0), m_nState(STATE_CLOSED), m_bExpanded(true),
      m_strResult(""), m_strStatus(""), m_nRecordTimerMs(250), m_nPlayTimerMs(1000), m_hTimeFont(nullptr),
      m_nShownSeconds(0), m_nBits(16)
{
    // The progress bar's class.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
}

// WM_SETFONT does not hand the font over to the control, so the dialog object deletes it itself.
SoundRecorderDialog::~SoundRecorderDialog()
{
    if (m_hTimeFont)
        ::DeleteObject(m_hTimeFont);
}

CTextBuf SoundRecorderDialog::String(UINT id) const
{
    char text[1024] = {0};
    if (::LoadStringA(GetResources(), id, text, sizeof text) <= 0)
        return CTextBuf("");
    return CTextBuf(text);
}

uint32_t SoundRecorderDialog::BytesPerSecond() const { return m_device.m_format.nAvgBytesPerSec; }

// The one place that turns a state into enabled buttons, icons and status text. It reads
// m_bHasRecording and m_bExpanded, so these must be up to date before the call.
void SoundRecorderDialog::SetState(int state)
{
    m_nState = state;
    // A passing state between opening the device and checking its abilities: the controls stay as
    // STATE_CLOSED left them, with Cancel usable and recording off.
    if (state == STATE_OPEN)
        return;
    const bool idle = state != STATE_RECORDING && state != STATE_PLAYING;
    const bool canRecord = state == STATE_READY || state == STATE_STOPPED;
    DlgEnableItem(GetHandle(), IDOK, idle && m_device.m_bHasRecording);
    DlgEnableItem(GetHandle(), IDCANCEL, idle);
    // CIconButton::Draw greys only the text, never the icon, so a disabled button needs its own
    // "off" icon.
    m_play.SetIcon(state == STATE_STOPPED ? IDI_RECORDER_PLAY : IDI_RECORDER_PLAYOFF);
    m_play.Enable(state == STATE_STOPPED);
    // Stop is off when a recording starts; OnTimerStep turns it on once enough has been recorded.
    // For playing it is on at once.
    m_stop.SetIcon(state == STATE_PLAYING ? IDI_RECORDER_STOP : IDI_RECORDER_STOPOFF);
    m_stop.Enable(state == STATE_PLAYING);
    m_record.SetIcon(canRecord ? IDI_RECORDER_RECORD : IDI_RECORDER_RECORDOFF);
    m_record.Enable(canRecord);
    DlgEnableItem(GetHandle(), IDC_RECORDER_MORE, canRecord);
    DlgEnableItem(GetHandle(), IDC_RECORDER_FORMAT, canRecord && m_bExpanded);
    m_mixer.Enable(canRecord && m_bExpanded);
    UINT status = 0;
    switch (state) {
    case STATE_NODEVICE: status = IDS_RECORDER_NODEVICE; break;
    case STATE_READY:
    case STATE_STOPPED: status = IDS_RECORDER_READY; break;
    case STATE_RECORDING: status = IDS_RECORDER_RECORDING; break;
    case STATE_PLAYING: status = IDS_RECORDER_PLAYING; break;
    default: break;
    }
    // STATE_CLOSED has no text of its own and leaves the status line as it is.
    if (status) {
        m_strStatus = String(status);
        SetItemText(IDC_RECORDER_STATUS, m_strStatus.GetText());
    }
}

void SoundRecorderDialog::SetExpanded(bool expanded)
{
    // The height changes by a fixed amount relative to the current one, so a repeated call with
    // the same value would shrink or grow the window again.
    if (expanded == m_bExpanded)
        return;
    m_bExpanded = expanded;
    RECT r;
    ::GetWindowRect(GetHandle(), &r);
    const int height = r.bottom - r.top + (expanded ? COLLAPSE_PIXELS : -COLLAPSE_PIXELS);
    ::SetWindowPos(GetHandle(), nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER);
    SetItemText(IDC_RECORDER_MORE, String(expanded ? IDS_RECORDER_LESS : IDS_RECORDER_MORE).GetText());
    // The same rule as in SetState, applied here because the size changes without a change of
    // state: the format box and the mixer button work only while the dialog is expanded.
    const bool canRecord = m_nState == STATE_READY || m_nState == STATE_STOPPED;
    DlgEnableItem(GetHandle(), IDC_RECORDER_FORMAT, expanded && canRecord);
    m_mixer.Enable(expanded && canRecord);
}

void SoundRecorderDialog::ShowMciError(MCIERROR error)
{
    CTextBuf text = m_device.ErrorText(error);
    if (!text.IsEmpty())
        text += "\n\n";
    text += String(IDS_RECORDER_MCIERROR);
    if (m_pSupport)
        m_pSupport->ShowMessage(text.GetText(), static_cast<int32_t>(error));
}

void SoundRecorderDialog::ShowTime(uint32_t seconds)
{
    // Remembered so that OnTimerStep, which runs several times a second, rewrites the display only
    // when the second changes.
    m_nShownSeconds = seconds;
    SetItemText(IDC_RECORDER_TIME, ElapsedText(seconds).c_str());
}

BOOL SoundRecorderDialog::OnInitDialog()
{
    HWND window = GetHandle();
    // The support object's messages belong to this dialog.
    m_block.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
    if (m_pSupport)
        m_pSupport->m_block.m_hOwner = m_block.m_hOwner;

    m_record.Attach(window, IDC_RECORDER_RECORD, GetResources());
    m_stop.Attach(window, IDC_RECORDER_STOP, GetResources());
    m_play.Attach(window, IDC_RECORDER_PLAY, GetResources());
    m_mixer.Attach(window, IDC_RECORDER_MIXER, GetResources());
    // 1. The mixer button and the time display's font.
    m_mixer.SetTextAndIcon("&Mixer", IDI_RECORDER_MIXER);
    HDC dc = ::GetDC(window);
    // 20 points in pixels: at 96 dots per inch, 20 * 96 / 72 rounds to 27. The minus sign asks
    // CreateFontA for the character height rather than the cell height.
    const int height = -::MulDiv(20, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(window, dc);
    m_hTimeFont = ::CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    if (m_hTimeFont)
        ::SendMessageA(GetItem(IDC_RECORDER_TIME), WM_SETFONT, reinterpret_cast<WPARAM>(m_hTimeFont), FALSE);
    // 2. Closed, collapsed.
    SetState(STATE_CLOSED);
    // The constructor starts with m_bExpanded true, matching the full-size template, so this call
    // really does shrink the window.
    SetExpanded(false);
    // 3. The progress bar and the formats.
    ::SendMessageA(GetItem(IDC_RECORDER_PROGRESS), PBM_SETPOS, 0, 0);
    HWND box = GetItem(IDC_RECORDER_FORMAT);
    for (int i = 0; i < RECORD_FORMAT_COUNT; ++i) {
        const RecordFormat& f = RecordFormats()[i];
        // The flag is stored with the entry, at the index the box returned, so ApplyFormat finds
        // the format by its flag and not by its position in the list.
        const LRESULT at = ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.text));
        ::SendMessageA(box, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(f.flag));
    }
    ::SendMessageA(box, CB_SETCURSEL, RECORD_FORMAT_DEFAULT, 0);
    // 4. The device.
    MCIERROR error = m_device.Open();
    if (error) {
        ShowMciError(error);
        // The dialog stays open without a device; Cancel is the way out, and OnDestroy closes
        // nothing because this state lies below STATE_OPEN.
        SetState(STATE_NODEVICE);
        return TRUE;
    }
    // 5. What it can do.
    SetState(STATE_OPEN);
    if (!m_device.CanRecordAndSave()) {
        const CTextBuf text = String(IDS_RECORDER_CANNOTRECORD);
        if (m_pSupport)
            m_pSupport->MessageBox(text.GetText(), "");
        // The state stays STATE_OPEN, so recording remains off, but OnDestroy still closes the
        // device.
        return TRUE;
    }
    SetState(STATE_READY);
    error = m_device.SetFormat(2, 44100, 16);
    if (error) {
        ShowMciError(error);
        return TRUE;
    }
    ApplyFormat();
    ShowTime(0);
    return TRUE;
}

// Puts the selected format into effect by closing the device, opening a new one and setting the
// format there. Each step runs only if the one before it succeeded. Used at start-up and whenever
// the selection changes.
void SoundRecorderDialog::ApplyFormat()
{
    HWND box = GetItem(IDC_RECORDER_FORMAT);
    const LRESULT at = ::SendMessageA(box, CB_GETCURSEL, 0, 0);
    const RecordFormat* format =
        at == CB_ERR ? nullptr : RecordFormatOfFlag(static_cast<uint32_t>(::SendMessageA(box, CB_GETITEMDATA, at, 0)));
    if (!format)
        return;
    // StartRecording needs the bits per sample to work out the required length.
    m_nBits = format->bitsPerSample;
    MCIERROR error = m_device.Close();
    if (!error)
        error = m_device.Open();
    if (!error)
        error = m_device.SetFormat(format->channels, format->samplesPerSecond, format->bitsPerSample);
    if (error) {
        ShowMciError(error);
        return;
    }
    // The earlier recording went with the old device.
    if (m_nState == STATE_STOPPED)
        SetState(STATE_READY);
}

void SoundRecorderDialog::StartRecording()
{
    // The device comes first: if it refuses, the progress bar, time display and state have not
    // been touched.
    const MCIERROR error = m_device.Record(GetHandle());
    if (error) {
        ShowMciError(error);
        return;
    }
    m_nPosition = 0;
    // Worked out anew for each recording, since the format may have changed since the last one.
    m_nRequired = RequiredRecordLength(m_nBits, m_nMinCapacity, BytesPerSecond());
    ::SendMessageA(GetItem(IDC_RECORDER_PROGRESS), PBM_SETRANGE32, 0, static_cast<LPARAM>(m_nRequired));
    ::SendMessageA(GetItem(IDC_RECORDER_PROGRESS), PBM_SETPOS, 0, 0);
    ShowTime(0);
    SetState(STATE_RECORDING);
    ::SetTimer(GetHandle(), TIMER_RECORD, m_nRecordTimerMs, nullptr);
}

void SoundRecorderDialog::OnTimerStep()
{
    // Bytes of a quarter second, matching the recording timer's default period of 250 ms. At
    // 176400 bytes a second each tick adds 44100, so a required 1000000 bytes are reached on the
    // 23rd tick, with 1014300 counted and 5 seconds shown.
    const uint32_t step = BytesPerSecond() / 4;
    // Stops at the largest value instead of wrapping round; a wrapped count would fall below
    // m_nRequired and turn the stop button off again.
    m_nPosition = m_nPosition > 0xFFFFFFFFu - step ? 0xFFFFFFFFu : m_nPosition + step;
    HWND bar = GetItem(IDC_RECORDER_PROGRESS);
    ::SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(m_nPosition), 0);
    ::InvalidateRect(bar, nullptr, FALSE);
    ::UpdateWindow(bar);
    const bool enough = m_nPosition >= m_nRequired;
    m_stop.SetIcon(enough ? IDI_RECORDER_STOP : IDI_RECORDER_STOPOFF);
    m_stop.Enable(enough);
    const uint32_t bps = BytesPerSecond();
    const uint32_t seconds = bps ? m_nPosition / bps : 0;
    if (seconds != m_nShownSeconds)
        ShowTime(seconds);
}

void SoundRecorderDialog::OnStop()
{
    if (m_nState != STATE_RECORDING && m_nState != STATE_PLAYING)
        return;
    // Noted before SetState changes the state, as it decides which timer to end.
    const bool playing = m_nState == STATE_PLAYING;
    const MCIERROR error = m_device.Stop();
    if (error) {
        ShowMciError(error);
        // The state and the timer are kept, so the user can try to stop again.
        return;
    }
    ::KillTimer(GetHandle(), playing ? TIMER_PLAY : TIMER_RECORD);
    SetState(STATE_STOPPED);
}

void SoundRecorderDialog::OnPlay()
{
    if (m_nState != STATE_STOPPED || !m_device.m_bHasRecording)
        return;
    const MCIERROR error = m_device.Play(GetHandle());
    if (error) {
        ShowMciError(error);
        return;
    }
    SetState(STATE_PLAYING);
    ::SetTimer(GetHandle(), TIMER_PLAY, m_nPlayTimerMs, nullptr);
}

void SoundRecorderDialog::OnSave()
{
    // m_bHasRecording is already set while a recording runs, so the state has to be checked as
    // well.
    if (!m_device.m_bHasRecording || m_nState == STATE_RECORDING || m_nState == STATE_PLAYING)
        return;
    FileDialogSpec spec;
    spec.save = true;
    spec.owner = GetHandle();
    spec.title = String(IDS_RECORDER_SAVETITLE).GetText();
    // The filter is a pair of description and pattern, each ended by a zero character. The zeros
    // are pushed one by one because appending a literal stops at its first zero.
    spec.filter = std::string(String(IDS_COVERMILL_SOUNDS).GetText()) + " (*.wav)";
    spec.filter.push_back('\0');
    spec.filter += "*.wav";
    spec.filter.push_back('\0');
    spec.defaultExtension = "wav";
    spec.proposedName = String(IDS_RECORDER_FILENAME).GetText();
    std::string chosen;
    // Cancelling the file dialog returns to the recorder with the recording intact.
    if (!RunFileDialog(spec, chosen) || chosen.empty())
        return;
    const CTextBuf target = ToInternalPath(CTextBuf(chosen.c_str()));
    // The sound goes to a new file beside the target, which it replaces only
    // once it is complete: a failed save leaves an existing file as it was.
    const CTextBuf temp = MakeTempFilePath(GetFolderPart(target));
    if (temp.IsEmpty()) {
        ShowMciError(MCIERR_FILE_NOT_SAVED);
        return;
    }
    const CTextBuf tempNative = ToNativePath(temp);
    MCIERROR error = m_device.Save(tempNative.GetText());
    // The device has no part in the move, so a failure there is reported with the MCI code for a
    // file that was not saved.
    if (!error && !::MoveFileExA(tempNative.GetText(), chosen.c_str(), MOVEFILE_REPLACE_EXISTING))
        error = MCIERR_FILE_NOT_SAVED;
    if (error) {
        DeleteFile(temp);
        ShowMciError(error);
        return;
    }
    // Set only once the file is in place; Run reads it after IDOK.
    m_strResult = target;
    EndDialog(IDOK);
}

BOOL SoundRecorderDialog::OnCommand(int id, int notifyCode, HWND)
{
    switch (id) {
    case IDC_RECORDER_RECORD:
        // Checked here because StartRecording does not look at the state itself.
        if (m_nState == STATE_READY || m_nState == STATE_STOPPED)
            StartRecording();
        return TRUE;
    case IDC_RECORDER_STOP:
        OnStop();
        return TRUE;
    case IDC_RECORDER_PLAY:
        OnPlay();
        return TRUE;
    case IDC_RECORDER_MIXER:
        RunProgram("sndvol32.exe", nullptr, nullptr);
        return TRUE;
    case IDC_RECORDER_MORE:
        SetExpanded(!m_bExpanded);
        return TRUE;
    case IDC_RECORDER_FORMAT:
        if (notifyCode == CBN_SELCHANGE)
            ApplyFormat();
        return TRUE;
    case IDOK:
        OnSave();
        return TRUE;
    case IDCANCEL:
        // Not while recording or playing (the button is off then, and so is
        // the close box's command).
        if (m_nState == STATE_RECORDING || m_nState == STATE_PLAYING)
            return TRUE;
        m_strResult = "";
        EndDialog(IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

void SoundRecorderDialog::OnDestroy()
{
    ::KillTimer(GetHandle(), TIMER_RECORD);
    ::KillTimer(GetHandle(), TIMER_PLAY);
    // Relies on the order of the State values: STATE_NODEVICE and STATE_CLOSED lie below
    // STATE_OPEN, and every state from there on has a device to close.
    if (m_nState >= STATE_OPEN) {
        const MCIERROR error = m_device.Close();
        if (error)
            ShowMciError(error);
        m_nState = STATE_CLOSED;
    }
}

BOOL SoundRecorderDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == TIMER_RECORD || wParam == TIMER_PLAY) {
            OnTimerStep();
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    case MM_MCINOTIFY:
        // Only the end of a recording or a playing counts: the abort that a
        // stop reports for the recording must not end a playing started
        // meanwhile.
        if (wParam != MCI_NOTIFY_SUCCESSFUL && wParam != MCI_NOTIFY_FAILURE) {
            *result = TRUE;
            return TRUE;
        }
        // Has to come before OnNotify, which clears the flag tested here.
        if (m_device.m_bPlaying)
            ::KillTimer(GetHandle(), TIMER_PLAY);
        m_device.OnNotify();
        if (!m_device.m_bRecording && !m_device.m_bPlaying &&
            (m_nState == STATE_RECORDING || m_nState == STATE_PLAYING)) {
            // A recording that ended by itself stops counting too.
            ::KillTimer(GetHandle(), TIMER_RECORD);
            // Allows playing and saving, just as a stop by the button does.
            SetState(STATE_STOPPED);
        }
        *result = TRUE;
        return TRUE;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The message comes to the dialog for any owner-drawn control, so the window handle picks
        // the button that has to paint itself.
        for (CIconButton* b : {&m_record, &m_stop, &m_play, &m_mixer}) {
            if (item && item->hwndItem == b->GetHandle()) {
                b->Draw(item);
                *result = TRUE;
                return TRUE;
            }
        }
        return FALSE;
    }
    case WM_HELP:
        if (m_pSupport)
            m_pSupport->ShowHelp(kHelpTopic, "");
        *result = TRUE;
        return TRUE;
    default:
        (void)lParam;
        return FALSE;
    }
}

// ---- CSoundRecorderObject ---------------------------------------------------

uint32_t CSoundRecorderObject::Run(CParamList* params)
{
    uint32_t minCapacity = 0;
    if (params) {
        const CParamValue* v = params->FindItem(SOUNDRECORDERKEY_MINCAPACITY);
        // A missing value or one of another type leaves the minimum at 0.
        if (v && (v->GetType() == PARAM_INT || v->GetType() == PARAM_DWORD))
            minCapacity = v->GetDwordValue();
    }
    ClientBlock block = m_callBlock;
    CGroundworkClient support;
    if (!support.Create(&block)) {
        ShowDllLoadError("groundwork");
        return MODRESULT_NOMODULE;
    }
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(block.m_hOwner));
    // The owner may have been closed since the handle was passed in; the dialog then runs without
    // one.
    if (owner && !::IsWindow(owner))
        owner = nullptr;
    CTextBuf path("");
    {
        // The inner block destroys the dialog, which holds a pointer to support, before support is
        // released.
        SoundRecorderDialog dialog(m_hLanguageLibrary, block, &support, minCapacity);
        if (dialog.DoModal(owner) == IDOK)
            path = dialog.m_strResult;
    }
    m_results.SetString(SOUNDRECORDERKEY_PATH, path.GetText());
    support.Release();
    return MODRESULT_OK;
}

uint32_t CSoundRecorderObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT:
        // Has to succeed before SOUNDRECORDERCMD_RUN, as the dialog template and its strings and
        // icons come from this library.
        m_hLanguageLibrary = LoadModuleResDll("Covermill", 0);
        return m_hLanguageLibrary ? MODRESULT_OK : MODRESULT_NORESDLL;
    case SOUNDRECORDERCMD_RUN:
        return Run(params);
    default:
        return MODRESULT_OK;
    }
}
