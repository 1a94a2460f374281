// The library DLL and the programs share the C++ runtime: exported classes and
// exceptions cross the module boundary.
#include <gtest/gtest.h>

#include "ExceptionProbe.h"
#include "Manager.h"

TEST(ModuleBoundaryTest, ExportedLibraryClassAndData) {
    EXPECT_EQ(Manager::GetDeviceName(), L"Device Driver");
    Manager::SetDeviceName(L"VRK Hub");
    EXPECT_EQ(Manager::GetDeviceName(), L"VRK Hub");
    // Exported data read directly by the program.
    EXPECT_EQ(Manager::m_left_bkcolor.GetValue(), 0xFF3C3C3Cu);
    EXPECT_EQ(Manager::m_edit_bkcolor, 0x006ECBFDu);
}

TEST(ModuleBoundaryTest, ExceptionThrownInDllIsCaughtInProgram) {
    ExceptionProbe probe;
    EXPECT_EQ(probe.Checked(4), 8);
    try {
        probe.Checked(-7);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "index -7");
    }
    EXPECT_EQ(probe.Name(), "probe");
}
