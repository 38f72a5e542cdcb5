#pragma once
// Resource and command identifiers of the desktop program (shared by the resource script and the
// code; plain defines so that the resource compiler reads them).
#define IDR_MAINFRAME 128   // menu, accelerators, toolbar bitmap, icon, document string
#define IDB_TREE_IMAGES 130 // 29 images 12 pixels wide, magenta transparent
#define IDR_POPUP_ITEM 133  // popup menu of the tree's items
#define IDR_POPUP_POS 134   // popup menu of a position item
#define IDD_ABOUTBOX 100
#define IDC_ABOUT_VERSION 1001
#define IDC_TREE_PANE 59648   // the splitter's first pane
#define IDC_LIST_PANE 59649
#define IDC_CHART 1999
#define IDC_TOOLBAR 59392
#define IDC_STATUSBAR 59393

#define ID_FILE_NEW 57600
#define ID_FILE_OPEN 57601
#define ID_FILE_SAVE 57603
#define ID_FILE_SAVE_AS 57604
#define ID_FILE_PRINT_SETUP 57606
#define ID_FILE_MRU_FIRST 57616
#define ID_FILE_MRU_LAST 57631
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393
#define ID_VIEW_SMALLICON 59408
#define ID_VIEW_LARGEICON 59409
#define ID_VIEW_LIST 59410
#define ID_VIEW_DETAILS 59411
#define ID_VIEW_LINEUP 59412
#define ID_VIEW_BYNAME 59413

// The program's own commands (menus, popup menus, toolbar): they act on the tree item right-clicked last.
#define ID_CMD_FIRST 32771
#define ID_CMD_MERGE 32771
#define ID_CMD_FILTER 32774
#define ID_CMD_OVERVIEW 32775
#define ID_CMD_EQUITY 32776
#define ID_CMD_POSLIST 32777
#define ID_CMD_STATS 32778
#define ID_CMD_SETTINGS 32779
#define ID_CMD_FILL_DATES 32780
#define ID_CMD_REDRAW 32781
#define ID_CMD_MONTECARLO 32782
#define ID_CMD_EQUITY_STYLE 32783
#define ID_CMD_EXPORT_POSLIST 32784
#define ID_CMD_EXPORT_STATS 32785
#define ID_CMD_BAND_STYLE 32787
#define ID_CMD_ATTACH 32788
#define ID_CMD_EXPORT_NEW 32789
#define ID_CMD_MANAGE 32791
#define ID_CMD_CAPTURE 32792
#define ID_CMD_HISTORY 32793
#define ID_CMD_DIST_AMOUNT 32794
#define ID_CMD_DIST_PERCENT 32795
#define ID_CMD_PERCENT 32797
#define ID_CMD_EDIT_LABEL 32798
#define ID_CMD_DELETE_POS 32799
#define ID_CMD_CLIPBOARD 32800
#define ID_CMD_VIEW_PLATFORM 32801
#define ID_CMD_DAILY_CHART 32802
#define ID_CMD_LAST 32871

// String table: the document string and the status-bar texts.
#define IDS_READY 57345
