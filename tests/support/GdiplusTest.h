// A test fixture for cases that draw with GDI+ or load pictures: GDI+ runs from before
// the case's set-up until after its tear-down.
#pragma once

#include <gtest/gtest.h>

#include "GdiplusSession.h"

class GdiplusTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_gdiplus.Started()); }

private:
    GdiplusSession m_gdiplus;
};
