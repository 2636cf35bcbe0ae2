// Answering every dialog a call shows, as a user would: a helper thread
// watches the dialogs of the thread that made the script (with a caption,
// when one is given) while that thread sits in the call, and answers them
// one after the other with the dialog driver's pieces. Win32 test programs
// only.
//
// Each dialog is told by its controls (`KindOf`): the password dialog and
// the new-password dialog (field and confirmation), a box (message, OK /
// Cancel or the three buttons), the system's folder browser, the progress
// window. What the script saw is recorded in order (`Seen`: kind, message,
// every text, the button it pressed).
//
// In order, for a test that knows the dialogs a call shows:
//
//   CDialogScript script({dialogs::Password("secret"), dialogs::Box()});
//   client.Open();
//   EXPECT_EQ(script.Kinds(), (std::vector<dialogs::Kind>{Kind::Password, Kind::Box}));
//
// each dialog takes the next answer; one whose kind is not its answer's,
// or one beyond the answers, is cancelled.
//
// By kind, for a test that answers whatever comes:
//
//   CDialogScript desk(dialogs::ByKind, "Caption", "secret");
//   desk.Queue(dialogs::Box(IDCANCEL));
//
// each dialog takes the first queued answer of its kind, else the standing
// one: the script's password typed into either password dialog (empty:
// cancelled), a box's default button (`kDefaultButton`), the folder
// browser and unknown dialogs cancelled.
//
// A progress window is not waited for: it is watched while it shows, and
// cancelled once when the condition of a progress answer holds (in order:
// the next answer; by kind: the first queued one). The answer is used up
// when it cancels.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "services/facekit/facekitres.h"
#include "services/phrasebox/phraseboxres.h"
#include "testing/dialogdriver.h"

namespace dialogs {

enum class Kind { Password, NewPassword, Box, Browser, Progress, Unknown };

inline const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Password: return "Password";
    case Kind::NewPassword: return "NewPassword";
    case Kind::Box: return "Box";
    case Kind::Browser: return "Browser";
    case Kind::Progress: return "Progress";
    default: return "Unknown";
    }
}
// For test failure messages.
inline void PrintTo(Kind kind, std::ostream* out) { *out << KindName(kind); }

// What a dialog is, by its controls.
inline Kind KindOf(HWND dialog)
{
    if (::FindWindowExA(dialog, nullptr, WC_TREEVIEWA, nullptr))
        return Kind::Browser;
    if (ClassOf(::GetDlgItem(dialog, IDC_PROGRESS_BAR)) == PROGRESS_CLASSA)
        return Kind::Progress;
    if (ClassOf(::GetDlgItem(dialog, IDC_PHRASEBOX_PASSWORD)) == "Edit")
        return ::GetDlgItem(dialog, IDC_PHRASEBOX_CONFIRM) ? Kind::NewPassword : Kind::Password;
    for (int id : {IDC_FACEKIT_TEXT, IDOK, IDCANCEL, IDC_FACEKIT_BUTTON1})
        if (::GetDlgItem(dialog, id))
            return Kind::Box;
    return Kind::Unknown;
}

// Types password into a password dialog (and into the confirmation of a
// new password) and presses OK.
inline void EnterPassword(HWND dialog, const char* password)
{
    Type(dialog, IDC_PHRASEBOX_PASSWORD, password);
    if (::GetDlgItem(dialog, IDC_PHRASEBOX_CONFIRM))
        Type(dialog, IDC_PHRASEBOX_CONFIRM, password);
    Command(dialog, IDOK);
}

// A box's default answer: OK, and in a box of three buttons the third
// (Cancel).
const int kDefaultButton = 0;

// One answer. A password dialog gets text typed (empty: cancelled); a box
// gets button pressed (as named, whether or not the box shows it); the
// folder browser selects folder text (empty: cancelled); a progress window
// is cancelled once cancelWhen holds.
struct Answer {
    Kind kind = Kind::Box;
    std::string text;
    int button = IDOK;
    std::function<bool(HWND)> cancelWhen;
    // Run on the script's thread before the answer, while the dialog shows
    // (to send the test thread a message its dialog loop handles).
    std::function<void(HWND)> whileShown;
};

inline Answer AnswerOf(Kind kind, const std::string& text = "", int button = IDOK)
{
    Answer a;
    a.kind = kind;
    a.text = text;
    a.button = button;
    return a;
}
inline Answer Password(const std::string& text) { return AnswerOf(Kind::Password, text); }
inline Answer NewPassword(const std::string& text) { return AnswerOf(Kind::NewPassword, text); }
inline Answer Box(int button = IDOK) { return AnswerOf(Kind::Box, "", button); }
inline Answer Browser(const std::string& folder) { return AnswerOf(Kind::Browser, folder); }
inline Answer CancelProgress(std::function<bool(HWND)> when)
{
    Answer a = AnswerOf(Kind::Progress);
    a.cancelWhen = std::move(when);
    return a;
}
// Cancels the progress window once its bar is past position.
inline Answer CancelProgressPast(int position)
{
    return CancelProgress([position](HWND window) {
        return ProgressPosition(::GetDlgItem(window, IDC_PROGRESS_BAR)) > position;
    });
}

// A dialog the script saw.
struct Seen {
    Kind kind = Kind::Unknown;
    std::string message; // a box's (or progress window's) text item
    std::string texts;   // the message, then every text of the dialog, a line each
    int pressed = 0;     // the button the script pressed; 0: none (yet)
};

inline Seen Look(HWND dialog)
{
    Seen seen;
    seen.kind = KindOf(dialog);
    if (seen.kind == Kind::Password || seen.kind == Kind::NewPassword)
        return seen; // nothing of a password field is read
    seen.message = StoredText(::GetDlgItem(dialog, IDC_FACEKIT_TEXT));
    seen.texts = seen.message;
    struct Enum {
        static BOOL CALLBACK Proc(HWND child, LPARAM lp)
        {
            *reinterpret_cast<std::string*>(lp) += "\n" + StoredText(child);
            return TRUE;
        }
    };
    ::EnumChildWindows(dialog, &Enum::Proc, reinterpret_cast<LPARAM>(&seen.texts));
    return seen;
}

// Chooses the by-kind constructor (and is never made from "{}", so that an
// empty list of answers stays a list).
struct ByKindTag {
    explicit constexpr ByKindTag(int) {}
};
constexpr ByKindTag ByKind{0};

} // namespace dialogs

class CDialogScript {
public:
    using Kind = dialogs::Kind;
    using Answer = dialogs::Answer;
    using Seen = dialogs::Seen;

    // The answers in order. except: a window of the thread the script
    // leaves alone (a modeless window that stays open meanwhile).
    explicit CDialogScript(std::vector<Answer> answers, const char* caption = nullptr,
                           HWND except = nullptr)
        : m_inOrder(true), m_answers(answers.begin(), answers.end())
    {
        Start(caption, except);
    }
    // Answers by kind; password is the standing answer of both password
    // dialogs.
    CDialogScript(dialogs::ByKindTag, const char* caption = nullptr, std::string password = "",
                  HWND except = nullptr)
        : m_inOrder(false), m_password(std::move(password))
    {
        Start(caption, except);
    }
    ~CDialogScript() { Finish(); }
    CDialogScript(const CDialogScript&) = delete;
    CDialogScript& operator=(const CDialogScript&) = delete;

    // An answer more: in order, after the others; by kind, before the
    // standing answer of its kind.
    void Queue(Answer answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.push_back(std::move(answer));
    }
    // The password typed into the password dialogs that have no queued
    // answer (empty: they are cancelled).
    void SetPassword(const std::string& password)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_password = password;
    }

    // Stops answering; the dialogs seen, in order.
    const std::vector<Seen>& Finish()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_seen;
    }
    // Stops answering; the kinds of the dialogs seen, in order.
    std::vector<Kind> Kinds()
    {
        std::vector<Kind> kinds;
        for (const Seen& s : Finish())
            kinds.push_back(s.kind);
        return kinds;
    }

    // While the script runs: what it has seen so far.
    std::vector<Seen> SeenSoFar() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    int Count(Kind kind) const
    {
        int n = 0;
        for (const Seen& s : SeenSoFar())
            n += s.kind == kind;
        return n;
    }
    // Password dialogs of either kind.
    int Prompts() const { return Count(Kind::Password) + Count(Kind::NewPassword); }
    // The messages of every dialog that was neither a password dialog nor
    // a progress window: what the program said or asked.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const Seen& s : SeenSoFar())
            if (s.kind != Kind::Password && s.kind != Kind::NewPassword && s.kind != Kind::Progress)
                messages.push_back(s.message);
        return messages;
    }
    bool Said(const std::string& part) const
    {
        for (const std::string& message : Messages())
            if (message.find(part) != std::string::npos)
                return true;
        return false;
    }
    // true when the script pressed button in a dialog of kind.
    bool Pressed(Kind kind, int button) const
    {
        for (const Seen& s : SeenSoFar())
            if (s.kind == kind && s.pressed == button)
                return true;
        return false;
    }

private:
    struct Watched {
        HWND window;
        size_t seen;
        bool cancelled;
    };

    void Start(const char* caption, HWND except)
    {
        m_query.caption = caption ? (m_caption = caption).c_str() : nullptr;
        m_query.except = except;
        m_query.thread = ::GetCurrentThreadId();
        m_thread = std::thread([this] { Run(); });
    }

    void Run()
    {
        while (!m_stop) {
            HWND next = nullptr;
            for (HWND dialog : dialogs::FindWindows(m_query)) {
                if (dialogs::KindOf(dialog) == Kind::Progress)
                    Watch(dialog);
                else if (!next)
                    next = dialog;
            }
            if (!next) {
                ::Sleep(20);
                continue;
            }
            dialogs::Settle(next); // set up and in its message loop
            Work(next);
            dialogs::WaitUntilGone(next, 10000, true);
        }
    }

    size_t Record(const Seen& seen)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back(seen);
        return m_seen.size() - 1;
    }
    void SetPressed(size_t index, int button)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen[index].pressed = button;
    }

    // The answer for a dialog of kind: in order the next one (taken; it
    // answers only a dialog of its kind), by kind the first queued one of
    // that kind, else the standing one. false: none.
    bool Take(Kind kind, Answer* answer, bool* matches)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_inOrder) {
            if (m_answers.empty())
                return false;
            *answer = std::move(m_answers.front());
            m_answers.pop_front();
            *matches = answer->kind == kind;
            return true;
        }
        *matches = true;
        for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
            if (it->kind == kind) {
                *answer = std::move(*it);
                m_answers.erase(it);
                return true;
            }
        }
        switch (kind) {
        case Kind::Password:
        case Kind::NewPassword:
            *answer = dialogs::AnswerOf(kind, m_password);
            return true;
        case Kind::Box:
            *answer = dialogs::Box(dialogs::kDefaultButton);
            return true;
        default:
            return false;
        }
    }

    void Work(HWND dialog)
    {
        const Seen seen = dialogs::Look(dialog);
        const size_t index = Record(seen);
        Answer answer;
        bool matches = false;
        const bool have = Take(seen.kind, &answer, &matches);
        if (have && answer.whileShown)
            answer.whileShown(dialog);
        SetPressed(index, Reply(dialog, seen.kind, have && matches ? &answer : nullptr));
    }

    // Answers dialog (no answer: cancelled); the button pressed.
    static int Reply(HWND dialog, Kind kind, const Answer* answer)
    {
        int button = IDCANCEL;
        if (answer && (kind == Kind::Password || kind == Kind::NewPassword)) {
            if (!answer->text.empty()) {
                dialogs::EnterPassword(dialog, answer->text.c_str());
                return IDOK;
            }
        } else if (answer && kind == Kind::Browser) {
            if (!answer->text.empty()) {
                dialogs::SelectFolder(dialog, answer->text);
                button = IDOK;
            }
        } else if (answer && kind == Kind::Box) {
            button = answer->button;
            if (button == dialogs::kDefaultButton)
                button = ::GetDlgItem(dialog, IDC_FACEKIT_BUTTON1) ? IDC_FACEKIT_BUTTON3 : IDOK;
        }
        dialogs::Command(dialog, button);
        return button;
    }

    // A progress window: recorded when first seen, cancelled when the
    // condition of the progress answer holds.
    void Watch(HWND window)
    {
        Watched* watched = nullptr;
        for (Watched& w : m_watched)
            if (w.window == window)
                watched = &w;
        if (!watched) {
            dialogs::Settle(window);
            m_watched.push_back({window, Record(dialogs::Look(window)), false});
            watched = &m_watched.back();
        }
        if (watched->cancelled)
            return;
        std::function<bool(HWND)> when;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const Answer& a : m_answers) {
                if (a.kind == Kind::Progress) {
                    when = a.cancelWhen;
                    break;
                }
                if (m_inOrder)
                    break; // only the next answer
            }
        }
        if (!when || !when(window))
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
                if (it->kind == Kind::Progress) {
                    m_answers.erase(it);
                    break;
                }
            }
        }
        watched->cancelled = true;
        dialogs::Command(window, IDCANCEL);
        SetPressed(watched->seen, IDCANCEL);
    }

    const bool m_inOrder;
    std::string m_caption;
    dialogs::WindowQuery m_query;
    mutable std::mutex m_mutex;
    std::deque<Answer> m_answers;
    std::string m_password;
    std::vector<Seen> m_seen;
    std::vector<Watched> m_watched;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
