/*
 * Turns a macro and its steps into an XML document and reads such a file back with checks. Both
 * directions use the same layout: a macro element holding macroinfo, then macroitems with one item
 * for each step. Reading stops at the first problem and returns a status plus a short text naming
 * the part that failed. The content may be partly filled by then, so use it only after kRead.
 */
#include "MacroFile.h"

#include <optional>

#include "ImportChecks.h"
#include "RecordAttributes.h"

void BuildMacroDocument(XmlDocument& document, const MacroRecord& macro, const RecordList<MacroStepRecord>& steps) {
    document.SetDocument(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    document.AddElement(L"macro");
    document.EnterElement();
    document.AddElement(L"macroinfo");
    // Attributes go on the element just added, so this has to run before macroitems is added.
    WriteAttributes(document, macro);
    document.AddElement(L"macroitems");
    document.EnterElement();
    for (const auto& step : steps) {
        document.AddElement(L"item");
        WriteAttributes(document, *step);
    }
    document.LeaveElement();
    document.LeaveElement();
}

MacroFileStatus ReadMacroFile(const CString& path, MacroFileContent& content, std::wstring& failure) {
    content = MacroFileContent();
    XmlDocument document;
    // A file larger than any macro is refused before it is read into memory.
    const std::optional<ULONGLONG> size = ImportChecks::FileSize(path);
    if (size && *size > macro_checks::kMaxFileBytes) {
        failure = L"size";
        return MacroFileStatus::kTooLarge;
    }
    if (!size || !document.Load(path.GetString())) {
        failure = L"file";
        return MacroFileStatus::kDamaged;
    }
    if (!document.FindElement(L"macro")) {
        failure = L"macro";
        return MacroFileStatus::kDamaged;
    }
    ImportChecks checks(document);
    document.EnterElement();
    // Without macroinfo every setting reads as missing, and a play count of 0 is refused.
    if (!document.FindElement(L"macroinfo")) {
        failure = L"times";
        return MacroFileStatus::kDamaged;
    }
    ReadAttributes(checks, content.macro);
    bool tooManySteps = false;
    if (document.FindElement(L"macroitems")) {
        document.EnterElement();
        while (checks.Passed() && document.FindElement(L"item")) {
            // Tested only after another item has been found, so a file with exactly kMaxSteps
            // items is accepted and one more is refused.
            if (content.steps.size() == macro_checks::kMaxSteps) {
                tooManySteps = true;
                break;
            }
            MacroStepRecord step;
            ReadAttributes(checks, step);
            // Steps are numbered by their place in the file, whatever index was read: the third
            // item gets 2. This keeps the indexes free of gaps and duplicates.
            step.record_index = static_cast<int>(content.steps.size());
            content.steps.push_back(step);
        }
        document.LeaveElement();
    }
    failure = checks.Failure();
    // A failed check outranks the step limit. It also ends the loop above after the bad step was
    // appended, so that step is still in the content.
    if (!checks.Passed()) return MacroFileStatus::kDamaged;
    if (tooManySteps) {
        failure = L"item";
        return MacroFileStatus::kTooManySteps;
    }
    return MacroFileStatus::kRead;
}
