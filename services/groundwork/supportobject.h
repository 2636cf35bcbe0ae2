// GroundworkObject: the support object. Messages and questions the user may
// suppress, error reports by class and code, help, the about box, the
// suite's icon and pictures, module names and programs, the data and
// temporary folders, the update page and reminder, the prepared mail.
#pragma once

#include "common/clients.h"
#include "common/modulebase.h"
#include "services/facekit/facekit.h"
#include "common/protocol/groundwork.h"

// The resource string an error report shows for a class and code; 0 when
// there is none, -1 for the legacy-container question.
int ErrorReportString(int errorClass, int code);
// The help file name (without folder) and topic for a help request.
CTextBuf HelpFileName(const char* moduleName, const char* languageCode);
// Cuts a time (seconds since 1970, UTC) down to its midnight.
uint32_t UtcMidnight(uint32_t seconds);

class CGroundworkObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    uint32_t Suppressible(uint32_t command, const CParamList& params);
    uint32_t ErrorReport(const CParamList& params);
    uint32_t About();
    uint32_t OnlineUpdate();
    uint32_t UpdateReminder(const CParamList& params);
    uint32_t RunModule(const CParamList& params);
    uint32_t SendMail();
    uint32_t Folder(bool temporary);
    uint32_t Image(unsigned id, UINT type);
    CTextBuf Text(unsigned id) const;

    CVerdanixConfigClient m_config;
    CFacekitClient m_dialogs;
    CTextBuf m_caption;
};
