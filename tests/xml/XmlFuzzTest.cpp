// Bounded randomized tests: mutated documents and files never crash or hang the parser,
// and random edit sequences on sound documents keep them sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../support/BenchmarkFigure.h"
#include "XmlDocument.h"
#include "XmlTestSupport.h"
#include "XmlWalk.h"

namespace {

// Built on the first call and kept for the whole run, so callers may hold references into it.
// Entry 0 has to stay pure ASCII, because MutatedFilesLoad narrows it to bytes one character at a
// time.
const std::vector<std::wstring>& Corpus() {
    static const std::vector<std::wstring> corpus = {
        L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macroinfo name=\"m&amp;1\" times=\"1\" "
        L"type=\"0\" delaytime=\"10\"/>\r\n<macroitems>\r\n<item key=\"4\" delay_time=\"30\"/>\r\n<item key=\"5\"/>\r\n"
        L"</macroitems>\r\n</macro>\r\n",
        L"<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [\r\n<!ENTITY e \"a>b\">\r\n<!ATTLIST r a CDATA '>'>\r\n<!-- c -->\r\n"
        L"<?pi x?>\r\n]>\r\n<!-- top --><r a='1'>text &lt; <![CDATA[<x></r>]]><?p <y/>?><c id=\"c\"/><d>\r\n<e f=g/>"
        L"</d></r>",
        L"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><title>t</title></head>"
        L"<body><p>one<br><p>two</body></html>",
        L"<config><language.info default=\"1033\"><language id=\"1033\" name=\"English\"/>"
        L"<language id=\"2052\" name=\"&#20013;&#25991;\"/></language.info><software name=\"Tavrel\" version='1.0'>"
        L"<website url=\"http://x/?a=1&amp;b=2\"/></software></config>",
        L"<layout width=\"1200\" height=\"400\" bk=\"#333\">\r\n\t<key code=\"41\" row_col=\"0-0\" label=\"Esc\" "
        L"rect=\"10,10,60,60\"/>\r\n\t<key code=\"58\" label=\"&quot;F1&quot;\" rect = '70,10,120,60' />\r\n</layout>",
        L"<a><b><c><d/></b></c><e>&eacute;&#x41;&bogus;</e></a>",
    };
    return corpus;
}

class Mutator {
public:
    // A fixed seed makes the whole sequence of choices repeatable, so the iteration number printed
    // by a failed assertion identifies the same input on the next run. Adding or removing a Pick
    // call shifts all later choices.
    explicit Mutator(unsigned seed) : m_rng(seed) {}
    // Gives 0 to n - 1; an n of zero yields 0 instead of dividing by zero.
    size_t Pick(size_t n) { return n ? m_rng() % n : 0; }

    std::wstring Mutate(std::wstring text) {
        static const wchar_t kPieces[] = L"<>/!?-[]=\"'&#;:_ \r\nDCEANx1\u00E9\u4E2D";
        const int count = 1 + int(Pick(4));
        for (int i = 0; i < count; ++i) {
            // The position may equal the length, which erase, insert and substr accept as the end
            // of the text. This also covers text already cut to nothing, where Pick(1) gives 0.
            const size_t at = Pick(text.size() + 1);
            switch (Pick(5)) {
            case 0: text.erase(at, 1 + Pick(8)); break;
            case 1:
                // One to three characters go in at the same index, so each lands in front of the
                // one before. begin() is taken afresh each time because an insert may move the
                // buffer.
                for (size_t k = 1 + Pick(3); k > 0; --k) text.insert(text.begin() + at, kPieces[Pick(wcslen(kPieces))]);
                break;
            case 2: {
                const size_t from = Pick(text.size() + 1);
                // substr copies and clamps at the end of the text, so a slice of up to 30
                // characters can double a tag or drop it inside another one.
                const std::wstring piece = text.substr(from, 1 + Pick(30));
                text.insert(at, piece);
                break;
            }
            case 3: text.resize(at); break;
            default:
                // Overwriting is the one mutation that needs an existing character, hence the
                // check against the end.
                if (at < text.size()) text[at] = kPieces[Pick(wcslen(kPieces))];
                break;
            }
        }
        return text;
    }

private:
    std::mt19937 m_rng;
};

// Walks every element (bounded) and reads a few attributes of each.
size_t WalkAll(XmlDocument& doc, int depth = 0) {
    size_t seen = 0;
    while (doc.FindElement()) {
        ++seen;
        for (const wchar_t* name : {L"a", L"name", L"id", L"content", L"x"}) doc.GetAttribute(name);
        if (depth < 100 && doc.EnterElement()) {
            seen += WalkAll(doc, depth + 1);
            doc.LeaveElement();
        }
    }
    return seen;
}

TEST(XmlFuzz, MutatedDocumentsParseNavigateAndEdit) {
    Mutator mutator(20261212);
    for (int iteration = 0; iteration < 4000; ++iteration) {
        const std::wstring text = mutator.Mutate(Corpus()[mutator.Pick(Corpus().size())]);
        XmlDocument doc;
        doc.SetDocument(text.c_str());
        // An element needs at least three characters of text.
        ASSERT_LE(WalkAll(doc), text.size() / 3 + 1) << iteration;

        // Edits on whatever element a random walk reaches.
        XmlDocument edited(text.c_str());
        for (int step = 0; step < 8; ++step) {
            switch (mutator.Pick(3)) {
            case 0: edited.FindElement(); break;
            case 1: edited.EnterElement(); break;
            default: edited.LeaveElement(); break;
            }
        }
        const size_t before = edited.GetDocument().size();
        // A damaged document may refuse the edit, so growth is demanded only when SetAttribute
        // reports success.
        if (edited.SetAttribute(edited.GetCurrentPosition(), L"k", L"<&\"'>")) {
            ASSERT_GT(edited.GetDocument().size(), before) << iteration;
        }
        edited.AddElement(L"n");
        WalkAll(edited);
        // No result is checked here; parsing and walking the edited text only has to finish.
        XmlDocument reparsed(edited.GetDocument().c_str());
        WalkAll(reparsed);
    }
}

// On sound documents, random edits keep the text well-formed and the index in step with it.
TEST(XmlFuzz, EditSequencesKeepSoundDocumentsSound) {
    Mutator mutator(7);
    for (int iteration = 0; iteration < 600; ++iteration) {
        const std::wstring& original = Corpus()[mutator.Pick(Corpus().size())];
        XmlDocument probe(original.c_str());
        if (!probe.GetResult().empty()) continue;  // only documents that parse cleanly
        XmlDocument doc(original.c_str());
        // The count comes from the probe so that doc still stands at its start when the random
        // steps begin.
        const size_t elements = WalkAll(probe);
        size_t added = 0;
        // Follows only the successful enters and leaves, so it stays equal to the nesting level of
        // doc.
        int depth = 0;
        for (int step = 0; step < 30; ++step) {
            switch (mutator.Pick(5)) {
            case 0: doc.FindElement(); break;
            case 1:
                if (doc.EnterElement()) ++depth;
                break;
            case 2:
                if (doc.LeaveElement()) --depth;
                break;
            case 3:
                // A position of zero means there is no current element to edit.
                if (doc.GetCurrentPosition()) {
                    // The step number makes each value differ from the one an earlier step may
                    // have left on the same element, so a stale read fails. The last four
                    // characters force the value through escaping and back.
                    const std::wstring value = L"v" + std::to_wstring(step) + L"&<\"'";
                    ASSERT_TRUE(doc.SetAttribute(doc.GetCurrentPosition(), L"k", value.c_str()));
                    ASSERT_EQ(doc.GetAttribute(L"k"), value);
                }
                break;
            default:
                // At depth 0 a new element would become a second root, which well-formed XML does
                // not allow.
                if (depth > 0) {
                    ASSERT_TRUE(doc.AddElement(L"n"));
                    ++added;
                }
                break;
            }
        }
        // Every edit landed where the index said: the text is still sound and holds
        // exactly the added elements.
        XmlDocument reparsed(doc.GetDocument().c_str());
        ASSERT_EQ(reparsed.GetResult(), L"") << iteration;
        // Attribute edits leave the count alone. The first corpus entry has 5 elements, so 4
        // additions must give 9.
        EXPECT_EQ(WalkAll(reparsed), elements + added) << iteration;
    }
}

TEST(XmlFuzz, MutatedFilesLoad) {
    Mutator mutator(99);
    const std::wstring base = Corpus()[0];
    // The same document in four forms: UTF-8 with a mark, UTF-16LE with and without one, and plain
    // bytes.
    std::vector<std::string> files;
    files.push_back("\xEF\xBB\xBF" + std::string(base.begin(), base.end()));
    files.push_back("\xFF\xFE" + xmltest::Utf16LEBytes(base));
    files.push_back(xmltest::Utf16LEBytes(base));
    files.push_back(std::string(base.begin(), base.end()));
    xmltest::TempFile file;
    for (int iteration = 0; iteration < 400; ++iteration) {
        std::string bytes = files[mutator.Pick(files.size())];
        for (int k = 1 + int(mutator.Pick(6)); k > 0; --k) {
            const size_t at = mutator.Pick(bytes.size() + 1);
            switch (mutator.Pick(3)) {
            // Removing an odd number of bytes from a UTF-16 form shifts the pairing of all bytes
            // after it.
            case 0: bytes.erase(at, 1 + mutator.Pick(5)); break;
            case 1: bytes.insert(bytes.begin() + at, char(mutator.Pick(256))); break;
            default: bytes.resize(at); break;
            }
        }
        file.Write(bytes);
        XmlDocument doc;
        doc.Load(file.path());
        WalkAll(doc);
        // Load must leave a report every time, even when the mutations changed nothing, such as a
        // resize to the current length.
        ASSERT_FALSE(doc.GetResult().empty()) << iteration;
    }
}

// Benchmark, not a test (disabled; tools/bench.sh runs it).
TEST(XmlBenchmark, DISABLED_LoadAndNavigateOneMegabyte) {
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<layout>\r\n";
    int keys = 0;
    while (text.size() < 1000000) {
        text += L"<key code=\"" + std::to_wstring(keys) + L"\" label=\"K&amp;" + std::to_wstring(keys) +
                L"\" rect=\"10,10,60,60\">\r\n<light r=\"1\" g=\"2\" b=\"3\"/>\r\n</key>\r\n";
        ++keys;
    }
    text += L"</layout>\r\n";
    XmlDocument writer(text.c_str());
    xmltest::TempFile file;
    ASSERT_TRUE(writer.Save(file.path()));

    // Building and saving the text stay outside the measured time.
    const auto start = std::chrono::steady_clock::now();
    XmlDocument doc;
    ASSERT_TRUE(doc.Load(file.path()));
    ASSERT_TRUE(doc.FindElement(L"layout"));
    ASSERT_TRUE(doc.EnterElement());
    int found = 0;
    size_t sum = 0;
    while (doc.FindElement(L"key")) {
        // The first key adds 3 for "K&0" and 11 for its rect, then 1 for the light inside it.
        sum += doc.GetAttribute(L"label").size() + doc.GetAttribute(L"rect").size();
        doc.EnterElement();
        if (doc.FindElement(L"light")) sum += doc.GetAttribute(L"b").size();
        // Returns to the key's level; without it the next search for a key would run among the
        // children.
        doc.LeaveElement();
        ++found;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(found, keys);
    EXPECT_GT(sum, 0u);
    ReportFigure("xml_load_and_navigate_1mb", ms, "ms");
}

}  // namespace
