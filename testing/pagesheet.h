// A settings page alone in the suite's property sheet, and the commands of
// its provider: for the tests of the modules' settings-page providers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "common/clientblock.h"
#include "common/extpropsheet.h"
#include "common/paramvalue.h"
#include "common/protocol/api.h"
#include "testing/dialogdriver.h"

inline HWND CurrentPage(HWND sheet)
{
    return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Shows page alone in a modal sheet with that caption and no Help buttons;
// action runs on the driver's thread once the sheet is up and must end it.
// The page is out of the sheet again when the sheet's answer is returned;
// found tells whether the sheet came and the action ran.
inline INT_PTR RunPageInSheet(CPropertyPage* page, const char* caption,
                              const CDialogDriver::Action& action, bool* found = nullptr)
{
    CExtPropertySheet sheet;
    sheet.Construct(caption, nullptr, 0);
    sheet.m_bNoHelp = 1;
    sheet.AddPage(ExtPageRecord{page, nullptr, nullptr, 0});
    INT_PTR answer;
    bool came;
    {
        CDialogDriver driver(caption, action);
        answer = sheet.DoModal();
        came = driver.Wait();
    }
    sheet.RemovePage(page);
    if (found)
        *found = came;
    return answer;
}

// One command to a provider object, with an empty parameter list or one
// that holds only the block; the provider's answer (0xDEAD when the call
// itself failed, which the test reports).
template <class Provider>
uint32_t SendProviderCommand(Provider& provider, uint32_t command, const ClientBlock* block = nullptr)
{
    CParamList list;
    if (block)
        list.SetInt(APIKEY_CLIENTBLOCK, static_cast<int32_t>(reinterpret_cast<uintptr_t>(block)));
    DWORD result = 0xDEAD;
    EXPECT_EQ(provider.API(command, 0, &list, &result), S_OK) << command;
    return result;
}
