// The main window's side of the key assignment page: the page's steps the frame, the
// worker, the other pages and the tests call on the window, handed to the page through
// KeyView, and what the page asks of the window (KeyPageHost): the layout's key names.
// The profile boxes' events are the window's (its profiles) and are routed here beside
// the page's.
#include <windows.h>

#include "AppMessage.h"
#include "KeyCodeTable.h"
#include "KeyboardDlg.h"

void KeyboardDlg::BuildKeyPage() { m_keyPage->Build(m_frame->Controls().keyPage); }

void KeyboardDlg::LayoutKeyPage(CRect client) { m_keyPage->Layout(client); }


void KeyboardDlg::AssignKeyToSelected(int keyCode) { m_keyPage->AssignKeyToSelected(keyCode); }

void KeyboardDlg::ResetKeyLayer() { m_keyPage->ResetKeyLayer(); }

void KeyboardDlg::OnKeyPageKeyCaptured(const InputEventInfo& event) { m_keyPage->OnKeyCaptured(event); }

LRESULT KeyboardDlg::OnKeyPageMenuCommand(WPARAM, LPARAM item) { return m_keyPage->OnMenuCommand(item); }

LRESULT KeyboardDlg::OnKeyFunctionPicked(WPARAM record) { return m_keyPage->OnKeyFunctionPicked(record); }

LRESULT KeyboardDlg::OnKeyDroppedOnKeyboard() { return m_keyPage->OnKeyDroppedOnKeyboard(); }

bool KeyboardDlg::RouteKeyPageMessage(UINT ctrlId, UINT code, WPARAM wParam, LRESULT& result) {
    return m_profiles.Route(ctrlId, code, result) || m_keyPage->Route(ctrlId, code, wParam, 0, result);
}

CString KeyboardDlg::LayoutKeyName(int keyCode) const {
    const DeviceSession::LoadedLayout& layout = m_session.Layout();
    ScopedLock names(layout.keyNamesLock);
    const auto found = layout.keyNames.find(keyCode);
    return found != layout.keyNames.end() ? found->second : KeyCodeTable::Instance().UsageToKeyName(keyCode);
}
