// Macro files: one macro with its settings and its steps as an XML document.
//   <macro><macroinfo name times type delaytime/><macroitems><item desc type value
//   delay_time/>...</macroitems></macro>
#pragma once

#include <string>
#include <vector>

#include "CString.h"
#include "MacroRecord.h"
#include "MacroStepRecord.h"
#include "RecordList.h"
#include "XmlDocument.h"

class ImportChecks;

// One macro as a file holds it (ids and link count are not carried).
struct MacroFileContent {
    MacroRecord macro;
    std::vector<MacroStepRecord> steps;   // in file order
};

// The checks a macro's values pass, shared with the macros of profile files.
namespace macro_checks {
constexpr int kMaxSteps = 650;
// Reads the settings attributes of the current element (times, type, delaytime).
void ReadSettings(ImportChecks& checks, MacroRecord& macro);
// Reads one step of the current element (desc, type, value, delay_time).
MacroStepRecord ReadStep(ImportChecks& checks);
}  // namespace macro_checks

// The document of a macro and its steps.
void BuildMacroDocument(XmlDocument& document, const MacroRecord& macro, const RecordList<MacroStepRecord>& steps);
// Reads and checks a macro file. False (content unspecified, `failure` naming the
// first problem) for a file that cannot be read, is not XML, has no macro or holds a
// value outside its range.
bool ReadMacroFile(const CString& path, MacroFileContent& content, std::wstring& failure);
