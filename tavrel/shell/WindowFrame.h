// The main window's frame (UI thread): its controls in creation order and their places,
// the page tab strip with its page ids, the model box, the profile box, the title-bar
// buttons and the start view's pictures. The controls are the window's (KeyboardDef);
// the frame makes, places and changes them.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CRect.h"
#include "CString.h"

class KeyboardDlg;
class MControl;

class WindowFrame {
public:
    // The window whose controls make the frame; it owns the frame.
    explicit WindowFrame(KeyboardDlg& window);
    virtual ~WindowFrame() = default;
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    // Creates the frame's controls (the pages' panels empty) and marks the frame built.
    void BuildControls();
    // Places the frame's controls in the client rectangle; nothing before BuildControls
    // (the library sizes the window while it is being created).
    void PlaceControls(CRect client);
    // BuildControls has made the frame's controls.
    bool IsBuilt() const { return m_built; }
    // A control of the window once the frame is built; null before (the device link and
    // the tests also run the pages' operations on a main window without controls).
    MControl* BuiltControl(UINT id) const;
    // The page id of a tab of the page tab strip; KeyboardDlg::kNoPage for an index
    // without a tab.
    int PageIdOfTab(int tabIndex) const;
    // The start view's keyboard pictures (skin folder), while none and while one is
    // connected.
    const CString& HomeDisconnectedPicture() const { return m_homeDisconnectedPicture; }
    const CString& HomeConnectedPicture() const { return m_homeConnectedPicture; }

protected:
    KeyboardDlg& Window() const { return m_window; }

private:
    template <typename T>
    T* MakeFrameControl(const wchar_t* className, UINT id, BOOL visible, const wchar_t* title = L"", BOOL enabled = TRUE);
    void InitModelBox();
    void InitProfileBox();
    void InitPageTabs();
    void InitTitleButtons();

    KeyboardDlg& m_window;
    bool m_built = false;
    // The caption text's colour.
    Gdiplus::ARGB m_captionColor = 0xFF3F4440;
    CString m_homeDisconnectedPicture;
    CString m_homeConnectedPicture;
};
