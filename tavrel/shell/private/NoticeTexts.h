// What the device notice shows: every text the program told that the user has not
// closed yet, oldest first. A later text under the same title tells the current state
// of the same matter ("not written" names every table still due) and takes the earlier
// one's place, as the newest.
#pragma once

#include <vector>

#include "CString.h"

class NoticeTexts {
public:
    void Add(const CString& title, const CString& message);
    bool Empty() const { return m_texts.empty(); }
    // The box's title: the one text's title, or `sharedTitle` above several texts.
    CString Title(const CString& sharedTitle) const;
    // The box's message: the one text, or every text under its own title, oldest first,
    // an empty line between them.
    CString Message() const;

private:
    struct Text {
        CString title;
        CString message;
    };
    std::vector<Text> m_texts;
};
