// The host's answers to the system's text services, checked on hosts created for a rich
// edit in a real window (on the 32-bit build the services call the host as thiscall).

#include "CTxtWinHost.h"
#include "MScroll.h"
#include "RichEditTestSupport.h"

namespace {

// A host for the owner with the style, released at the end of the scope.
struct HostFor {
    // The host stays null when creation fails, so each test asserts it before use. The creation
    // data lives only for this call.
    HostFor(MRichEdit* owner, DWORD style) {
        CREATESTRUCTW create = {};
        create.style = static_cast<LONG>(style);
        create.lpszName = L"";
        CreateTxtWinHost(&create, owner, &host);
    }
    ~HostFor() {
        if (host) host->Release();
    }
    CTxtWinHost* host = nullptr;
};

}  // namespace

TEST_F(RichEditTest, HostPropertyBitsFollowTheStyle) {
    Open(false);
    MRichEdit* owner = Add(L"MRichEdit", 10, CRect(10, 10, 200, 60));
    ASSERT_NE(nullptr, owner);
    constexpr DWORD kRich = TXTBIT_RICHTEXT;
    // Word wrap is on unless the style has ES_AUTOHSCROLL or WS_HSCROLL, and the selection is
    // hidden unless it has ES_NOHIDESEL. The rich text bit is there in each case.
    const struct {
        DWORD style;
        DWORD bits;
    } cases[] = {
        {ES_MULTILINE, kRich | TXTBIT_MULTILINE | TXTBIT_HIDESELECTION | TXTBIT_WORDWRAP},
        {ES_AUTOHSCROLL, kRich | TXTBIT_HIDESELECTION},
        {WS_HSCROLL, kRich | TXTBIT_HIDESELECTION},
        {ES_READONLY | ES_NOHIDESEL, kRich | TXTBIT_READONLY | TXTBIT_WORDWRAP},
        {ES_PASSWORD | ES_AUTOHSCROLL, kRich | TXTBIT_USEPASSWORD | TXTBIT_HIDESELECTION},
        {ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL, kRich | TXTBIT_MULTILINE | TXTBIT_HIDESELECTION | TXTBIT_WORDWRAP},
    };
    for (const auto& c : cases) {
        HostFor made(owner, c.style);
        ASSERT_NE(nullptr, made.host) << std::hex << c.style;
        DWORD bits = 0;
        EXPECT_EQ(S_OK, made.host->TxGetPropertyBits(0xFFFFFFFF, &bits));
        EXPECT_EQ(c.bits, bits) << std::hex << c.style;
        // Asked for a single bit, the host must answer that bit or 0 and none of the others it has
        // set.
        EXPECT_EQ(S_OK, made.host->TxGetPropertyBits(TXTBIT_WORDWRAP, &bits));
        EXPECT_EQ(c.bits & TXTBIT_WORDWRAP, bits);
        DWORD bars = 0;
        made.host->TxGetScrollBars(&bars);
        // The scroll bar answer is the style's own four scroll bits, passed on unchanged.
        EXPECT_EQ(c.style & (WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL), bars);
    }
    // The services are asked for the control's password character, not a host default.
    HostFor made(owner, ES_PASSWORD);
    ASSERT_NE(nullptr, made.host);
    wchar_t c = 0;
    made.host->TxGetPasswordChar(&c);
    EXPECT_EQ(L'\x25CF', c);
    // Changed after the host was made: the host has to ask its owner at each call and not keep an
    // early copy.
    owner->SetPassWordChar(L'*');
    made.host->TxGetPasswordChar(&c);
    EXPECT_EQ(L'*', c);
    // Interfaces: the host itself for IUnknown and ITextHost, nothing else.
    void* asked = nullptr;
    EXPECT_EQ(S_OK, made.host->QueryInterface(IID_ITextHost, &asked));
    EXPECT_EQ(static_cast<ITextHost*>(made.host), asked);
    // Gives back the reference that QueryInterface added. The one HostFor holds keeps the host
    // alive.
    made.host->Release();
    EXPECT_EQ(E_NOINTERFACE, made.host->QueryInterface(IID_ITextServices, &asked));
    // The pointer still held the host from the call before, so this shows that a refused request
    // clears it.
    EXPECT_EQ(nullptr, asked);
}

TEST_F(RichEditTest, HostShowsTheControlsBarsAsTheContentAsks) {
    Open(false);
    MRichEdit* owner = Add(L"MRichEdit", 10, CRect(10, 10, 200, 110));
    ASSERT_NE(nullptr, owner);
    HostFor made(owner, ES_MULTILINE | WS_VSCROLL | WS_HSCROLL);
    ASSERT_NE(nullptr, made.host);
    const RECT client{20, 20, 180, 100};  // 160 x 80
    made.host->SetClientRect(&client);
    MControl* vertical = owner->GetControl(1);
    MControl* horizontal = owner->GetControl(2);
    ASSERT_TRUE(vertical && horizontal);

    // A bar shows only when the content is larger than the client area: 80 fits the height of 80
    // and 81 does not, and 160 and 161 do the same for the width. The third row of each group
    // checks that a bar goes away again.
    const struct {
        int bar, maxPos;
        MControl* control;
        BOOL visible;
    } ranges[] = {
        {SB_VERT, 80, vertical, 0}, {SB_VERT, 81, vertical, 1}, {SB_VERT, 80, vertical, 0},
        {SB_HORZ, 160, horizontal, 0}, {SB_HORZ, 161, horizontal, 1}, {SB_HORZ, 100, horizontal, 0},
    };
    for (const auto& r : ranges) {
        EXPECT_TRUE(made.host->TxSetScrollRange(r.bar, 0, r.maxPos, TRUE));
        EXPECT_EQ(r.visible, r.control->IsVisible()) << r.bar << " " << r.maxPos;
    }
    // The last vertical call passed 80 and hid the bar, yet the range is still the 81 that showed
    // it.
    EXPECT_EQ(81, static_cast<MScroll*>(vertical)->GetScrollMaxRange());

    // Both bars were hidden by their last ranges, so enabling them shows them whatever the
    // content's size.
    EXPECT_TRUE(made.host->TxEnableScrollBar(SB_BOTH, ESB_ENABLE_BOTH));
    EXPECT_TRUE(vertical->IsVisible() && horizontal->IsVisible());
    EXPECT_TRUE(made.host->TxEnableScrollBar(SB_BOTH, ESB_DISABLE_BOTH));
    EXPECT_FALSE(vertical->IsVisible() || horizontal->IsVisible());

    // No index up to COLOR_MENUBAR may answer 0, which would be pure black.
    for (int index = 0; index <= COLOR_MENUBAR; ++index) EXPECT_NE(0u, made.host->TxGetSysColor(index)) << index;
    RECT got{};
    made.host->TxGetClientRect(&got);
    EXPECT_EQ(CRect(client), CRect(got));
    SIZEL extent{};
    made.host->TxGetExtent(&extent);
    HDC screen = ::GetDC(nullptr);
    // The extent is in hundredths of a millimetre, 2540 to the inch: at 96 dpi, 160 px make 4233.
    EXPECT_EQ(::MulDiv(160, 2540, ::GetDeviceCaps(screen, LOGPIXELSX)), extent.cx);
    ::ReleaseDC(nullptr, screen);
}
