// The paint manager's balloon: created on first use under the manager's window with the
// balloon's skin images, given its messages, shown, hidden and destroyed.
#include "BalloonWindow.h"

#include <memory>

#include "MAirBladder.h"

MAirBladder* CreateBalloon(HWND parent) {
    auto balloon = std::make_unique<MAirBladder>();
    if (!balloon->Create(parent, L"AirBladder Window", 0x96000080, 0, CRect(), nullptr)) return nullptr;
    balloon->LoadBKImage(L"img_tip_bk.png");
    balloon->LoadArrowLImage(L"img_tip_arrow_left.png");
    balloon->LoadArrowRImage(L"img_tip_arrow_right.png");
    balloon->LoadArrowTImage(L"img_tip_arrow_top.png");
    return balloon.release();
}

int SetBalloonMessage(MAirBladder* balloon, const wchar_t* text, POINT pt, int type, int mode) {
    if (!balloon) return 0;
    return balloon->SetAirBladderMsg(text, pt, static_cast<AIRBLADDER_TYPE>(type), static_cast<AIRBLADDER_MODE>(mode));
}

int ShowBalloon(MAirBladder* balloon, BOOL show) { return balloon ? balloon->ShowWindow(show) : 0; }

void DestroyBalloon(MAirBladder* balloon) {
    if (!balloon) return;
    balloon->DestroyWindow();
    delete balloon;
}
