// Numbers of the test pages' templates and controls (propsheet_pages.rc).
#pragma once

#define IDD_TESTPAGE_ALPHA 2001
#define IDD_TESTPAGE_BETA 2002
#define IDC_TESTPAGE_TICK 1001
