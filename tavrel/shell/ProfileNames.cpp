/*
 * Translates the default beginning of stored profile names for display and makes up numbered names
 * for new profiles.
 */
#include "ProfileNames.h"

#include <algorithm>

#include "MComboBox.h"

namespace {
constexpr int kLastCandidate = 1000;
const CString kStoredChinesePrefix = L"\u914D\u7F6E\u65B9\u6848";   // 配置方案
const CString kStoredEnglishPrefix = L"Profile";
}  // namespace

CString ShownProfileName(const CString& stored, const CString& prefix) {
    for (const CString& beginning : {kStoredChinesePrefix, kStoredEnglishPrefix}) {
        // Only the beginning is exchanged: "Profile 3" with the prefix "Slot" is shown as "Slot
        // 3".
        if (stored.Left(beginning.GetLength()) == beginning) return prefix + stored.Mid(beginning.GetLength());
    }
    return stored;
}

CString MakeUniqueProfileName(const CString& prefix, const std::vector<CString>& taken) {
    CString candidate;
    for (int n = 1; n <= kLastCandidate; ++n) {
        candidate.Format(L"%s %d", static_cast<const wchar_t*>(prefix), n);
        // The lowest free number wins, so gaps are filled: with "Slot 1" and "Slot 3" taken, the
        // result is "Slot 2".
        if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) break;
    }
    return candidate;
}

CString MakeUniqueProfileName(const CString& prefix, MComboBox& box) {
    std::vector<CString> taken;
    // Compares against the names as the box shows them, so the prefix should be in the displayed
    // language too.
    for (int i = 0; i < box.GetItemCount(); ++i) taken.push_back(box.GetItemText(i));
    return MakeUniqueProfileName(prefix, taken);
}
