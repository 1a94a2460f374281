// Macro files: one macro with its settings and its steps as an XML document.
//   <macro><macroinfo name times type delaytime/><macroitems><item desc type value
//   delay_time/>...</macroitems></macro>
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "CString.h"
#include "MacroRecord.h"
#include "MacroStepRecord.h"
#include "RecordList.h"
#include "StoredValueRanges.h"
#include "XmlDocument.h"

// One macro as a file holds it (ids and link count are not carried).
struct MacroFileContent {
    MacroRecord macro;
    std::vector<MacroStepRecord> steps;   // in file order
};

// The limits of a macro, shared with the macros of profile files.
namespace macro_checks {
constexpr int kMaxSteps = 650;
// The largest macro file read: the most steps with every text at its longest and every
// character escaped, in UTF-16, take about 2 MB. A larger file is refused unread.
constexpr DWORD kMaxFileBytes = 4 * 1024 * 1024;
// The longest pause of a step or of the fixed pause, in milliseconds.
constexpr int kMaxDelay = stored_ranges::kMaxDelay;
}  // namespace macro_checks

// The document of a macro and its steps.
void BuildMacroDocument(XmlDocument& document, const MacroRecord& macro, const RecordList<MacroStepRecord>& steps);
enum class MacroFileStatus {
    kRead,
    // Cannot be read, is not XML, has no macro or holds a value outside its range.
    kDamaged,
    // Larger than kMaxFileBytes: refused before it is read.
    kTooLarge,
    // A macro whose values pass, with more than kMaxSteps steps.
    kTooManySteps,
};
// Reads and checks a macro file. Anything but kRead leaves the content unspecified, with
// `failure` naming the first problem.
MacroFileStatus ReadMacroFile(const CString& path, MacroFileContent& content, std::wstring& failure);
