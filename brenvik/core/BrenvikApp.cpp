#include "BrenvikApp.h"

#include <commctrl.h>

#include "BrenvikDlg.h"
#include "GdiHandles.h"

namespace brenvik {

BOOL CBrenvikApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS |
                                                        ICC_DATE_CLASSES | ICC_USEREX_CLASSES | ICC_COOL_CLASSES |
                                                        ICC_INTERNET_CLASSES | ICC_PAGESCROLLER_CLASS |
                                                        ICC_NATIVEFNTCTL_CLASS};
    InitCommonControlsEx(&controls);
    GdiplusSession gdiplus;
    {
        CBrenvikDlg dialog;
        dialog.DoModal();
    }
    // GDI+ shuts down here; returning false ends the program without a message loop.
    return FALSE;
}

}  // namespace brenvik
