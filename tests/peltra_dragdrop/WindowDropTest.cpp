// A library window as a drop target, driven through its IDropTarget calls with data
// objects of ours: the notices it posts, the pictures it keeps, the data it refuses, and
// its registration over the window's life.
#include "DragDropTestSupport.h"
#include "RealInput.h"

#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>

namespace {

class WindowDropTest : public DragDropTest {
protected:
    void SetUp() override {
        DragDropTest::SetUp();
        // Opened with its corner at (200, 150), which the first test subtracts from its drop point
        // to get client coordinates.
        ASSERT_NE(nullptr, dialog.Open(CRect(200, 150, 600, 450)));
    }
    // Enters, moves over and drops at the screen point; the effect the source sees.
    DWORD DropAt(IDataObject* data, POINT screen) {
        IDropTarget* target = &dialog.Manager();
        const POINTL pt{screen.x, screen.y};
        // The effect goes in as what the source allows and comes back as the target's choice, so
        // it has to be set again before each call.
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(S_OK, target->DragEnter(data, 0, pt, &effect));
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(S_OK, target->DragOver(0, pt, &effect));
        // Brings the real pointer to the drop point, so that its position and the point passed to
        // Drop agree.
        MoveRealPointer(screen.x, screen.y);
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(S_OK, target->Drop(data, 0, pt, &effect));
        // The notices are posted, so they arrive only once messages are pumped.
        PumpFor(30);
        return effect;
    }
    DropDialog dialog;
};

HENHMETAFILE MetafileWithBounds(int right, int bottom) {
    // With no rectangle given, the metafile's bounds are worked out from what is drawn. Drawing
    // nothing, as for right = 0, leaves them empty.
    HDC recorder = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    if (right > 0) ::Rectangle(recorder, 0, 0, right, bottom);
    return ::CloseEnhMetaFile(recorder);
}

// A file-drop list naming one file.
HGLOBAL FileList(const std::wstring& path) {
    // Two characters more than the path: one ends the name, the other ends the list. GMEM_ZEROINIT
    // supplies both, since only the path itself is copied.
    const size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* files = static_cast<DROPFILES*>(::GlobalLock(block));
    // The offset of the first name from the start of the block, here directly behind the
    // structure.
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    memcpy(files + 1, path.c_str(), path.size() * sizeof(wchar_t));
    ::GlobalUnlock(block);
    return block;
}

// A 24-bit bitmap file of cx x cy.
void WriteBitmapFile(const std::wstring& path, int cx, int cy) {
    // Rows of a bitmap are padded to four bytes: 13 pixels take 39 bytes, and (39 + 3) & ~3 gives
    // 40.
    const int stride = (cx * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info = DibHeader(cx, cy, 24);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    // For 13 x 11 this is 14 + 40 + 40 * 11 = 494 bytes.
    file.bfSize = file.bfOffBits + stride * cy;
    // The stream closes at the end of the function, so the file is complete when the caller drops
    // it.
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    const std::string pixels(static_cast<size_t>(stride) * cy, '\x40');
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}

}  // namespace

TEST_F(WindowDropTest, DropPostsItsNoticesAndHandsThePictureToTheWindow) {
    OwnData data;
    // At 32 bits a row is 24 * 4 = 96 bytes and needs no padding, so the block holds exactly the
    // pixels its header claims.
    data.Set(CF_DIB, TYMED_HGLOBAL, PackedDib(DibHeader(24, 18, 32), 0, 24 * 18 * 4));
    const POINT screen{200 + 37, 150 + 41};
    // With no effect reported, a source that offered a move has no reason to remove its data.
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), DropAt(data.get(), screen)) << "the source sees no effect";

    // Exactly one notice for the whole sequence, although enter, over and drop all named the same
    // point.
    EXPECT_EQ(std::vector<LPARAM>{static_cast<LPARAM>(screen.x | (screen.y << 16))}, dialog.Of(WM_DRAGOVER_NOTIFY));
    // The release at the client point comes before the drop notice.
    ASSERT_GE(dialog.received.size(), 2u);
    std::vector<UINT> order;
    for (const WindowMessage& m : dialog.received) {
        if (m.msg == WM_LBUTTONUP || m.msg == WM_DROP_NOTIFY) order.push_back(m.msg);
    }
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONUP, WM_DROP_NOTIFY}), order);
    // The release is given in client coordinates: (237, 191) on the screen less the window's
    // corner (200, 150) is (37, 41).
    EXPECT_EQ(std::vector<LPARAM>{MAKELPARAM(37, 41)}, dialog.Of(WM_LBUTTONUP));
    const SIZE size = BitmapSize(dialog.Picture());
    EXPECT_EQ(24, size.cx);
    EXPECT_EQ(18, size.cy);

    // A second picture replaces the first, which is deleted.
    HBITMAP first = dialog.Picture();
    OwnData bitmap;
    // Another format and another size, so the new picture cannot be mistaken for the old one.
    bitmap.Set(CF_BITMAP, TYMED_GDI, ::CreateBitmap(9, 7, 1, 32, nullptr));
    DropAt(bitmap.get(), screen);
    EXPECT_EQ(0u, ::GetObjectType(first));
    EXPECT_EQ(9, BitmapSize(dialog.Picture()).cx);
}

TEST_F(WindowDropTest, FileListGivesTheWindowTheFirstFileAsPicture) {
    const std::wstring path = TempPath(L".bmp");
    // Width and height differ, so swapped dimensions would be noticed.
    WriteBitmapFile(path, 13, 11);
    OwnData data;
    data.Set(CF_HDROP, TYMED_HGLOBAL, FileList(path));
    DropAt(data.get(), POINT{260, 200});
    const SIZE size = BitmapSize(dialog.Picture());
    EXPECT_EQ(13, size.cx);
    EXPECT_EQ(11, size.cy);
    EXPECT_EQ(1u, dialog.Of(WM_DROP_NOTIFY).size());
    ::DeleteFileW(path.c_str());
}

TEST_F(WindowDropTest, MalformedPicturesAreRefusedAndTheDropIsStillNoticed) {
    // 64 x 64 pixels at four bytes need 16384 bytes; the block gets 10.
    BITMAPINFOHEADER tooFewBits = DibHeader(64, 64, 32);
    BITMAPINFOHEADER negativeWidth = DibHeader(-8, 8, 32);
    BITMAPINFOHEADER hugeTable = DibHeader(8, 8, 8);
    // At four bytes an entry this claims a table of 1 GiB, while the block holds 1024 bytes for
    // it.
    hugeTable.biClrUsed = 0x10000000;
    // A row of 0x40000000 pixels at four bytes is 2^32 bytes, which becomes 0 in 32-bit arithmetic
    // and would pass a plain size check.
    BITMAPINFOHEADER overflowing = DibHeader(0x40000000, 0x40000000, 32);
    BITMAPINFOHEADER headerTooLarge = DibHeader(4, 4, 32);
    headerTooLarge.biSize = 0x7FFFFFFF;
    BITMAPINFOHEADER noDepth = DibHeader(4, 4, 7);
    const std::wstring missingFile = TempPath(L".bmp");
    // The handles are made together here, and each passes to the OwnData of its turn in the loop,
    // which then owns it.
    const struct {
        const char* name;
        CLIPFORMAT format;
        DWORD tymed;
        HANDLE handle;
    } cases[] = {
        {"header claims more pixels than the block holds", CF_DIB, TYMED_HGLOBAL, PackedDib(tooFewBits, 0, 10)},
        {"negative width", CF_DIB, TYMED_HGLOBAL, PackedDib(negativeWidth, 0, 8 * 8 * 4)},
        {"huge colour table", CF_DIB, TYMED_HGLOBAL, PackedDib(hugeTable, 1024, 64)},
        {"size overflowing 32 bits", CF_DIB, TYMED_HGLOBAL, PackedDib(overflowing, 0, 64)},
        {"header larger than the block", CF_DIB, TYMED_HGLOBAL, PackedDib(headerTooLarge, 0, 64)},
        {"no such depth", CF_DIB, TYMED_HGLOBAL, PackedDib(noDepth, 0, 64)},
        {"metafile without bounds", CF_ENHMETAFILE, TYMED_ENHMF, MetafileWithBounds(0, 0)},
        {"metafile 100000 pixels wide", CF_ENHMETAFILE, TYMED_ENHMF, MetafileWithBounds(100000, 100000)},
        {"file that does not exist", CF_HDROP, TYMED_HGLOBAL, FileList(missingFile)},
    };
    size_t drops = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnData data;
        data.Set(c.format, c.tymed, c.handle);
        DropAt(data.get(), POINT{250, 190});
        // No sound picture has been given yet, so the window must still hold none after each case.
        EXPECT_EQ(nullptr, dialog.Picture());
        // The count grows by exactly one a case: a refused picture does not suppress the notice,
        // nor is it sent twice.
        EXPECT_EQ(++drops, dialog.Of(WM_DROP_NOTIFY).size());
    }
    // A file list whose name runs past the end of its block.
    OwnData cut;
    // Six bytes are three wide characters, all filled below, so no terminator exists inside the
    // block.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(DROPFILES) + 6);
    auto* files = static_cast<DROPFILES*>(::GlobalLock(block));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    memset(files + 1, 'a', 6);
    ::GlobalUnlock(block);
    cut.Set(CF_HDROP, TYMED_HGLOBAL, block);
    DropAt(cut.get(), POINT{250, 190});
    EXPECT_EQ(nullptr, dialog.Picture());

    // The same ways of sending a picture work when it is sound.
    OwnData metafile;
    metafile.Set(CF_ENHMETAFILE, TYMED_ENHMF, MetafileWithBounds(30, 20));
    DropAt(metafile.get(), POINT{250, 190});
    // The window still takes a picture after all the refusals. Its size in pixels comes from the
    // metafile's bounds, so the test asks just for a width other than 0.
    EXPECT_NE(0, BitmapSize(dialog.Picture()).cx);
}

// The registration ends with the window: the manager's count of references goes back to
// its own one, and a new window registers again.
TEST_F(DragDropTest, RegistrationEndsWithTheWindowAndOleCanEndAfterIt) {
    // AddRef answers the count including the new reference, so one less is the count before the
    // call; Release then restores it.
    const auto references = [](PaintManager& manager) {
        const ULONG count = manager.AddRef() - 1;
        manager.Release();
        return count;
    };
    // Held by pointer so that the test decides when it is destroyed, while first ends with the
    // inner block, before OLE does.
    auto kept = std::make_unique<DropDialog>();  // outlives OLE below
    {
        DropDialog first;
        EXPECT_EQ(1u, references(first.Manager())) << "the manager's own reference";
        HWND window = first.Open(CRect(200, 150, 400, 300));
        ASSERT_NE(nullptr, window);
        EXPECT_GT(references(first.Manager()), 1u) << "OLE holds the registered target";
        IDropTarget* other = &kept->Manager();
        // Windows takes one drop target per window, so the refusal proves that opening the window
        // registered the manager.
        EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, ::RegisterDragDrop(window, other));
        ::DestroyWindow(window);
        PumpFor(20);
        // The window is gone but the dialog object lives on. Back at one reference, nothing in OLE
        // points to the manager any more, so it can be destroyed.
        EXPECT_EQ(1u, references(first.Manager())) << "revoked at the window's end";

        HWND second = kept->Open(CRect(200, 150, 400, 300));
        ASSERT_NE(nullptr, second);
        // The same proof for the second window, this time with the first dialog's manager as the
        // rival.
        EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, ::RegisterDragDrop(second, &first.Manager()));
        ::DestroyWindow(second);
        PumpFor(20);
        EXPECT_EQ(1u, references(kept->Manager()));
    }
    // OLE ends while a window object whose window is gone still exists.
    ::OleUninitialize();
    // The destructor runs with OLE already ended, which works out because the registration went
    // away with the window.
    kept.reset();
    // Starts OLE again, so that the fixture's TearDown meets the state its SetUp left.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
}
