/*
 * Opens a real popup window holding one panel and creates controls by class name in either of
 * them. Open must come first, which SetUp sees to: until it has made the panel, FromPanelFactory
 * answers nullptr. Both factories take ids from the same counter, so their controls do not share
 * one.
 */
#include "InterfaceDialog.h"

#include <cwchar>

#include "AwaitedClasses.h"

HWND InterfaceDialog::Open() {
    HWND hwnd = Create(nullptr, L"PeltraInterface", WS_POPUP, 0, CRect(60, 60, 700, 540));
    if (!hwnd) return nullptr;
    m_pPanel = new MPanel(this, 900, CRect(10, 10, 630, 470), TRUE);
    m_pPanel->SetManager(&m_PaintManager);
    // Puts the panel among the controls that go with the window.
    GetControls()->push_back(m_pPanel);
    return hwnd;
}

MControl* InterfaceDialog::FromWindowFactory(const wchar_t* name) {
    return CreateControl(name, m_nextId++, CRect(20, 20, 220, 120), L"Title", TRUE, TRUE);
}

MControl* InterfaceDialog::FromPanelFactory(const wchar_t* name) {
    return m_pPanel ? m_pPanel->CreateControl(name, m_nextId++, CRect(20, 20, 220, 120), L"Title", TRUE, TRUE)
                    : nullptr;
}

void InterfaceTest::SetUp() {
    GdiplusTest::SetUp();
    window = dialog.Open();
    ASSERT_NE(nullptr, window);
}

void InterfaceTest::TearDown() {
    // A test may have destroyed the window itself, so the handle is checked first.
    if (window && ::IsWindow(window)) ::DestroyWindow(window);
}

bool IsAwaitedName(const wchar_t* name) {
    // The list ends with nullptr, which also keeps the array valid when every group is switched
    // on.
    for (const wchar_t* const* awaited = kAwaitedFactoryNames; *awaited; ++awaited)
        if (std::wcscmp(*awaited, name) == 0) return true;
    return false;
}
