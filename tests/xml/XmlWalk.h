// Walking a document through its public navigation, for comparing trees.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "XmlDocument.h"

namespace xmltest {

// Runs a script of space-separated steps and returns what each gave:
//   f:NAME FindElement(NAME)   f FindElement()   e EnterElement   l LeaveElement  -> 1 or 0
//   a:NAME GetAttribute(NAME)                                                      -> [value]
inline std::wstring Walk(XmlDocument& doc, const std::wstring& script) {
    std::wistringstream in(script);
    std::wstring step, out;
    while (in >> step) {
        if (!out.empty()) out += L' ';
        const std::wstring arg = step.size() > 2 ? step.substr(2) : L"";
        switch (step[0]) {
        case L'f': out += (step.size() > 2 ? doc.FindElement(arg.c_str()) : doc.FindElement()) ? L"1" : L"0"; break;
        case L'e': out += doc.EnterElement() ? L"1" : L"0"; break;
        case L'l': out += doc.LeaveElement() ? L"1" : L"0"; break;
        case L'a': out += L"[" + doc.GetAttribute(arg.c_str()) + L"]"; break;
        default: out += L"?"; break;
        }
    }
    return out;
}

// The whole tree from the top level: each element as {value of `id`, children}.
inline std::wstring DumpLevel(XmlDocument& doc, int depth) {
    std::wstring out;
    while (doc.FindElement()) {
        out += L"{" + doc.GetAttribute(L"id");
        if (depth < 200) {
            doc.EnterElement();
            out += DumpLevel(doc, depth + 1);
            doc.LeaveElement();
        }
        out += L"}";
    }
    return out;
}

inline std::wstring Dump(const std::wstring& text) {
    XmlDocument doc(text.c_str());
    return DumpLevel(doc, 0);
}

}  // namespace xmltest
