// Window drop shadow: the shadow window, the subclass procedure that makes it follow
// its parent, the settings and the redraw. The picture itself is drawn in
// MShadowPicture.cpp.
#include "MShadow.h"

#include "FlagScope.h"
#include "GdiScope.h"
#include "MRender.h"
#include "Manager.h"
#include "PaintManager.h"

namespace {

constexpr wchar_t kShadowClass[] = L"ShadowWnd";
constexpr int kMaxExtent = 35;  // size and offsets stay within -35..35, sharpness within 0..35

bool InExtent(int value) { return value >= -kMaxExtent && value <= kMaxExtent; }
bool NoneNegative(const RECT& rc) { return rc.left >= 0 && rc.top >= 0 && rc.right >= 0 && rc.bottom >= 0; }

// Parents that a shadow left while another subclass sat above ParentProc: the shadow's
// procedure cannot leave the chain, so it keeps passing messages to the procedure it
// replaced. The entry goes with the parent's WM_NCDESTROY, or is taken over by the next
// shadow of the same parent.
std::map<HWND, WNDPROC>& LeftParents() {
    static std::map<HWND, WNDPROC> parents;
    return parents;
}

}  // namespace

int MShadow::s_bHasInit = 0;

std::map<HWND, MShadow*>& MShadow::GetShadowMap() {
    static std::map<HWND, MShadow*> shadows;
    return shadows;
}

MShadow::MShadow() = default;

MShadow::~MShadow() {
    Unsubclass();
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    delete m_pImage;
    m_pImage = nullptr;
}

void MShadow::Unsubclass() {
    auto& shadows = GetShadowMap();
    for (auto it = shadows.begin(); it != shadows.end();) {
        if (it->second != this) {
            ++it;
            continue;
        }
        const HWND parent = it->first;
        // Only when nobody subclassed the parent after us can the chain be shortened;
        // otherwise ParentProc stays in it and keeps forwarding to the saved procedure.
        if (::IsWindow(parent) && m_pParentProc) {
            if (::GetWindowLongPtrW(parent, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&MShadow::ParentProc))
                ::SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pParentProc));
            else
                LeftParents()[parent] = m_pParentProc;
        }
        it = shadows.erase(it);
    }
}

BOOL MShadow::Initialize(HINSTANCE instance, bool reregister) {
    if (s_bHasInit && !reregister) return 0;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kShadowClass;
    ::RegisterClassExW(&wc);  // a second registration fails harmlessly
    s_bHasInit = 1;
    return 1;
}

void MShadow::Create(PaintManager* manager) {
    if (!m_bShow || !manager) return;
    const HWND parent = manager->GetPaintWnd();
    if (!parent || !::IsWindow(parent)) return;
    auto& shadows = GetShadowMap();
    const auto mapped = shadows.find(parent);
    if (mapped != shadows.end()) {
        // Subclassing a second time would save ParentProc as its own previous procedure.
        if (mapped->second == this && m_hWnd && ::IsWindow(m_hWnd)) StatusFromParent(parent);
        return;
    }
    m_pManager = manager;
    const LONG_PTR parentStyle = ::GetWindowLongPtrW(parent, GWL_STYLE);
    const DWORD style = static_cast<DWORD>((parentStyle & WS_DLGFRAME) | WS_POPUPWINDOW);
    m_hWnd = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kShadowClass, nullptr, style, CW_USEDEFAULT, 0, 0,
                               0, parent, nullptr, Manager::m_hInstance, nullptr);
    if (!m_hWnd) return;
    shadows[parent] = this;
    // The parent's present size: its first shrink is then drawn at once, like every later
    // one, rather than waiting for a paint that a shrink never causes.
    RECT client = {};
    ::GetClientRect(parent, &client);
    m_WndSize = static_cast<DWORD>(MAKELONG(client.right, client.bottom));
    StatusFromParent(parent);
    // ParentProc still in the parent's chain from an earlier shadow is taken over rather
    // than set a second time, which would make it forward to itself.
    auto& left = LeftParents();
    if (const auto earlier = left.find(parent); earlier != left.end()) {
        m_pParentProc = earlier->second;
        left.erase(earlier);
        return;
    }
    m_pParentProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MShadow::ParentProc)));
}

void MShadow::StatusFromParent(HWND parent) {
    const LONG_PTR style = ::GetWindowLongPtrW(parent, GWL_STYLE);
    if (!(style & WS_VISIBLE)) {
        m_status = STATUS_CREATED;
    } else if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        m_status = STATUS_CREATED | STATUS_PARENT_VISIBLE;
    } else {
        m_status = STATUS_CREATED | STATUS_SHOWN | STATUS_PARENT_VISIBLE;
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        Update(parent);
    }
}

LRESULT CALLBACK MShadow::ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& shadows = GetShadowMap();
    const auto found = shadows.find(hwnd);
    if (found == shadows.end()) {
        // A shadow left this parent while another subclass sat above this procedure.
        auto& left = LeftParents();
        const auto earlier = left.find(hwnd);
        if (earlier == left.end()) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
        const WNDPROC previous = earlier->second;
        if (msg == WM_NCDESTROY) left.erase(earlier);
        return ::CallWindowProcW(previous, hwnd, msg, wParam, lParam);
    }
    MShadow* shadow = found->second;
    const WNDPROC previous = shadow->m_pParentProc;
    if (msg == WM_NCDESTROY) {
        // Also while disabled: a stale entry would route a later window with the same
        // handle to this shadow.
        shadows.erase(found);
        shadow->m_hWnd = nullptr;
        shadow->m_status = 0;
    } else if (!shadow->m_bDisable) {
        shadow->OnParentMessage(hwnd, msg, wParam, lParam);
    }
    return ::CallWindowProcW(previous, hwnd, msg, wParam, lParam);
}

void MShadow::OnParentMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DESTROY:
        if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
        break;
    case WM_MOVE:
        if (m_status & STATUS_SHOWN) FollowParent(hwnd);
        break;
    case WM_SIZE: {
        if (!(m_status & STATUS_CREATED)) break;
        if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED) {
            ::ShowWindow(m_hWnd, SW_HIDE);
            m_status &= ~STATUS_SHOWN;
        } else if (m_status & STATUS_PARENT_VISIBLE) {
            // Growing waits for the parent's next paint; shrinking redraws at once.
            if (LOWORD(lParam) > LOWORD(m_WndSize) || HIWORD(lParam) > HIWORD(m_WndSize))
                m_bUpdate = 1;
            else
                Update(hwnd);
            if (!(m_status & STATUS_SHOWN)) {
                ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
                m_status |= STATUS_SHOWN;
            }
        }
        m_WndSize = static_cast<DWORD>(lParam);
        break;
    }
    case WM_PAINT:
        if (m_bUpdate) {
            Update(hwnd);
            m_bUpdate = 0;
        }
        break;
    case WM_SHOWWINDOW:
        if (!(m_status & STATUS_CREATED)) break;
        if (wParam && !(m_status & STATUS_PARENT_VISIBLE)) {
            m_bUpdate = 1;
            ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
            m_status |= STATUS_SHOWN | STATUS_PARENT_VISIBLE;
        } else if (!wParam) {
            ::ShowWindow(m_hWnd, SW_HIDE);
            m_status &= ~(STATUS_SHOWN | STATUS_PARENT_VISIBLE);
        }
        break;
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        if (!m_bMoving && m_hWnd) {
            FlagScope moving(m_bMoving);
            ::SetWindowPos(m_hWnd, hwnd, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE);
        }
        break;
    case WM_WINDOWPOSCHANGED:
        FollowParent(hwnd);
        break;
    case WM_EXITSIZEMOVE:
        if (m_status & STATUS_SHOWN) Update(hwnd);
        break;
    default:
        break;
    }
}

void MShadow::FollowParent(HWND parent) {
    if (m_bMoving || !m_hWnd) return;
    RECT rc;
    if (!::GetWindowRect(parent, &rc)) return;
    const POINT origin = ShadowOrigin(rc);
    FlagScope moving(m_bMoving);
    ::SetWindowPos(m_hWnd, parent, origin.x, origin.y, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE);
}

POINT MShadow::ShadowOrigin(const RECT& parent) const {
    if (m_bImageMode) return {parent.left - m_rcCorner.left, parent.top - m_rcCorner.top};
    return {parent.left + m_nxOffset - m_nSize, parent.top + m_nyOffset - m_nSize};
}

SIZE MShadow::ShadowExtent(const RECT& parent) const {
    SIZE size = {parent.right - parent.left, parent.bottom - parent.top};
    if (m_bImageMode) {
        size.cx += m_rcCorner.left + m_rcCorner.right;
        size.cy += m_rcCorner.top + m_rcCorner.bottom;
    } else {
        size.cx += 2 * m_nSize;
        size.cy += 2 * m_nSize;
    }
    return size;
}

void MShadow::DisableShadow(BOOL disable) {
    m_bDisable = disable ? 1 : 0;
    if (!m_hWnd || !::IsWindow(m_hWnd)) return;
    if (m_bDisable) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        m_status &= ~STATUS_SHOWN;
    } else {
        StatusFromParent(::GetParent(m_hWnd));
    }
}

void MShadow::Update(HWND parent) {
    if (!m_bShow || !(m_status & STATUS_SHOWN) || !m_hWnd) return;
    RECT rc;
    if (!::GetWindowRect(parent, &rc)) return;
    if (m_bImageMode) {
        if (m_strImage.IsEmpty() && m_nImageID == 0) return;
        if (!m_pImage) {
            // Nothing to draw: no generated shadow fits a bitmap sized by the corners.
            ::ShowWindow(m_hWnd, SW_HIDE);
            return;
        }
    } else if (m_nSize == 0) {
        return;
    }
    const SIZE size = ShadowExtent(rc);
    if (size.cx <= 0 || size.cy <= 0) return;

    BitmapDc surface;
    if (!surface.MakeDib(nullptr, size.cx, size.cy, BitmapDc::Rows::BottomUp)) return;
    UINT32* bits = reinterpret_cast<UINT32*>(surface.Bits());
    ZeroMemory(bits, static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * 4);
    RenderShadow(bits, size.cx, size.cy, parent, &rc);

    POINT origin = ShadowOrigin(rc);
    SIZE extent = size;
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::MoveWindow(m_hWnd, origin.x, origin.y, size.cx, size.cy, FALSE);
    ::UpdateLayeredWindow(m_hWnd, nullptr, &origin, &extent, surface.Dc(), &source, 0, &blend, ULW_ALPHA);
    // An image shadow hidden for want of its image comes back once it has one.
    if (!::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

BOOL MShadow::Refresh() {
    if (m_hWnd && ::IsWindow(m_hWnd) && (m_status & STATUS_SHOWN)) Update(::GetParent(m_hWnd));
    return 1;
}

// ---- Settings ----

BOOL MShadow::SetSize(int size) {
    if (!InExtent(size)) return 0;
    m_nSize = static_cast<signed char>(size);
    return Refresh();
}

BOOL MShadow::SetSharpness(UINT sharpness) {
    if (sharpness > kMaxExtent) return 0;
    m_nSharpness = static_cast<BYTE>(sharpness);
    return Refresh();
}

BOOL MShadow::SetDarkness(UINT darkness) {
    if (darkness > 255) return 0;
    m_nDarkness = static_cast<BYTE>(darkness);
    return Refresh();
}

BOOL MShadow::SetPosition(int x, int y) {
    if (!InExtent(x) || !InExtent(y)) return 0;
    m_nxOffset = static_cast<signed char>(x);
    m_nyOffset = static_cast<signed char>(y);
    return Refresh();
}

BOOL MShadow::SetColor(DWORD color) {
    m_Color = color;
    return Refresh();
}

BOOL MShadow::SetImage(const wchar_t* fileName) {
    if (!fileName) return 0;
    m_bImageMode = 1;
    m_strImage = fileName;
    delete m_pImage;
    m_pImage = MRender::LoadImageFromFile(GetSkinFolder() + fileName);
    m_nImageWidth = m_pImage ? static_cast<int>(m_pImage->GetWidth()) : 0;
    m_nImageHeight = m_pImage ? static_cast<int>(m_pImage->GetHeight()) : 0;
    return Refresh();
}

BOOL MShadow::SetImage(UINT resourceId) {
    delete m_pImage;
    m_bImageMode = 1;
    m_nImageID = resourceId;
    m_pImage = MRender::LoadImageFromIDResource(resourceId, L"PNG", Manager::m_hInstance);
    m_nImageWidth = m_pImage ? static_cast<int>(m_pImage->GetWidth()) : 0;
    m_nImageHeight = m_pImage ? static_cast<int>(m_pImage->GetHeight()) : 0;
    return Refresh();
}

BOOL MShadow::SetShadowCorner(RECT corner) {
    if (!NoneNegative(corner)) return 0;
    m_rcCorner = corner;
    return Refresh();
}

BOOL MShadow::CopyShadow(MShadow* other) {
    if (!other) return 0;
    if (m_bImageMode) {
        // A resource image has no name: it is copied by its id.
        if (!m_strImage.IsEmpty() || m_nImageID == 0)
            other->SetImage(m_strImage);
        else
            other->SetImage(m_nImageID);
        if (NoneNegative(m_rcCorner)) other->SetShadowCorner(m_rcCorner);
        if (InExtent(m_nSize)) other->SetSize(m_nSize);
    } else {
        if (InExtent(m_nSize)) other->SetSize(m_nSize);
        if (m_nSharpness <= kMaxExtent) other->SetSharpness(m_nSharpness);
        other->SetDarkness(m_nDarkness);
        other->SetColor(m_Color);
        if (InExtent(m_nxOffset) && InExtent(m_nyOffset)) other->SetPosition(m_nxOffset, m_nyOffset);
    }
    other->m_bShow = m_bShow;
    return 1;
}
