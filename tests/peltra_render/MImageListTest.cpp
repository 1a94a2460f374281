// The image list: indices on add and insert, entries for files that do not load, cells
// drawn from the strip.
#include <gtest/gtest.h>

#include "MImageList.h"
#include "RenderTestSupport.h"

namespace {

class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override {
        strip = UniqueTempPath(L"strip", L"png");
        // 120 x 10 in four cells of 30: red, green, blue, white.
        const DWORD colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
        ASSERT_TRUE(WriteStripPng(strip, 30, 10, colours, 4));
        missing = UniqueTempPath(L"missing", L"png");
    }
    void TearDown() override {
        list.DelAllImages();
        DeleteFileW(strip);
    }
    // The colour the list draws for a cell into a 10 x 10 rectangle.
    DWORD DrawnColour(int index, int cell) {
        Gdiplus::Bitmap target(10, 10, PixelFormat32bppARGB);
        Gdiplus::Graphics g(&target);
        g.Clear(Gdiplus::Color(0xFF000000));
        g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        list.DrawItemIcon(g, CRect(0, 0, 10, 10), index, cell);
        Gdiplus::Color c;
        target.GetPixel(5, 5, &c);
        return c.GetValue();
    }

    MImageList list;
    CString strip;
    CString missing;
};

}  // namespace

TEST_F(ImageListTest, AddAndInsertReturnIndices) {
    EXPECT_EQ(0, list.AddImage(strip, 10, 4));
    EXPECT_EQ(1, list.AddImage(missing, 11, 1));  // an entry also without a picture
    EXPECT_EQ(2, list.GetImageCount());

    EXPECT_EQ(-1, list.InsertImage(2, strip, 12, 4));  // beyond the last entry
    EXPECT_EQ(-1, list.InsertImage(-2, strip, 12, 4));
    EXPECT_EQ(-1, list.AddImage(nullptr, 12, 4));
    EXPECT_EQ(-1, list.AddImage(L"", 12, 4));
    EXPECT_EQ(2, list.GetImageCount());

    EXPECT_EQ(0, list.InsertImage(0, strip, 13, 2));
    EXPECT_EQ(3, list.GetImageCount());
    EXPECT_EQ(13, list.GetItemImageData(0)->id);
    EXPECT_EQ(10, list.GetItemImageData(1)->id);
    EXPECT_EQ(11, list.GetItemImageData(2)->id);
    EXPECT_EQ(nullptr, list.GetItemImageData(3));
    EXPECT_EQ(nullptr, list.GetItemImageData(-1));

    EXPECT_EQ(1, list.DelAllImages());
    EXPECT_EQ(0, list.GetImageCount());
}

TEST_F(ImageListTest, EntriesKeepSizesPathsAndIds) {
    list.AddImage(strip, 7, 4);
    list.AddImage(missing, 8, 2);
    list.AddImage(strip, 7, 0);

    _M_IAMGELIST* first = list.GetItemImageData(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->image);
    EXPECT_EQ(30, first->cellWidth);
    EXPECT_EQ(10, first->height);
    EXPECT_EQ(4, first->count);
    EXPECT_EQ(strip, first->path);

    _M_IAMGELIST* unloaded = list.GetItemImageData(1);
    EXPECT_EQ(nullptr, unloaded->image);
    EXPECT_EQ(0, unloaded->cellWidth);
    EXPECT_EQ(0, unloaded->height);
    EXPECT_EQ(0, list.GetItemImageData(2)->cellWidth);  // cell count 0

    // An id used twice finds the earlier entry.
    EXPECT_EQ(first, list.GetImageDataByID(7));
    EXPECT_EQ(nullptr, list.GetImageDataByID(99));
    EXPECT_EQ(missing, list.GetImagePathByID(8));
    EXPECT_EQ(CString(), list.GetImagePathByID(99));
    EXPECT_EQ(missing, list.GetImagePath(1));
    EXPECT_EQ(CString(), list.GetImagePath(3));  // outside the list: empty, not a crash
    EXPECT_EQ(CString(), list.GetImagePath(-1));

    EXPECT_EQ(1, list.SetDrawImgSize(24, 16));
    EXPECT_EQ(CSize(24, 16), list.GetIconSize());
}

TEST_F(ImageListTest, DrawsTheCellAskedForAndClampsToTheStrip) {
    list.AddImage(strip, 1, 4);
    list.AddImage(missing, 2, 4);
    list.AddImage(strip, 3, 0);
    const struct {
        int index, cell;
        DWORD colour;
    } cases[] = {
        {0, 0, 0xFFFF0000}, {0, 1, 0xFF00FF00}, {0, 2, 0xFF0000FF}, {0, 3, 0xFFFFFFFF},
        {0, 4, 0xFFFFFFFF},   // the cell count itself: the last cell
        {0, 50, 0xFFFFFFFF},  // far beyond: the last cell
        {0, -3, 0xFFFF0000},  // below: the first cell
        {1, 0, 0xFF000000},   // no picture: nothing
        {2, 0, 0xFF000000},   // cell count 0: nothing
        {5, 0, 0xFF000000},   // no such entry: nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.colour, DrawnColour(c.index, c.cell)) << "entry " << c.index << " cell " << c.cell;
    }
    // The three-argument form draws the first cell.
    Gdiplus::Bitmap target(10, 10, PixelFormat32bppARGB);
    Gdiplus::Graphics g(&target);
    list.DrawItemIcon(g, CRect(0, 0, 10, 10), 0);
    Gdiplus::Color c;
    target.GetPixel(5, 5, &c);
    EXPECT_EQ(0xFFFF0000u, c.GetValue());
}
