// The performance page's units: millimetre text of a travel in steps, and numbers of the
// stored page values.
#include "PerformancePage.h"

#include <cwchar>

namespace perf_page {

CString TravelText(int steps, const PRECISION& precision) {
    const double stepMillimetres = precision[1] / 100.0;
    const float millimetres = static_cast<float>(stepMillimetres * steps);
    CString text;
    text.Format(L"%0.2fmm", static_cast<double>(millimetres));
    return text;
}

int ConfigNumber(const CString& text) {
    const wchar_t* digits = text;
    if (!digits) return 0;
    return static_cast<int>(std::wcstol(digits, nullptr, 10));
}

}  // namespace perf_page
