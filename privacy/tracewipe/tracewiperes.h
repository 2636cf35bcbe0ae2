// Numbers of the resources in Tracewipe's language libraries
// ("TracewipeRes<code>.DLL"); shared by the code and the resource scripts,
// so only #defines.
#ifndef VX_TRACEWIPERES_H
#define VX_TRACEWIPERES_H

// Message strings
#define IDS_TRACEWIPE_CAPTION 1          // caption of the window and of its progress window
#define IDS_TRACEWIPE_NOSETTINGS 2       // the settings sheet cannot be had
#define IDS_TRACEWIPE_RUNNING 5          // status text at the start of a run
#define IDS_TRACEWIPE_DONE 6             // after a complete run
#define IDS_TRACEWIPE_NOTRACES 9         // the trace archive holds no trace list
#define IDS_TRACEWIPE_LOADFAILED 14      // the trace archive could not be read
#define IDS_TRACEWIPE_SAVEFAILED 15      // the trace archive could not be written
#define IDS_TRACEWIPE_STATUS_COOKIES 16
#define IDS_TRACEWIPE_STATUS_INTERNET 17
#define IDS_TRACEWIPE_STATUS_FAVORITES 19
#define IDS_TRACEWIPE_STATUS_CACHE 20
#define IDS_TRACEWIPE_STATUS_RECYCLE 21
#define IDS_TRACEWIPE_ASK 22             // question before a run
#define IDS_TRACEWIPE_LINE_COOKIES 23    // description lines of the window
#define IDS_TRACEWIPE_LINE_BROWSERS 24
#define IDS_TRACEWIPE_LINE_SEARCH 25
#define IDS_TRACEWIPE_LINE_FAVORITES 26
#define IDS_TRACEWIPE_LINE_RECYCLE 28
#define IDS_TRACEWIPE_LINE_RECENT 29
#define IDS_TRACEWIPE_LINE_RUN 30
#define IDS_TRACEWIPE_RECYCLEFAILED 31   // %s: the recycle folder, native form
#define IDS_TRACEWIPE_RECENTFAILED 33
#define IDS_TRACEWIPE_HISTORYFAILED 35
#define IDS_TRACEWIPE_COOKIESFAILED 36
#define IDS_TRACEWIPE_FAVORITESFAILED 38
#define IDS_TRACEWIPE_CACHEFAILED 39
#define IDS_TRACEWIPE_WELCOME 40         // when the window opens
#define IDS_TRACEWIPE_RUNNOTE 41         // added after 6 when the run list was deleted
#define IDS_TRACEWIPE_ASKCOOKIES 42
#define IDS_TRACEWIPE_ASKFAVORITES 43
#define IDS_TRACEWIPE_CANCELLED 44
#define IDS_TRACEWIPE_LISTFAILED 45      // %s: the registry key of the list

// The window and its controls
#define IDD_TRACEWIPE 201
#define IDB_TRACEWIPE_BACKGROUND 203
#define IDI_TRACEWIPE 23000
#define IDC_TRACEWIPE_CLOSE 201
#define IDC_TRACEWIPE_RUN 204
#define IDC_TRACEWIPE_DESCRIPTION 205
#define IDC_TRACEWIPE_HELP 206
#define IDC_TRACEWIPE_COOKIES 230
#define IDC_TRACEWIPE_FAVORITES 231
#define IDC_TRACEWIPE_IECACHE 232
#define IDC_TRACEWIPE_NETSCAPE 233
#define IDC_TRACEWIPE_RECENTFILES 236
#define IDC_TRACEWIPE_RECENTSEARCH 237
#define IDC_TRACEWIPE_RECENTRUN 238
#define IDC_TRACEWIPE_BITBUCKET 239
#define IDC_TRACEWIPE_RELEASE 23000

// The settings page and its control
#define IDD_TRACEWIPE_CONFIG 110
#define IDC_TRACEWIPE_SHUTDOWNCLEANUP 207

#endif
