// The look a row of the settings page or the settings dialog is built with: font width
// and style, text colour, horizontal alignment, skin file and tooltip, checked against a
// table of rows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "LanguageText.h"
#include "MControlFont.h"
#include "Manager.h"

namespace setting_row_looks {

enum class Colour { kAny, kNormal, kNotNormal, kNote, kProfile };

struct Look {
    UINT id;
    int fontWidth;              // 0: not checked
    Gdiplus::FontStyle style;
    Colour colour;
    int alignment;              // -1: not checked
    const wchar_t* image;       // the skin file given to the control; null: not checked
    int tooltipText = 0;        // the tooltip's text in "KB.DIALOG"; 0: not checked
};

inline void ExpectLooks(const std::function<MControl*(UINT)>& find, std::span<const Look> looks) {
    for (const Look& look : looks) {
        SCOPED_TRACE(testing::Message() << "control " << look.id);
        auto* control = dynamic_cast<MControlFont*>(find(look.id));
        ASSERT_NE(control, nullptr);
        if (look.fontWidth) {
            EXPECT_EQ(control->GetFontWidth(), look.fontWidth);
        }
        EXPECT_EQ(control->GetFontStyle(), look.style);
        const Gdiplus::ARGB colour = control->GetTextColor().GetValue();
        const Gdiplus::ARGB normal = Manager::m_normal_color.GetValue();
        switch (look.colour) {
        case Colour::kAny: break;
        case Colour::kNormal: EXPECT_EQ(colour, normal); break;
        case Colour::kNotNormal: EXPECT_NE(colour, normal); break;
        case Colour::kNote: EXPECT_EQ(colour, 0xFFA0A0A0u); break;
        case Colour::kProfile: EXPECT_EQ(colour, 0xFF808788u); break;
        }
        UINT horizontal = 0;
        UINT vertical = 0;
        control->GetAlignment(horizontal, vertical);
        if (look.alignment >= 0) {
            EXPECT_EQ(horizontal, static_cast<UINT>(look.alignment));
        }
        if (look.image) {
            EXPECT_STREQ(control->GetImagePath(), look.image);
        }
        if (look.tooltipText) {
            EXPECT_EQ(control->GetTooltip(), GetLanguageText(L"KB.DIALOG", look.tooltipText));
        }
    }
}

}  // namespace setting_row_looks
