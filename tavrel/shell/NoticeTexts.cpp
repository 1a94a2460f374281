/*
 * Collects notices and merges them into one title and message: a lone notice keeps its own title,
 * several appear under the caller's.
 */
#include "NoticeTexts.h"

#include <algorithm>

void NoticeTexts::Add(const CString& title, const CString& message) {
    // A repeated title replaces its older text and moves last: A, B, A leaves B, A.
    const auto sameMatter = std::find_if(m_texts.begin(), m_texts.end(), [&](const Text& text) { return text.title == title; });
    if (sameMatter != m_texts.end()) m_texts.erase(sameMatter);
    m_texts.push_back({title, message});
}

CString NoticeTexts::Title(const CString& sharedTitle) const {
    if (m_texts.size() == 1) return m_texts.front().title;
    return sharedTitle;
}

CString NoticeTexts::Message() const {
    if (m_texts.size() == 1) return m_texts.front().message;
    CString joined;
    for (const Text& text : m_texts) {
        if (!joined.IsEmpty()) joined += L"\n\n";
        joined += text.title + L"\n" + text.message;
    }
    return joined;
}
