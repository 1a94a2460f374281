/*
 * Turns a macro and its steps into an XML document and reads such a file back. BuildMacroDocument
 * only fills the document in memory; the caller saves it. ReadMacroFile loads a file and passes
 * its values through one ImportChecks object, shared with ReadSettings and ReadStep, and asks it
 * afterwards whether a value was refused. Element and attribute names must stay the same on both
 * sides.
 */
#include "MacroFile.h"

#include "ImportChecks.h"

namespace {

CString Decimal(int value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

// Writes to the document's current element, so that element must be added first. The temporary
// from Decimal lives until the call ends, which keeps its pointer valid.
void SetNumber(XmlDocument& document, const wchar_t* name, int value) {
    document.SetAttribute(document.GetCurrentPosition(), name, Decimal(value).GetString());
}

void SetText(XmlDocument& document, const wchar_t* name, const CString& value) {
    document.SetAttribute(document.GetCurrentPosition(), name, value.GetString());
}

}  // namespace

namespace macro_checks {

void ReadSettings(ImportChecks& checks, MacroRecord& macro) {
    macro.play_times = checks.Number(L"times", 1, 99);
    macro.delay_type = checks.Number(L"type", 1, 3);
    macro.delay_time = checks.Number(L"delaytime", 0, kMaxDelay);
    // No attribute carries this count, so it is set here instead of keeping what the caller's
    // record held.
    macro.link_count = 0;
}

MacroStepRecord ReadStep(ImportChecks& checks) {
    MacroStepRecord step;
    step.desc = checks.Text(L"desc");
    // Read before the value because it picks the value's range: 7 passes for type 2 but not for
    // type 4.
    step.type = checks.OneOf(L"type", {0, 2, 3, 4, 5});
    // Mouse steps (4, 5) carry a button 1-3; key steps a key code.
    if (step.type == 4 || step.type == 5)
        step.value = checks.Number(L"value", 1, 3);
    else
        step.value = checks.Number(L"value", 0, 255);
    step.delay_time = checks.Number(L"delay_time", 0, kMaxDelay);
    return step;
}

}  // namespace macro_checks

void BuildMacroDocument(XmlDocument& document, const MacroRecord& macro, const RecordList<MacroStepRecord>& steps) {
    document.SetDocument(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    document.AddElement(L"macro");
    document.EnterElement();
    document.AddElement(L"macroinfo");
    SetText(document, L"name", macro.name);
    SetNumber(document, L"times", macro.play_times);
    SetNumber(document, L"type", macro.delay_type);
    SetNumber(document, L"delaytime", macro.delay_time);
    // macroinfo was never entered, so this becomes its sibling; entering it makes the items its
    // children.
    document.AddElement(L"macroitems");
    document.EnterElement();
    for (const auto& step : steps) {
        document.AddElement(L"item");
        SetText(document, L"desc", step->desc);
        SetNumber(document, L"type", step->type);
        SetNumber(document, L"value", step->value);
        SetNumber(document, L"delay_time", step->delay_time);
    }
    document.LeaveElement();
    document.LeaveElement();
}

MacroFileStatus ReadMacroFile(const CString& path, MacroFileContent& content, std::wstring& failure) {
    content = MacroFileContent();
    XmlDocument document;
    // A file larger than any macro is refused before it is read into memory.
    if (!ImportChecks::FileSizeAllowed(path, macro_checks::kMaxFileBytes) || !document.Load(path.GetString())) {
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
    content.macro.name = checks.Text(L"name");
    macro_checks::ReadSettings(checks, content.macro);
    bool tooManySteps = false;
    if (document.FindElement(L"macroitems")) {
        document.EnterElement();
        // A refused value ends the loop after its step was already pushed, so content is fit for
        // use only with kRead.
        while (checks.Passed() && document.FindElement(L"item")) {
            // Tested before the push: 650 items pass, and finding a 651st ends the loop.
            if (content.steps.size() == macro_checks::kMaxSteps) {
                tooManySteps = true;
                break;
            }
            MacroStepRecord step = macro_checks::ReadStep(checks);
            // The index comes from the file order: the third item gets 2.
            step.record_index = static_cast<int>(content.steps.size());
            content.steps.push_back(step);
        }
        document.LeaveElement();
    }
    failure = checks.Failure();
    if (!checks.Passed()) return MacroFileStatus::kDamaged;
    if (tooManySteps) {
        failure = L"item";
        return MacroFileStatus::kTooManySteps;
    }
    return MacroFileStatus::kRead;
}
