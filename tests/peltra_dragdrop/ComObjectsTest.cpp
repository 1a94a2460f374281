// The answers of the data object, its format enumerator, the drop source and the drop
// target's effect rule.
#include "DragDropTestSupport.h"

namespace {

// No target device and index -1, meaning the whole of the data, are the usual values for a plain
// format. Only format, medium and aspect vary in these tests.
FORMATETC Format(CLIPFORMAT format, DWORD tymed, DWORD aspect = DVASPECT_CONTENT) {
    return FORMATETC{format, nullptr, aspect, -1, tymed};
}

// Returns a block that the caller owns until it is handed over, for instance through OwnData::Set.
HGLOBAL TextBlock(const char* text) {
    // One byte more than strlen keeps the terminator, which the tests need to read the block back
    // as a C string.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    memcpy(::GlobalLock(block), text, strlen(text) + 1);
    ::GlobalUnlock(block);
    return block;
}

// A drop target that accepts CF_TEXT and keeps what OLE calls it with.
class TextTarget : public CIDropTarget {
public:
    TextTarget() {
        // CF_TEXT in global memory is the only format accepted, so a source that offers just a
        // bitmap must end with no effect.
        FORMATETC text = Format(CF_TEXT, TYMED_HGLOBAL);
        AddSuportedFormat(text);
    }
    bool OnDrop(FORMATETC*, STGMEDIUM&, DWORD*) override { return true; }
    void OnDragOver(POINTL) override {}
};

}  // namespace

// The verdicts fit one rule: each entry is compared by aspect, then medium, then format, a full
// match ends the search with S_OK, and otherwise the last entry's failure is the answer. Text
// asked for as TYMED_GDI fails on format at the bitmap entry but on medium at the metafile entry,
// so the result is DV_E_TYMED.
TEST_F(DragDropTest, QueryGetDataJudgesByTheLastEntryExamined) {
    OwnData data;
    FORMATETC text = Format(CF_TEXT, TYMED_HGLOBAL);
    EXPECT_EQ(DV_E_TYMED, data.get()->QueryGetData(&text)) << "no entries";
    data.Set(CF_BITMAP, TYMED_GDI, ::CreateBitmap(4, 4, 1, 32, nullptr));
    // An empty metafile is enough, since only the descriptions of the entries are compared, never
    // their content.
    data.Set(CF_ENHMETAFILE, TYMED_ENHMF, ::CloseEnhMetaFile(::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr)));
    const struct {
        FORMATETC request;
        HRESULT verdict;
    } cases[] = {
        {Format(CF_TEXT, TYMED_ENHMF), DV_E_CLIPFORMAT},
        {Format(CF_TEXT, TYMED_GDI | TYMED_ENHMF), DV_E_CLIPFORMAT},
        {Format(CF_TEXT, TYMED_GDI), DV_E_TYMED},
        {Format(CF_TEXT, TYMED_HGLOBAL), DV_E_TYMED},
        {Format(CF_BITMAP, TYMED_GDI), S_OK},
        {Format(CF_ENHMETAFILE, TYMED_ENHMF | TYMED_HGLOBAL), S_OK},
        {Format(CF_BITMAP, TYMED_GDI, DVASPECT_THUMBNAIL), DV_E_DVASPECT},
    };
    // The case is copied because QueryGetData takes a pointer to a non-const FORMATETC.
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.request.cfFormat << " tymed " << c.request.tymed);
        EXPECT_EQ(c.verdict, data.get()->QueryGetData(&c.request));
    }
    EXPECT_EQ(E_INVALIDARG, data.get()->QueryGetData(nullptr));
}

TEST_F(DragDropTest, DataObjectGivesTheFirstOfTwoEntriesAndCopiesOrTakesMedia) {
    OwnData data;
    data.Set(CF_TEXT, TYMED_HGLOBAL, TextBlock("first"));
    // Set without handing over: the object stores its own copy.
    FORMATETC text = Format(CF_TEXT, TYMED_HGLOBAL);
    // Zeroing also leaves pUnkForRelease null, so ReleaseStgMedium frees the memory block itself.
    STGMEDIUM second{};
    second.tymed = TYMED_HGLOBAL;
    second.hGlobal = TextBlock("second");
    // FALSE leaves the medium with the caller, who must still release it. The block is read again
    // afterwards to show that it is intact.
    ASSERT_EQ(S_OK, data.get()->SetData(&text, &second, FALSE));
    EXPECT_STREQ("second", static_cast<const char*>(::GlobalLock(second.hGlobal)));
    ::GlobalUnlock(second.hGlobal);
    ::ReleaseStgMedium(&second);

    STGMEDIUM got{};
    ASSERT_EQ(S_OK, data.get()->GetData(&text, &got));
    EXPECT_EQ(static_cast<DWORD>(TYMED_HGLOBAL), got.tymed);
    // A second entry of the same format is added behind the first and does not replace it, so a
    // request still finds the older text.
    EXPECT_STREQ("first", static_cast<const char*>(::GlobalLock(got.hGlobal)));
    ::GlobalUnlock(got.hGlobal);
    ::ReleaseStgMedium(&got);

    FORMATETC bitmap = Format(CF_BITMAP, TYMED_GDI);
    // For a format it lacks, GetData answers with the general DV_E_FORMATETC and not with the more
    // detailed codes of QueryGetData.
    EXPECT_EQ(DV_E_FORMATETC, data.get()->GetData(&bitmap, &got));
    EXPECT_EQ(E_INVALIDARG, data.get()->GetData(nullptr, &got));
    EXPECT_EQ(E_INVALIDARG, data.get()->SetData(&text, nullptr, TRUE));
    EXPECT_EQ(E_NOTIMPL, data.get()->GetDataHere(&text, &got));
    FORMATETC out{};
    EXPECT_EQ(DATA_S_SAMEFORMATETC, data.get()->GetCanonicalFormatEtc(&text, &out));
    EXPECT_EQ(E_INVALIDARG, data.get()->GetCanonicalFormatEtc(&text, nullptr));
    DWORD connection = 0;
    EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data.get()->DAdvise(&text, 0, nullptr, &connection));
    EXPECT_EQ(E_NOTIMPL, data.get()->DUnadvise(0));
    IEnumSTATDATA* advises = nullptr;
    EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data.get()->EnumDAdvise(&advises));
}

TEST_F(DragDropTest, FormatEnumeratorStopsAtTheEndAndKeepsItsCursor) {
    OwnData data;
    data.Set(CF_TEXT, TYMED_HGLOBAL, TextBlock("a"));
    data.Set(CF_BITMAP, TYMED_GDI, ::CreateBitmap(2, 2, 1, 32, nullptr));
    // A non-null start value proves that the failing call really writes null to the out-pointer.
    IEnumFORMATETC* formats = reinterpret_cast<IEnumFORMATETC*>(1);
    EXPECT_EQ(E_NOTIMPL, data.get()->EnumFormatEtc(DATADIR_SET, &formats));
    EXPECT_EQ(nullptr, formats);
    EXPECT_EQ(E_POINTER, data.get()->EnumFormatEtc(DATADIR_GET, nullptr));
    ASSERT_EQ(S_OK, data.get()->EnumFormatEtc(DATADIR_GET, &formats));

    FORMATETC got[2] = {};
    // A skip succeeds only if an entry remains to stand on. With two entries, skipping two is
    // refused and the cursor does not move.
    EXPECT_EQ(S_FALSE, formats->Skip(2)) << "to exactly the end";
    // COM allows the count pointer to be null only when a single entry is asked for. This refusal
    // must not move the cursor either.
    EXPECT_EQ(S_FALSE, formats->Next(2, got, nullptr)) << "no count of fetched entries for two";
    ULONG fetched = 9;
    ASSERT_EQ(S_OK, formats->Next(1, got, &fetched)) << "the cursor stayed at the start";
    EXPECT_EQ(1u, fetched);
    EXPECT_EQ(CF_TEXT, got[0].cfFormat);

    IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(S_OK, formats->Clone(&clone));
    // The cursor stands at 1 of 2, so a request for two delivers one entry, reports that count and
    // returns S_FALSE. A caller must therefore look at the count and not only at the result.
    EXPECT_EQ(S_FALSE, formats->Next(2, got, &fetched)) << "only one left";
    EXPECT_EQ(1u, fetched);
    EXPECT_EQ(CF_BITMAP, got[0].cfFormat);
    EXPECT_EQ(S_FALSE, formats->Next(1, got, &fetched));
    EXPECT_EQ(0u, fetched);
    // The clone was made with the cursor at 1, and the original running to its end does not move
    // it.
    EXPECT_EQ(S_OK, clone->Next(1, got, nullptr)) << "the clone keeps the cursor it was made with";
    EXPECT_EQ(CF_BITMAP, got[0].cfFormat);
    EXPECT_EQ(S_OK, formats->Reset());
    EXPECT_EQ(S_OK, formats->Skip(1));
    clone->Release();
    formats->Release();

    // The enumerator of a list of formats by value answers the same.
    CEnumFormatEtc* byValue = new CEnumFormatEtc(std::vector<FORMATETC>{Format(CF_DIB, TYMED_HGLOBAL)});
    // A new object starts with a count of zero, so this is its first reference.
    byValue->AddRef();
    IUnknown* unknown = nullptr;
    EXPECT_EQ(S_OK, byValue->QueryInterface(IID_IEnumFORMATETC, reinterpret_cast<void**>(&unknown)));
    // The failed query sets unknown to null, yet the reference from the successful one is still
    // held. The two Release calls below drop it and the first one: 2 to 1, then 1 to 0.
    EXPECT_EQ(E_NOINTERFACE, byValue->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(nullptr, unknown);
    EXPECT_EQ(1u, byValue->Release());
    EXPECT_EQ(0u, byValue->Release());
}

TEST_F(DragDropTest, DropSourceEndsOnReleaseOrEscape) {
    // Escape wins even while a button is held. Without it, either the left or the right button
    // keeps the drag going, and once neither is down the drag ends in a drop, whatever modifier
    // keys remain.
    const struct {
        BOOL escape;
        DWORD keys;
        HRESULT answer;
        bool dropped;
    } cases[] = {
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL, false},
        {FALSE, MK_LBUTTON, S_OK, false},
        {FALSE, MK_RBUTTON | MK_CONTROL, S_OK, false},
        {FALSE, MK_CONTROL, DRAGDROP_S_DROP, true},
        {FALSE, 0, DRAGDROP_S_DROP, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "escape " << c.escape << " keys " << c.keys);
        // The source remembers whether it ended in a drop, so each case starts with a fresh one.
        CIDropSource* source = new CIDropSource;
        source->AddRef();
        EXPECT_EQ(c.answer, source->QueryContinueDrag(c.escape, c.keys));
        EXPECT_EQ(c.dropped, source->IsDropped());
        EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source->GiveFeedback(DROPEFFECT_COPY));
        source->Release();
    }
}

TEST_F(DragDropTest, DropEffectFollowsTheKeysAndWhatTheSourceAllows) {
    OwnData data;
    data.Set(CF_TEXT, TYMED_HGLOBAL, TextBlock("x"));
    OwnData picture;
    picture.Set(CF_BITMAP, TYMED_GDI, ::CreateBitmap(2, 2, 1, 32, nullptr));
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    // Without keys the first allowed of copy, move and link is taken. Ctrl demands copy, Shift
    // move and both together link; if the source does not allow the demanded effect the result is
    // none, with no fallback to another.
    const struct {
        IDataObject* data;
        DWORD keys;
        DWORD allowed;
        DWORD effect;
    } cases[] = {
        {data.get(), 0, all, DROPEFFECT_COPY},
        {data.get(), 0, DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_MOVE},
        {data.get(), 0, DROPEFFECT_LINK, DROPEFFECT_LINK},
        {data.get(), 0, DROPEFFECT_NONE, DROPEFFECT_NONE},
        {data.get(), MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {data.get(), MK_CONTROL, all, DROPEFFECT_COPY},
        {data.get(), MK_SHIFT, all, DROPEFFECT_MOVE},
        {data.get(), MK_CONTROL | MK_SHIFT, all, DROPEFFECT_LINK},
        {data.get(), MK_CONTROL | MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_NONE},
        {picture.get(), 0, all, DROPEFFECT_NONE},  // no accepted format
    };
    TextTarget target;
    // The target lives on the stack, so this reference is never given back: the count must not
    // reach zero when the interface queried below is released.
    target.AddRef();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << " allowed " << c.allowed);
        // The effect is both input and output: it carries what the source allows in and the choice
        // out, so it is set again before each call.
        DWORD effect = c.allowed;
        ASSERT_EQ(S_OK, target.DragEnter(c.data, c.keys, POINTL{0, 0}, &effect));
        EXPECT_EQ(c.effect, effect);
        effect = c.allowed;
        // QueryDrop relies on the judgement DragEnter made of the data object, and returns true
        // only when an effect remains.
        EXPECT_EQ(c.effect != DROPEFFECT_NONE, target.QueryDrop(c.keys, &effect));
        EXPECT_EQ(c.effect, effect);
        EXPECT_EQ(S_OK, target.DragLeave());
        effect = c.allowed;
        EXPECT_FALSE(target.QueryDrop(c.keys, &effect)) << "nothing is accepted after the drag left";
    }
    DWORD effect = all;
    EXPECT_EQ(E_INVALIDARG, target.DragEnter(nullptr, 0, POINTL{0, 0}, &effect));
    EXPECT_EQ(E_INVALIDARG, target.Drop(nullptr, 0, POINTL{0, 0}, &effect));
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, target.QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&unknown)));
    unknown->Release();
    EXPECT_EQ(E_NOINTERFACE, target.QueryInterface(IID_IDropSource, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(nullptr, unknown);
}
