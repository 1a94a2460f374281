// The main window's side of the performance page: the page's steps the worker, the
// profile files and the tests call on the window, handed to the page through its
// PerformanceView, and the window's fading message.
#include <windows.h>

#include "KeyboardDlg.h"
#include "LanguageText.h"

void KeyboardDlg::RefreshPerformancePage() { m_perfPage->Refresh(); }

void KeyboardDlg::ApplyPrecision() { m_perfPage->ApplyPrecision(); }

void KeyboardDlg::ShowKeyTravel(int keyCode, int travel) { m_perfPage->ShowKeyTravel(keyCode, travel); }

void KeyboardDlg::ShowKeyCalibration(int keyCode, int travel, int calibration, int combined, int difference) {
    m_perfPage->ShowKeyCalibration(keyCode, travel, calibration, combined, difference);
}

void KeyboardDlg::ShowFadingMessage(int textId) {
    SetMessage(GetLanguageText(L"KB.DIALOG", textId), CRect(), static_cast<MsgLevel>(0));
}
