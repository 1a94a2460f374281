// A page drawn unseen into a picture of the window's size over what lies beneath it when
// it is shown (the frame's controls before it, the lower area or not), as a paint of the
// window with it shown would draw it, so that its controls hold their drawings before
// its first visit. The drawing is taken in pieces (UI thread): the controls beneath the
// page first, then the page's controls a few at a time, each piece as long as its caller
// allows, so that the user's input waits for one piece at most. The picture is kept from
// one piece to the next and let go at the end.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>

#include "CRect.h"
#include "GdiScope.h"

class MControl;
class PaintManager;
class WindowFrame;

class UnseenPageDrawing {
public:
    UnseenPageDrawing(PaintManager& paint, WindowFrame& frame) : m_paint(paint), m_frame(frame) {}
    UnseenPageDrawing(const UnseenPageDrawing&) = delete;
    UnseenPageDrawing& operator=(const UnseenPageDrawing&) = delete;

    // A drawing of `page` begun (the one in progress given up): false when the window
    // has no client area to draw it at.
    bool Begin(MControl* page, bool overLowerArea);
    // The next pieces, until `enough` says so after one, or within one as soon as
    // `inputWaits` says so (MControl::DrawPiece): true once the page is drawn whole (the
    // drawing is then over), false while pieces remain.
    bool DrawPieces(const std::function<bool()>& enough, const std::function<bool()>& inputWaits = {});
    bool InProgress() const { return m_page != nullptr; }
    MControl* Page() const { return m_page; }
    // The drawing in progress given up, its picture let go.
    void Drop();

private:
    // The controls beneath the page, without the other pages. Those that make their
    // drawings anew here are told to make them again from the window's own pixels when
    // it next paints them.
    void DrawBeneath(HDC dc, const CRect& place);

    PaintManager& m_paint;
    WindowFrame& m_frame;
    MControl* m_page = nullptr;
    bool m_overLowerArea = false;
    BitmapDc m_canvas;
    bool m_beneathDrawn = false;
    size_t m_next = 0;   // where the page's next piece starts (MControl::DrawPiece)
};
