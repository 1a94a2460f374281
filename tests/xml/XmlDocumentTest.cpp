// Parsing, recovery, navigation, attributes and in-place editing of XmlDocument.
#include <gtest/gtest.h>

#include <string>

#include "XmlDocument.h"
#include "XmlTestSupport.h"
#include "XmlWalk.h"

using xmltest::Dump;
using xmltest::ReportHas;
using xmltest::Walk;

namespace {

const wchar_t kDeclaration[] = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

struct WalkCase {
    const wchar_t* document;
    const wchar_t* script;
    const wchar_t* expected;
};

TEST(XmlNavigation, ScriptsOverDocuments) {
    const WalkCase cases[] = {
        // Searches look only after the current element; a failed search stays put.
        {L"<r><a id='1'/><b/><a id='2'/></r>", L"f:r e f:a a:id f:a a:id f:a a:id", L"1 1 1 [1] 1 [2] 0 [2]"},
        // No name: the next sibling of any name.
        {L"<r><a id='1'/><b id='2'/></r>", L"f:r e f a:id f a:id f", L"1 1 1 [1] 1 [2] 0"},
        // Names match exactly; a name starting with '/' finds nothing.
        {L"<r/>", L"f:R f:/r f:r", L"0 0 1"},
        {L"<rr/>", L"f:r", L"0"},
        // After EnterElement there is no current element until a search.
        {L"<r id='0'><c id='1'/></r>", L"f:r e a:id f:c a:id", L"1 1 [] 1 [1]"},
        // LeaveElement remembers the child; EnterElement goes on after it.
        {L"<r><a id='a'/><b id='b'><c id='c'/></b><d id='d'/></r>",
         L"f:r e f:b e f:c l a:id f:d a:id l e f a:id", L"1 1 1 1 1 1 [b] 1 [d] 1 1 0 [d]"},
        // Enter into an element without children, leave again; leaving the top fails.
        {L"<r><a/></r>", L"f:r e f:a e f l l l", L"1 1 1 1 0 1 1 0"},
        // Text, comments, CDATA, instructions and the document type get no records.
        {L"<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [\r\n<!ENTITY e \"a>b\">\r\n<!-- c > -->\r\n<?pi x?>\r\n]>\r\n"
         L"<!-- top --><r>text<![CDATA[<x id='no'></r>]]><?p <y/>?><c id='c'/></r>",
         L"f:r e f a:id f", L"1 1 1 [c] 0"},
        // Element names end at whitespace and the other name delimiters.
        {L"<r\r\n id='x'><a\tid='t'/><b/ ></r >", L"f:r a:id e f:a a:id f:b", L"1 [x] 1 1 [t] 1"},
    };
    for (const auto& c : cases) {
        XmlDocument doc(c.document);
        EXPECT_EQ(Walk(doc, c.script), c.expected) << c.document;
    }
}

TEST(XmlNavigation, WellFormedDocumentsAreReported) {
    XmlDocument doc;
    EXPECT_TRUE(doc.SetDocument(L"<r><a/></r>"));
    EXPECT_EQ(doc.GetResult(), L"");
    EXPECT_FALSE(doc.SetDocument(L""));
    EXPECT_EQ(doc.GetResult(), L"");
    EXPECT_FALSE(doc.SetDocument(nullptr));
    EXPECT_FALSE(doc.FindElement());
}

TEST(XmlAttributes, ValuesAreUnescapedAndUnquoted) {
    XmlDocument doc(
        L"<r amp=\"a&amp;b\" single='one two' bare=word dec=\"&#65;&#x41;&#X41;\" ent=\"&eacute;&Eacute;&nbsp;&euro;\" "
        L"unknown=\"&bogus;\" named=\"&apos;&quot;&lt;&gt;\" astral=\"&#128512;&#x1F600;\" zero=\"&#0;\" "
        L"toolong=\"&abcdefghij;\" nine=\"&#00000065;\" nosemi=\"&amp x\" huge=\"&#x110000;\" caps=\"&EURO;\" "
        L"flag spaced = \r\n 'v' eq=\"a=b\" empty=\"\" wide=\"&#x4E2D;\" ></r>");
    ASSERT_TRUE(doc.FindElement(L"r"));
    struct Case {
        const wchar_t* name;
        std::wstring value;
    };
    const Case cases[] = {
        {L"amp", L"a&b"},
        {L"single", L"one two"},
        {L"bare", L"word"},
        {L"dec", L"AAA"},
        {L"ent", L"\u00E9\u00C9\u00A0\u20AC"},
        {L"unknown", L"&bogus;"},
        {L"named", L"'\"<>"},
        {L"astral", L"\U0001F600\U0001F600"},
        {L"zero", L"&#0;"},
        {L"toolong", L"&abcdefghij;"},
        {L"nine", L"A"},
        {L"nosemi", L"&amp x"},
        {L"huge", L"&#x110000;"},
        {L"caps", L"&EURO;"},
        {L"flag", L"flag"},
        {L"spaced", L"v"},
        {L"eq", L"a=b"},
        {L"empty", L""},
        {L"wide", L"\u4E2D"},
        {L"missing", L""},
        {L"AMP", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(doc.GetAttribute(c.name), c.value) << c.name;
}

TEST(XmlAttributes, SetAttributeReplacesOrAppends) {
    struct Case {
        const wchar_t* document;
        const wchar_t* name;
        const wchar_t* value;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"<r/>", L"a", L"1", L"<r a=\"1\"/>"},
        {L"<r />", L"a", L"1", L"<r a=\"1\" />"},
        {L"<r></r>", L"a", L"1", L"<r a=\"1\"></r>"},
        {L"<r x=\"1\"  ></r>", L"y", L"2", L"<r x=\"1\" y=\"2\"  ></r>"},
        {L"<r a='x' b=y c/>", L"a", L"1", L"<r a=\"1\" b=y c/>"},
        {L"<r a='x' b=y c/>", L"b", L"2", L"<r a='x' b=\"2\" c/>"},
        {L"<r a='x' b=y c/>", L"c", L"3", L"<r a='x' b=y c=\"3\"/>"},
        {L"<r a = 'x'/>", L"a", L"", L"<r a = \"\"/>"},
        {L"<r/>", L"q", L"say \"<hi>\" & 'bye'", L"<r q=\"say &quot;&lt;hi&gt;&quot; &amp; &apos;bye&apos;\"/>"},
    };
    for (const auto& c : cases) {
        XmlDocument doc(c.document);
        ASSERT_TRUE(doc.FindElement(L"r")) << c.document;
        EXPECT_TRUE(doc.SetAttribute(doc.GetCurrentPosition(), c.name, c.value)) << c.document;
        EXPECT_EQ(doc.GetDocument(), c.expected);
        EXPECT_EQ(doc.GetAttribute(c.name), c.value) << c.document;
    }
}

TEST(XmlAttributes, SetAttributeIsRefusedWithoutAnElement) {
    XmlDocument doc(L"<r/>");
    EXPECT_FALSE(doc.SetAttribute(1, L"a", L"1"));  // no current element yet
    ASSERT_TRUE(doc.FindElement(L"r"));
    EXPECT_FALSE(doc.SetAttribute(0, L"a", L"1"));
    EXPECT_FALSE(doc.SetAttribute(77, L"a", L"1"));  // not a record in use
    EXPECT_FALSE(doc.SetAttribute(doc.GetCurrentPosition(), L"", L"1"));
    EXPECT_EQ(doc.GetDocument(), L"<r/>");
}

// The way the program writes its macro and profile files.
TEST(XmlEditing, WriterBuildsOneElementPerLine) {
    XmlDocument doc;
    EXPECT_FALSE(doc.SetDocument(kDeclaration));
    EXPECT_TRUE(ReportHas(doc, L"<no_root_element/>"));
    ASSERT_TRUE(doc.AddElement(L"macro"));
    EXPECT_EQ(doc.GetDocument(), std::wstring(kDeclaration) + L"<macro/>\r\n");
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AddElement(L"macroinfo"));
    const auto info = doc.GetCurrentPosition();
    for (auto [name, value] : {std::pair{L"name", L"m&1"}, {L"times", L"1"}, {L"type", L"0"}, {L"delaytime", L"10"}})
        ASSERT_TRUE(doc.SetAttribute(doc.GetCurrentPosition(), name, value));
    ASSERT_TRUE(doc.AddElement(L"macroitems"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AddElement(L"item"));
    const auto first = doc.GetCurrentPosition();
    ASSERT_TRUE(doc.SetAttribute(first, L"key", L"4"));
    ASSERT_TRUE(doc.AddElement(L"item"));
    ASSERT_TRUE(doc.SetAttribute(doc.GetCurrentPosition(), L"key", L"5"));
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_FALSE(doc.LeaveElement());
    EXPECT_EQ(doc.GetDocument(), std::wstring(kDeclaration) +
                                     L"<macro>\r\n"
                                     L"<macroinfo name=\"m&amp;1\" times=\"1\" type=\"0\" delaytime=\"10\"/>\r\n"
                                     L"<macroitems>\r\n<item key=\"4\"/>\r\n<item key=\"5\"/>\r\n</macroitems>\r\n"
                                     L"</macro>\r\n");

    // Later edits rely on the index the earlier ones corrected.
    ASSERT_TRUE(doc.SetAttribute(info, L"name", L"longer name"));
    ASSERT_TRUE(doc.SetAttribute(first, L"key", L"44"));
    // At the top again: entering goes on from the remembered child.
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.GetAttribute(L"name"), L"");
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_FALSE(doc.FindElement(L"macroinfo"));
    ASSERT_TRUE(doc.FindElement(L"item"));
    EXPECT_EQ(doc.GetAttribute(L"key"), L"44");
    ASSERT_TRUE(doc.FindElement(L"item"));
    ASSERT_TRUE(doc.AddElement(L"item"));
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.AddElement(L"tail"));
    const std::wstring expected = std::wstring(kDeclaration) +
                                  L"<macro>\r\n"
                                  L"<macroinfo name=\"longer name\" times=\"1\" type=\"0\" delaytime=\"10\"/>\r\n"
                                  L"<macroitems>\r\n<item key=\"44\"/>\r\n<item key=\"5\"/>\r\n<item/>\r\n</macroitems>\r\n"
                                  L"<tail/>\r\n"
                                  L"</macro>\r\n";
    EXPECT_EQ(doc.GetDocument(), expected);
    XmlDocument again(expected.c_str());
    EXPECT_EQ(again.GetResult(), L"");
}

TEST(XmlEditing, AddElementPlacesByParentKind) {
    struct Case {
        const wchar_t* document;
        const wchar_t* script;  // navigation before AddElement("n")
        const wchar_t* expected;
    };
    const Case cases[] = {
        // Empty-element parent gets an end tag.
        {L"<profile/>", L"f:profile e", L"<profile>\r\n<n/>\r\n</profile>"},
        {L"<p a=\"1\" />", L"f:p e", L"<p a=\"1\" >\r\n<n/>\r\n</p>"},
        // Start and end tag with nothing between.
        {L"<p></p>", L"f:p e", L"<p>\r\n<n/>\r\n</p>"},
        // After the current element, past the whitespace before the next tag.
        {L"<r>\r\n<a/>\r\n<c/>\r\n</r>", L"f:r e f:a", L"<r>\r\n<a/>\r\n<n/>\r\n<c/>\r\n</r>"},
        // No current element: after the last child, before the end tag.
        {L"<r>\r\n<a/>\r\n</r>", L"f:r e", L"<r>\r\n<a/>\r\n<n/>\r\n</r>"},
        {L"<r>text</r>", L"f:r e", L"<r>text<n/>\r\n</r>"},
        // Whitespace followed by text is not passed.
        {L"<r><a/>  x</r>", L"f:r e f:a", L"<r><a/><n/>\r\n  x</r>"},
        // Top level: at the end of the document.
        {L"<r/>\r\n", L"", L"<r/>\r\n<n/>\r\n"},
        // An element that never got its end tag gets one.
        {L"<r><a id='a'><b/></r>", L"f:r e f:a e", L"<r><a id='a'>\r\n<n/>\r\n</a><b/></r>"},
    };
    for (const auto& c : cases) {
        XmlDocument doc(c.document);
        Walk(doc, c.script);
        ASSERT_TRUE(doc.AddElement(L"n")) << c.document;
        EXPECT_EQ(doc.GetDocument(), c.expected);
        // The index after the edit agrees with a fresh parse of the text.
        EXPECT_TRUE(doc.SetAttribute(doc.GetCurrentPosition(), L"id", L"new"));
        EXPECT_NE(Dump(doc.GetDocument()).find(L"{new}"), std::wstring::npos) << c.document;
    }
}

TEST(XmlEditing, OptionTwoAddsWithoutLineBreaks) {
    XmlDocument doc(L"<x/>");
    ASSERT_TRUE(doc.AddElement(L"y", XmlDocument::kNoLineBreaks));
    ASSERT_TRUE(doc.AddElement(L"z", XmlDocument::kNoLineBreaks));
    EXPECT_EQ(doc.GetDocument(), L"<x/><y/><z/>");
    EXPECT_FALSE(doc.AddElement(L""));
    EXPECT_FALSE(doc.AddElement(nullptr));
    EXPECT_EQ(doc.GetDocument(), L"<x/><y/><z/>");
}

TEST(XmlEditing, PositionsStayValidWhileTheStoreGrows) {
    // More elements than one segment of the store holds.
    std::wstring text = L"<r>";
    for (int i = 0; i < 70000; ++i) text += L"<i/>";
    text += L"</r>";
    XmlDocument doc(text.c_str());
    ASSERT_TRUE(doc.FindElement(L"r"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(L"i"));
    const auto first = doc.GetCurrentPosition();
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.AddElement(L"after"));  // a record in a new segment
    EXPECT_GE(doc.GetCurrentPosition(), 70000u);
    ASSERT_TRUE(doc.SetAttribute(first, L"id", L"first"));
    EXPECT_EQ(doc.GetDocument().substr(0, 20), L"<r><i id=\"first\"/><i");
    EXPECT_EQ(doc.GetDocument().substr(doc.GetDocument().size() - 14), L"</r><after/>\r\n");
}

TEST(XmlRecovery, UnendedStartTagKeepsItsChildrenReachable) {
    XmlDocument doc(L"<r><a id='a'><b id='b'/></r>");
    EXPECT_EQ(doc.GetResult(), L"<unended_start_tag tagname=\"a\" offset=\"3\" offset2=\"25\"/>");
    EXPECT_EQ(Dump(doc.GetDocument()), L"{{a}{b}}");
    EXPECT_EQ(Walk(doc, L"f:r e f:a e f l f:b a:id"), L"1 1 1 1 0 1 1 [b]");
}

TEST(XmlRecovery, ChainsOfUnendedElementsKeepDocumentOrder) {
    const wchar_t* text = L"<r><a id='a'><x id='1'/><b id='b'><y id='2'/><c id='c'><z id='3'/></r><t id='t'/>";
    XmlDocument doc(text);
    EXPECT_FALSE(doc.FindElement(L"zz"));
    EXPECT_EQ(Dump(text), L"{{a}{1}{b}{2}{c}{3}}{t}");
    // Reported innermost first.
    const std::wstring& report = doc.GetResult();
    EXPECT_LT(report.find(L"tagname=\"c\""), report.find(L"tagname=\"b\""));
    EXPECT_LT(report.find(L"tagname=\"b\""), report.find(L"tagname=\"a\""));
    EXPECT_TRUE(ReportHas(doc, L"<root_has_sibling/>"));
}

TEST(XmlRecovery, ParseEventsAreReported) {
    struct Case {
        const wchar_t* document;
        const wchar_t* entry;
    };
    const Case cases[] = {
        {L"<r></x></r>", L"<lone_end_tag tagname=\"x\" offset=\"3\"/>"},
        {L"<a/><b/>", L"<root_has_sibling/>"},
        {L"just text", L"<no_root_element/>"},
        {L"<r><1/></r>", L"<first_tag_syntax offset=\"3\"/>"},
        {L"<r>< a/></r>", L"<first_tag_syntax offset=\"3\"/>"},
        {L"<r><!x></r>", L"<exclamation_tag_syntax offset=\"3\"/>"},
        {L"<r><!-x></r>", L"<comment_tag_syntax offset=\"3\"/>"},
        {L"<r><![x></r>", L"<cdata_section_syntax offset=\"3\"/>"},
        {L"<!DOCTYPE r [<!x>]><r/>", L"<doctype_tag_syntax offset=\"0\"/>"},
        {L"<r><a", L"<unterminated_tag_syntax type=\"start_tag\" offset=\"3\"/>"},
        {L"<r><a x='>", L"<unterminated_tag_syntax type=\"start_tag\" offset=\"3\"/>"},
        {L"<r></r", L"<unterminated_tag_syntax type=\"end_tag\" offset=\"3\"/>"},
        {L"<r><!-- x", L"<unterminated_tag_syntax type=\"comment\" offset=\"3\"/>"},
        {L"<r><![CDATA[ x", L"<unterminated_tag_syntax type=\"cdata_section\" offset=\"3\"/>"},
        {L"<?xml ", L"<unterminated_tag_syntax type=\"processing_instruction\" offset=\"0\"/>"},
        {L"<!DOCTYPE r [<!ENTITY e \"]>", L"<unterminated_tag_syntax type=\"document_type\" offset=\"0\"/>"},
        {L"<r><1", L"<first_tag_syntax offset=\"3\"/><unterminated_tag_syntax type=\"tag\" offset=\"3\"/>"},
        {L"<", L"<unterminated_tag_syntax type=\"tag\" offset=\"0\"/>"},
        {L"<r>&<", L"<unterminated_tag_syntax type=\"tag\" offset=\"4\"/>"},
        {L"<r><a></r>", L"<unended_start_tag tagname=\"a\" offset=\"3\" offset2=\"7\"/>"},
        {L"<r><a>", L"<unended_start_tag tagname=\"a\" offset=\"3\" offset2=\"6\"/>"},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        EXPECT_FALSE(doc.SetDocument(c.document)) << c.document;
        EXPECT_TRUE(ReportHas(doc, c.entry)) << c.document << L" -> " << doc.GetResult();
    }
}

TEST(XmlRecovery, SlashBeforeGreaterThanClosesOnlyAfterNameQuoteOrSpace) {
    // Unquoted value running into the '/': the tag stays open.
    XmlDocument open(L"<r><a x=1/><b/></r>");
    EXPECT_TRUE(ReportHas(open, L"<unended_start_tag tagname=\"a\""));
    EXPECT_EQ(Walk(open, L"f:r e f:a a:x f:b"), L"1 1 1 [1/] 1");
    XmlDocument closed(L"<r><a x=\"1\"/><b/><c /></r>");
    EXPECT_EQ(closed.GetResult(), L"");
}

TEST(XmlRecovery, ReportStopsGrowingPastItsLimit) {
    std::wstring text = L"<r>";
    for (int i = 0; i < 500; ++i) text += L"</x>";
    text += L"</r>";
    XmlDocument doc(text.c_str());
    EXPECT_LT(doc.GetResult().size(), 1100u);
    EXPECT_EQ(doc.GetResult().substr(0, 14), L"<lone_end_tag ");
    EXPECT_EQ(Walk(doc, L"f:r e f"), L"1 1 0");
}

// An end tag longer than the index records is ill-formed, never a wrong tree.
TEST(XmlFaults, EndTagLongerThanTheIndexRecords) {
    const std::wstring fits(1020, L'n');  // "</" + 1020 + ">" = 1023 characters
    XmlDocument ok((L"<r><" + fits + L" id='x'></" + fits + L"><b id='b'/></r>").c_str());
    EXPECT_EQ(ok.GetResult(), L"");
    EXPECT_EQ(Walk(ok, L"f:r e f a:id f a:id"), L"1 1 1 [x] 1 [b]");

    const std::wstring longer(1021, L'n');
    const std::wstring text = L"<r><" + longer + L" id='x'></" + longer + L"><b id='b'/></r>";
    XmlDocument doc;
    EXPECT_FALSE(doc.SetDocument(text.c_str()));
    EXPECT_TRUE(ReportHas(doc, L"<end_tag_too_long offset=\"" + std::to_wstring(12 + longer.size()) + L"\"/>"));
    EXPECT_TRUE(ReportHas(doc, L"<unended_start_tag"));
    // The element ends with its start tag; what followed stays in order.
    EXPECT_EQ(Walk(doc, L"f:r e f a:id f a:id f"), L"1 1 1 [x] 1 [b] 0");

    // Whitespace counts into the end tag's length too.
    XmlDocument spaced((L"<r><a></a" + std::wstring(1100, L' ') + L"></r>").c_str());
    EXPECT_TRUE(ReportHas(spaced, L"<end_tag_too_long"));
}

TEST(XmlFaults, HugeAttributeValues) {
    // Within the start tag's length field: read back whole.
    const std::wstring big(1000000, L'v');
    XmlDocument doc((L"<r a=\"" + big + L"\"><c/></r>").c_str());
    ASSERT_TRUE(doc.FindElement(L"r"));
    EXPECT_EQ(doc.GetAttribute(L"a"), big);
    ASSERT_TRUE(doc.SetAttribute(doc.GetCurrentPosition(), L"b", L"1"));
    EXPECT_EQ(Walk(doc, L"a:b e f:c"), L"[1] 1 1");

    // Beyond it: ill-formed and reported, the rest still indexed.
    const std::wstring huge(5000000, L'v');
    XmlDocument over((L"<r><a x=\"" + huge + L"\"/><b id='b'/></r>").c_str());
    EXPECT_TRUE(ReportHas(over, L"<start_tag_too_long offset=\"3\"/>"));
    EXPECT_EQ(Walk(over, L"f:r e f a:id"), L"1 1 1 [b]");
}

TEST(XmlFaults, DeepAndUnbalancedNestingFinishes) {
    // Every start tag left open, then end tags that match nothing.
    std::wstring text;
    for (int i = 0; i < 100000; ++i) text += L"<a>";
    for (int i = 0; i < 100000; ++i) text += L"</z>";
    XmlDocument doc;
    EXPECT_FALSE(doc.SetDocument(text.c_str()));
    EXPECT_TRUE(ReportHas(doc, L"<lone_end_tag"));
    // All of them end up at the top level, one after the other.
    int count = 0;
    while (doc.FindElement(L"a")) ++count;
    EXPECT_EQ(count, 100000);

    // Open elements closed at once by the end tag of the outermost.
    std::wstring nested = L"<r>";
    for (int i = 0; i < 100000; ++i) nested += L"<a><b/>";
    nested += L"</r>";
    XmlDocument closing(nested.c_str());
    ASSERT_TRUE(closing.FindElement(L"r"));
    ASSERT_TRUE(closing.EnterElement());
    count = 0;
    while (closing.FindElement()) ++count;
    EXPECT_EQ(count, 200000);
}

}  // namespace
