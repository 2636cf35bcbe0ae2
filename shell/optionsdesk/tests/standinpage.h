// The page template of the stand-in settings-page providers (standinpage.rc).
#pragma once

#define IDD_STANDIN_PAGE 900
#define IDC_STANDIN_TEXT 901
