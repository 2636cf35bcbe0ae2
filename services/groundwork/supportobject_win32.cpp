#include "services/groundwork/supportobject.h"

#include <cstring>
#include <ctime>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/mapimail.h"
#include "common/systools.h"

namespace {

const char kDontShowSection[] = "\\DontShowDialogs";
const char kSupportSection[] = "\\Support";
const char kReminderName[] = "OnlineUpdate";
const uint32_t kDay = 86400;

struct ReportRow {
    int errorClass;
    int code;
    int string; // -1: the legacy-container question
};

const ReportRow kReports[] = {
    {1, 1, 14},   {1, 780, 34}, {2, 208, 19}, {2, 310, 23}, {2, 311, 23}, {2, 312, -1},
    {2, 600, 24}, {2, 601, 21}, {2, 602, 21}, {2, 700, 20}, {2, 701, 22}, {2, 702, 22},
    {2, 711, 12}, {2, 781, 34},
};

struct DisplayName {
    const char* word;
    unsigned string;
};

const DisplayName kDisplayNames[] = {
    {"suite", 29}, {"tracewipe", 37}, {"shredder", 38}, {"wizard", 43}, {"vaultbook", 44},
};

// A text value of HKEY_LOCAL_MACHINE's configuration root, "" when missing.
CTextBuf MachineText(CVerdanixConfigClient& config, const char* section, const char* name)
{
    return config.GetString(section, name, CONFIG_ROOT_MACHINE);
}

void OpenWithShell(const char* target)
{
    ::ShellExecuteA(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace

int ErrorReportString(int errorClass, int code)
{
    for (const ReportRow& row : kReports) {
        if (row.errorClass == errorClass && row.code == code)
            return row.string;
    }
    return 0;
}

CTextBuf HelpFileName(const char* moduleName, const char* languageCode)
{
    CTextBuf name("trayhost");
    if (moduleName && std::strcmp(moduleName, "Tracewipe") == 0)
        name += "tracewipe";
    name += languageCode;
    name += ".chm";
    return name;
}

uint32_t UtcMidnight(uint32_t seconds) { return seconds - seconds % kDay; }

CTextBuf CGroundworkObject::Text(unsigned id) const { return LoadResString(id); }

uint32_t CGroundworkObject::Image(unsigned id, UINT type)
{
    // Shared images stay owned by the language library: callers never free them.
    HANDLE h = ::LoadImageA(GetResourceHandle(), MAKEINTRESOURCEA(id), type, 0, 0,
                            LR_SHARED | (type == IMAGE_ICON ? LR_DEFAULTSIZE : 0));
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h));
}

uint32_t CGroundworkObject::Suppressible(uint32_t command, const CParamList& params)
{
    const CTextBuf text = params.GetString(GROUNDWORKKEY_TEXT);
    const CTextBuf name = params.GetString(GROUNDWORKKEY_DONTSHOWNAME);
    const int32_t defaultAnswer = params.GetInt(GROUNDWORKKEY_DEFAULTANSWER, 0);
    const bool named = !name.IsEmpty();
    if (named) {
        int32_t stored = m_config.GetDontShow(name.GetText());
        if (command == GROUNDWORKCMD_MESSAGEBOX && stored != 0)
            return 0;
        if (command != GROUNDWORKCMD_MESSAGEBOX && stored == 1)
            return static_cast<uint32_t>(defaultAnswer);
    }
    CParamList box;
    box.SetString(FACEKITKEY_TEXT, text.GetText(), 0);
    box.SetInt(FACEKITKEY_SHOWCHECK, named ? 1 : 0, 0);
    uint32_t boxCommand = FACEKITCMD_MESSAGE;
    switch (command) {
    case GROUNDWORKCMD_MESSAGEBOX:
        box.SetInt(FACEKITKEY_CHECKSTATE, 1, 0); // ticked at the start
        break;
    case GROUNDWORKCMD_QUESTION:
        boxCommand = FACEKITCMD_QUESTION;
        box.SetInt(FACEKITKEY_CHECKSTATE, 0, 0);
        box.SetInt(FACEKITKEY_FOCUS, defaultAnswer, 0);
        break;
    case GROUNDWORKCMD_QUESTION3:
        boxCommand = FACEKITCMD_QUESTION3;
        box.SetInt(FACEKITKEY_CHECKSTATE, 0, 0);
        box.SetInt(FACEKITKEY_FOCUS, defaultAnswer, 0);
        box.SetByte(FACEKITKEY_STANDARDCAPTIONS, 1, 0);
        break;
    default: // custom buttons
        boxCommand = FACEKITCMD_QUESTION3;
        box.SetInt(FACEKITKEY_CHECKSTATE, 0, 0);
        box.SetInt(FACEKITKEY_FOCUS, defaultAnswer, 0);
        box.SetByte(FACEKITKEY_STANDARDCAPTIONS, 0, 0);
        box.SetString(FACEKITKEY_CAPTION1, params.GetString(GROUNDWORKKEY_CAPTION1).GetText(), 0);
        box.SetString(FACEKITKEY_CAPTION2, params.GetString(GROUNDWORKKEY_CAPTION2).GetText(), 0);
        box.SetString(FACEKITKEY_CAPTION3, params.GetString(GROUNDWORKKEY_CAPTION3).GetText(), 0);
        break;
    }
    uint32_t answer = m_dialogs.Call(boxCommand, 0, &box);
    if (m_dialogs.LastCallFailed())
        return command == GROUNDWORKCMD_MESSAGEBOX ? 0 : static_cast<uint32_t>(defaultAnswer);
    if (named && box.GetInt(FACEKITKEY_CHECKSTATE, 0) == 1)
        m_config.SetDontShow(name.GetText(), 1);
    if (command == GROUNDWORKCMD_MESSAGEBOX)
        return 0;
    if (command == GROUNDWORKCMD_QUESTION)
        return answer == 1 ? 1 : 0;
    return answer;
}

uint32_t CGroundworkObject::ErrorReport(const CParamList& params)
{
    int string = ErrorReportString(params.GetByte(GROUNDWORKKEY_ERRORCLASS, 0),
                                   params.GetInt(GROUNDWORKKEY_CODE, 0));
    if (string == 0)
        return GROUNDWORKRESULT_NOREPORT;
    if (string < 0) {
        CParamList box;
        box.SetString(FACEKITKEY_TEXT, Text(33).GetText(), 0);
        box.SetInt(FACEKITKEY_SHOWCHECK, 0, 0);
        box.SetInt(FACEKITKEY_FOCUS, 3, 0);
        box.SetByte(FACEKITKEY_STANDARDCAPTIONS, 0, 0);
        box.SetString(FACEKITKEY_CAPTION1, Text(30).GetText(), 0);
        box.SetString(FACEKITKEY_CAPTION2, Text(31).GetText(), 0);
        box.SetString(FACEKITKEY_CAPTION3, Text(27).GetText(), 0);
        uint32_t button = m_dialogs.Call(FACEKITCMD_QUESTION3, 0, &box);
        if (!m_dialogs.LastCallFailed()) {
            if (button == 1)
                OpenWithShell(Text(32).GetText());
            else if (button == 2)
                OnlineUpdate();
        }
        return GROUNDWORKRESULT_REPORTED;
    }
    CTextBuf text = params.GetString(GROUNDWORKKEY_ERRORTEXT);
    text += "\n\n";
    text += Text(static_cast<unsigned>(string));
    CParamList box;
    box.SetString(FACEKITKEY_TEXT, text.GetText(), 0);
    box.SetInt(FACEKITKEY_SHOWCHECK, 0, 0);
    m_dialogs.Call(FACEKITCMD_MESSAGE, 0, &box);
    return GROUNDWORKRESULT_REPORTED;
}

uint32_t CGroundworkObject::About()
{
    ClientBlock block = m_storedBlock;
    CTextBuf caption = Text(7);
    block.m_pszCaption = caption.GetText();
    CFacekitClient box;
    if (!box.Create(&block))
        return 0;
    CTextBuf text = Text(29);
    text += "\n\n";
    text += Text(2);
    text += "\n\nRelease 5\n\n";
    CTextBuf address = MachineText(m_config, kSupportSection, "URL");
    if (address.IsEmpty())
        address = Text(3);
    CParamList list;
    list.SetString(FACEKITKEY_TEXT, text.GetText(), 0);
    list.SetString(FACEKITKEY_LINK, address.GetText(), 0);
    box.Call(FACEKITCMD_INFOLINK, 0, &list);
    box.Release();
    return 0;
}

uint32_t CGroundworkObject::OnlineUpdate()
{
    CTextBuf address = MachineText(m_config, kSupportSection, "SupportURL");
    if (address.IsEmpty())
        address = Text(4);
    CTextBuf language = GetLanguageCode();
    language.MakeLower();
    address += "?product=Verdanix&version=3&release=5&language=";
    address += language;
    OpenWithShell(address.GetText());
    return 0;
}

uint32_t CGroundworkObject::UpdateReminder(const CParamList& params)
{
    const bool force = params.GetByte(GROUNDWORKKEY_FORCE, 0) == 1;
    if (force)
        m_config.DeleteValue(kDontShowSection, kReminderName, CONFIG_ROOT_USER);
    const uint32_t today = UtcMidnight(static_cast<uint32_t>(std::time(nullptr)));
    CParamValue stored;
    m_config.GetValue(kSupportSection, "UpdateDate", CONFIG_ROOT_USER, stored);
    if (!m_config.ValueExists(kSupportSection, "UpdateDate", CONFIG_ROOT_USER)) {
        m_config.SetInt(kSupportSection, "UpdateDate", static_cast<int32_t>(today + 10 * kDay));
        return 0;
    }
    const uint32_t due = UtcMidnight(stored.GetType() == PARAM_INT
                                         ? static_cast<uint32_t>(stored.GetIntValue())
                                         : 0);
    if (today < due && !force)
        return 0;
    CParamList question;
    question.SetString(GROUNDWORKKEY_TEXT, Text(8).GetText(), 0);
    question.SetInt(GROUNDWORKKEY_DEFAULTANSWER, 0, 0);
    question.SetString(GROUNDWORKKEY_DONTSHOWNAME, force ? "" : kReminderName, 0);
    if (Suppressible(GROUNDWORKCMD_QUESTION, question) == 1)
        OnlineUpdate();
    m_config.SetInt(kSupportSection, "UpdateDate", static_cast<int32_t>(today + 30 * kDay));
    return 0;
}

uint32_t CGroundworkObject::RunModule(const CParamList& params)
{
    // The program is one of the suite's, named without folder or extension:
    // a name that would reach outside the program folder is refused.
    const CTextBuf name = params.GetString(GROUNDWORKKEY_PROGRAM);
    if (name.IsEmpty() || name.Find('/') >= 0 || name.Find('\\') >= 0 || name.Find(':') >= 0 ||
        name.FindText("..") >= 0)
        return MODRESULT_BADPARAM;
    CTextBuf path = m_config.GetString("", "ClientDirectory");
    path += name;
    path += ".exe";
    path = ToNativePath(path);
    ::ShellExecuteA(nullptr, "open", path.GetText(),
                    params.GetString(GROUNDWORKKEY_COMMANDLINE).GetText(), nullptr, SW_SHOWNORMAL);
    return 0;
}

uint32_t CGroundworkObject::SendMail()
{
    CParamList ask;
    ask.SetString(FACEKITKEY_TEXT, Text(35).GetText(), 0);
    ask.SetInt(FACEKITKEY_SHOWCHECK, 0, 0);
    ask.SetInt(FACEKITKEY_FOCUS, 1, 0);
    uint32_t answer = m_dialogs.Call(FACEKITCMD_QUESTION, 0, &ask);
    if (!m_dialogs.LastCallFailed() && answer == 1)
        SendMapiMail(nullptr, nullptr, nullptr, Text(17).GetText(), Text(18).GetText(), 1);
    return 0;
}

uint32_t CGroundworkObject::Folder(bool temporary)
{
    char folder[MAX_PATH + 1] = {0};
    bool found = temporary ? ::GetTempPathA(MAX_PATH, folder) > 0
                           : ::SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, FALSE) != 0;
    if (!found)
        std::strcpy(folder, "c:\\");
    folder[MAX_PATH] = 0;
    char shortForm[MAX_PATH + 1] = {0};
    DWORD n = ::GetShortPathNameA(folder, shortForm, MAX_PATH);
    CTextBuf result("");
    if (n > 0 && n < MAX_PATH) {
        shortForm[n] = 0;
        result = EnsureTrailingSlash(ToInternalPath(CTextBuf(shortForm)));
    }
    result += "Trayhost/";
    m_results.SetString(GROUNDWORKKEY_RESULT, result.GetText());
    return 0;
}

uint32_t CGroundworkObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT: {
        m_hLanguageLibrary = LoadModuleResDll("Groundwork", 0);
        if (!m_hLanguageLibrary)
            return MODRESULT_NORESDLL;
        if (!m_storedBlock.m_hIcon)
            m_storedBlock.m_hIcon = Image(128, IMAGE_ICON);
        if (!m_storedBlock.m_pszCaption || !*m_storedBlock.m_pszCaption) {
            m_caption = Text(7);
            m_storedBlock.m_pszCaption = m_caption.GetText();
        }
        if (!m_config.Create(&m_storedBlock) || !m_dialogs.Create(&m_storedBlock)) {
            m_config.Release();
            m_dialogs.Release();
            return MODRESULT_NOMODULE;
        }
        return 0;
    }
    case APICMD_EXIT:
        m_config.Release();
        m_dialogs.Release();
        return 0;
    case GROUNDWORKCMD_MESSAGEBOX:
    case GROUNDWORKCMD_QUESTION:
    case GROUNDWORKCMD_QUESTION3:
    case GROUNDWORKCMD_CUSTOMBUTTONS:
        return Suppressible(command, *params);
    case GROUNDWORKCMD_MESSAGE: {
        CParamList box;
        box.SetString(FACEKITKEY_TEXT, params->GetString(GROUNDWORKKEY_TEXT).GetText(), 0);
        box.SetString(FACEKITKEY_DETAIL, "", 0);
        box.SetInt(FACEKITKEY_ERRORCODE, params->GetInt(GROUNDWORKKEY_CODE, 0), 0);
        m_dialogs.Call(FACEKITCMD_ERROR, 0, &box);
        return 0;
    }
    case GROUNDWORKCMD_ERRORREPORT:
        return ErrorReport(*params);
    case GROUNDWORKCMD_GETICON:
        return Image(128, IMAGE_ICON);
    case GROUNDWORKCMD_GETWINDOWBITMAP:
        return Image(12000, IMAGE_BITMAP);
    case GROUNDWORKCMD_GETSPLASHBITMAP:
        return Image(12001, IMAGE_BITMAP);
    case GROUNDWORKCMD_GETBITMAP3:
        return Image(12002, IMAGE_BITMAP);
    case GROUNDWORKCMD_GETMODULEDISPLAYNAME: {
        CTextBuf word = params->GetString(GROUNDWORKKEY_PROGRAM);
        word.MakeLower();
        CTextBuf name("");
        for (const DisplayName& d : kDisplayNames) {
            if (word.IsEqual(d.word))
                name = Text(d.string);
        }
        m_results.SetString(GROUNDWORKKEY_RESULT, name.GetText());
        return 0;
    }
    case GROUNDWORKCMD_SHOWHELP: {
        CTextBuf topic = params->GetString(GROUNDWORKKEY_TEXT);
        if (topic.IsEmpty())
            topic = "IDH_INDEX";
        CTextBuf file = GetThisModuleFolder();
        file += HelpFileName(params->GetString(GROUNDWORKKEY_MODULENAME).GetText(),
                             LanguageCodeOf(m_storedBlock.m_wLanguage).GetText());
        CTextBuf target = ToNativePath(file);
        target += "::/";
        target += topic;
        target += ".htm";
        typedef HWND(WINAPI * HtmlHelpFn)(HWND, LPCSTR, UINT, DWORD_PTR);
        if (HMODULE hh = ::LoadLibraryA("hhctrl.ocx")) {
            HtmlHelpFn help = reinterpret_cast<HtmlHelpFn>(
                reinterpret_cast<void*>(::GetProcAddress(hh, "HtmlHelpA")));
            if (help)
                help(nullptr, target.GetText(), 0 /* display topic */, 0);
        }
        return 0;
    }
    case GROUNDWORKCMD_ABOUT:
        return About();
    case GROUNDWORKCMD_ONLINEUPDATE:
        return OnlineUpdate();
    case GROUNDWORKCMD_UPDATEREMINDER:
        return UpdateReminder(*params);
    case GROUNDWORKCMD_NOTIMPLEMENTED:
        ::MessageBoxA(nullptr, "Feature not implemented", m_storedBlock.m_pszCaption, MB_OK);
        return 0;
    case GROUNDWORKCMD_RUNMODULE:
        return RunModule(*params);
    case GROUNDWORKCMD_GETDATAFOLDER:
        return Folder(false);
    case GROUNDWORKCMD_GETTEMPFOLDER:
        return Folder(true);
    case GROUNDWORKCMD_SENDMAIL:
        return SendMail();
    case GROUNDWORKCMD_DEBUG:
        ::MessageBoxA(reinterpret_cast<HWND>(static_cast<uintptr_t>(m_callBlock.m_hOwner)), "Debug",
                      m_callBlock.m_pszCaption, MB_TASKMODAL);
        m_results.SetString(GROUNDWORKKEY_RESULT, "Hallo");
        return 0;
    default:
        return 0;
    }
}
