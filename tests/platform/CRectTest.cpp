/*
 * Checks CRect as a half-open rectangle, with left and top edges inside and right and bottom edges
 * outside, plus its set operations and in-place resizing.
 */
#include <gtest/gtest.h>

#include "CRect.h"

TEST(CRectTest, ContainmentIncludesLeftTopButNotRightBottom) {
    CRect rect(10, 20, 30, 40);
    EXPECT_TRUE(rect.PtInRect(CPoint(10, 20)));
    EXPECT_TRUE(rect.PtInRect(CPoint(29, 39)));
    EXPECT_FALSE(rect.PtInRect(CPoint(30, 25)));
    EXPECT_FALSE(rect.PtInRect(CPoint(15, 40)));
    EXPECT_FALSE(rect.PtInRect(CPoint(9, 25)));
}

TEST(CRectTest, IntersectionOfTouchingRectanglesIsEmpty) {
    CRect a(0, 0, 10, 10), b(10, 0, 20, 10), c(5, 5, 15, 15);
    CRect out;
    // a ends at x = 10 where b starts, so the overlap has no width and out becomes all zeros.
    EXPECT_FALSE(out.IntersectRect(&a, &b));
    EXPECT_TRUE(out.IsRectNull());
    EXPECT_TRUE(out.IntersectRect(&a, &c));
    EXPECT_EQ(out, CRect(5, 5, 10, 10));
    EXPECT_EQ(a | b, CRect(0, 0, 20, 10));
    EXPECT_TRUE((a & b).IsRectEmpty());
}

TEST(CRectTest, SizeOffsetAndInflate) {
    CRect rect(CPoint(5, 5), CSize(10, 4));
    EXPECT_EQ(rect.Width(), 10);
    EXPECT_EQ(rect.Height(), 4);
    rect.OffsetRect(1, -1);
    EXPECT_EQ(rect, CRect(6, 4, 16, 8));
    rect.DeflateRect(1, 1);
    EXPECT_EQ(rect, CRect(7, 5, 15, 7));
    rect.InflateRect(0, 0, 5, 0);
    EXPECT_EQ(rect.right, 20);
    CRect empty(5, 5, 5, 9);
    EXPECT_TRUE(empty.IsRectEmpty());
    // The low word must be read as signed: -3 is packed as 0xFFFD, which is 65533 unsigned.
    EXPECT_EQ(CPoint(MAKELPARAM(-3, 7)), CPoint(-3, 7));
}
