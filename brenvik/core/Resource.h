// Resource ids of the updater (shared by the resource script and the code).
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_BRENVIK_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_CLOSE_PNG 129
#define IDB_START_PNG 133
#define IDR_FIRMWARE_BIN 134
#define IDR_FIRMWARE_KIND 135
#define IDM_ABOUTBOX 0x0010
#define IDC_ABOUT_NAME 1000
