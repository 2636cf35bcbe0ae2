// SoundRecorderObject: a new WAV carrier from the sound card. The dialog
// lets the user pick a recording format, record at least as long as the
// wanted capacity needs (the stop button comes once enough is recorded),
// listen to the result and save it. Recording goes through the MCI
// "waveaudio" device, reached through a table of the two MCI functions the
// recorder uses, so that a test can stand in for a sound card. Win32 only.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/modulebase.h"
#include "common/textbuf.h"
#include "containers/covermill/iconbutton.h"
#include "platform/dialog.h"
#include "platform/win32.h"

#include <mmsystem.h>

// The MCI functions the recorder calls.
struct MciApi {
    MCIERROR(WINAPI* sendCommand)(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
    BOOL(WINAPI* getErrorString)(MCIERROR error, LPSTR text, UINT size);
};

// The system's.
const MciApi* SystemMciApi();

// The MCI wave device of one recorder dialog.
class MciWaveDevice {
public:
    explicit MciWaveDevice(const MciApi* api);
    ~MciWaveDevice();

    // A new, untitled recording; 0 or the MCI error.
    MCIERROR Open();
    MCIERROR Close();
    // PCM with the given channels, rate and bits.
    MCIERROR SetFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample);
    // Records from the start, overwriting; the end is notified to window.
    MCIERROR Record(HWND window);
    MCIERROR Stop();
    // Plays from the start; the end is notified to window.
    MCIERROR Play(HWND window);
    MCIERROR Save(const char* nativePath);
    // The device has wave inputs and can record and save.
    bool CanRecordAndSave();
    // A completion notification: recording and playing are over.
    void OnNotify();
    // The device's text for error (at most 500 characters).
    CTextBuf ErrorText(MCIERROR error) const;

    MCIDEVICEID m_device; // 0 when closed
    WAVEFORMATEX m_format;
    int m_bHasRecording;
    int m_bRecording;
    int m_bPlaying;

private:
    const MciApi* m_pApi;
};

// The recorder's dialog (dialog 201 of the language library).
class SoundRecorderDialog : public CDialogWindow {
public:
    enum State {
        STATE_NODEVICE = 1,
        STATE_CLOSED = 2,
        STATE_OPEN = 3,
        STATE_READY = 4,
        STATE_STOPPED = 5,
        STATE_RECORDING = 6,
        STATE_PLAYING = 7,
    };
    enum { TIMER_RECORD = 10, TIMER_PLAY = 11, COLLAPSE_PIXELS = 57 };

    // support may be NULL (no messages, no help); api NULL: the system's.
    SoundRecorderDialog(HMODULE resources, const ClientBlock& block, CGroundworkClient* support,
                        uint32_t minCapacity, const MciApi* api = nullptr);
    ~SoundRecorderDialog() override;

    ClientBlock m_block;
    CGroundworkClient* m_pSupport;
    MciWaveDevice m_device;
    uint32_t m_nMinCapacity;
    uint32_t m_nRequired; // bytes the recording must reach
    uint32_t m_nPosition; // bytes recorded so far, by the timer's count
    int m_nState;
    bool m_bExpanded;
    CTextBuf m_strResult; // the saved file, internal form; "" until saved
    CTextBuf m_strStatus;
    // Periods of the recording and the playing timer (tests lengthen them
    // and post the ticks themselves).
    UINT m_nRecordTimerMs;
    UINT m_nPlayTimerMs;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    void OnDestroy() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
    CTextBuf String(UINT id) const;
    void SetState(int state);
    void SetExpanded(bool expanded);
    void ShowMciError(MCIERROR error);
    void ApplyFormat();
    void StartRecording();
    void OnStop();
    void OnPlay();
    void OnSave();
    void OnTimerStep();
    void ShowTime(uint32_t seconds);
    uint32_t BytesPerSecond() const;

    CIconButton m_record, m_stop, m_play, m_mixer;
    HFONT m_hTimeFont;
    uint32_t m_nShownSeconds;
    uint16_t m_nBits; // bits per sample of the format chosen
};

class CSoundRecorderObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    uint32_t Run(CParamList* params);
};
