// Loading and saving XmlDocument files: byte order marks, declared encodings, the UTF-8
// test, conversion loss and file errors.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "XmlDocument.h"
#include "XmlTestSupport.h"

using namespace std::string_literals;
using xmltest::ReportHas;
using xmltest::TempFile;

namespace {

// Works on UTF-16 units, so a surrogate pair comes out as two swapped units: U+4E2D gives 4E 2D,
// U+1F600 gives D8 3D DE 00. It writes no byte order mark; a caller that wants one puts FE FF in
// front.
std::string Utf16BE(const std::wstring& text) {
    std::string bytes;
    for (wchar_t c : text) {
        bytes += char(c >> 8);
        bytes += char(c & 0xFF);
    }
    return bytes;
}

// Writes one four-byte unit for each code point, so surrogate pairs must be joined first. The unit
// after a high surrogate is taken as its low half without a check, so callers pass paired text. No
// mark is written.
std::string Utf32LE(const std::wstring& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        // U+1F600 is D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i inside the sum
        // also consumes the low half, which would otherwise be written again as a unit of its own.
        // A high surrogate that ends the text goes out as it is.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        // Lowest byte first: 0x1F600 becomes 00 F6 01 00.
        for (int k = 0; k < 4; ++k) bytes += char((cp >> (8 * k)) & 0xFF);
    }
    return bytes;
}

std::string Utf8(const std::wstring& text) {
    // The first call only measures. The length is passed explicitly, so no terminating zero is
    // counted or written, and an empty text gives an empty string.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// A document whose attribute v carries the given value, in the given declaration.
std::wstring Doc(const std::wstring& encoding, const std::wstring& value) {
    // An empty encoding leaves out the declaration together with its line break. The value is
    // inserted unescaped, so it must hold no double quote, '<' or '&'.
    std::wstring decl = encoding.empty() ? L"" : L"<?xml version=\"1.0\" encoding=\"" + encoding + L"\"?>\r\n";
    return decl + L"<r v=\"" + value + L"\">\r\n<c/>\r\n</r>\r\n";
}

// The bytes serve twice, as the file to load and as the exact result expected from saving it
// again.
struct RoundTrip {
    const char* label;
    std::string bytes;
    std::wstring value;     // what attribute v reads as
    // Nonzero only for the files that begin with a byte order mark; an encoding known from the
    // declaration or from the bytes leaves it at 0.
    unsigned flags;         // format flags after Load
    const wchar_t* entries; // report fragment of Load
};

// Files load to the right text and save back byte for byte.
TEST(XmlFile, LoadAndSaveUnchangedKeepsEveryByte) {
    // Takes in UTF-8 sequences of one, two, three and four bytes, and a surrogate pair in UTF-16,
    // so a conversion that handles only some lengths shows up.
    const std::wstring mixed = L"caf\u00E9 \u4E2D \U0001F600";
    const RoundTrip cases[] = {
        {"utf-8 declared", Utf8(Doc(L"UTF-8", mixed)), mixed, 0, L"<converted_to encoding=\"UTF-16\""},
        {"utf-8 with mark", "\xEF\xBB\xBF" + Utf8(Doc(L"UTF-8", mixed)), mixed, XmlDocument::kFormatUtf8, L"<bom/>"},
        {"utf-16le with mark", "\xFF\xFE" + xmltest::Utf16LEBytes(Doc(L"UTF-16", mixed)), mixed,
         XmlDocument::kFormatUtf16LE, L"<bom/><read encoding=\"UTF-16LE\""},
        {"utf-16be with mark", "\xFE\xFF" + Utf16BE(Doc(L"UTF-16", mixed)), mixed, XmlDocument::kFormatUtf16BE,
         L"<endian_swap/>"},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<r v=\"caf\xE9 \x80\"/>\r\n",
         L"caf\u00E9 \u20AC", 0, L"<read encoding=\"windows-1252\""},
        {"iso-8859-5", "<?xml version=\"1.0\" encoding=\"ISO-8859-5\"?><r v=\"\xB0\xB1\"/>", L"\u0410\u0411", 0,
         L"<read encoding=\"ISO-8859-5\""},
        {"shift_jis", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r v=\"\x93\xFA\x96\x7B\"/>", L"\u65E5\u672C", 0,
         L"<read encoding=\"Shift_JIS\""},
        {"utf-32", Utf32LE(Doc(L"UTF-32", mixed)), mixed, 0, L"<read encoding=\"UTF-32\""},
        {"utf-16 without mark", xmltest::Utf16LEBytes(Doc(L"UTF-16", mixed)), mixed, 0,
         L"<read encoding=\"UTF-16LE\""},
        {"no declaration", Utf8(Doc(L"", mixed)), mixed, 0, L"<read encoding=\"UTF-8\""},
        {"declaration in capitals", Utf8(L"<?xml version='1.0' ENCODING='Utf-8'?><r v='" + mixed + L"'/>"), mixed, 0,
         L"<read encoding=\"Utf-8\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFile in, out;
        in.Write(c.bytes);
        XmlDocument doc;
        EXPECT_TRUE(doc.Load(in.path())) << doc.GetResult();
        // Has to come before Save, which replaces the report of Load with its own.
        EXPECT_TRUE(ReportHas(doc, c.entries)) << doc.GetResult();
        EXPECT_EQ(doc.GetFormatFlags(), c.flags);
        ASSERT_TRUE(doc.FindElement(L"r"));
        EXPECT_EQ(doc.GetAttribute(L"v"), c.value);
        EXPECT_TRUE(doc.Save(out.path())) << doc.GetResult();
        EXPECT_FALSE(ReportHas(doc, L"conversion_loss"));
        // Compares the mark, declaration, line breaks and quote style too: nothing may be
        // normalised on the way through.
        EXPECT_EQ(out.Read(), c.bytes);
    }
}

// An edit changes only the bytes it should, in the file's own encoding.
TEST(XmlFile, EditsChangeOnlyTheirBytes) {
    // Split at the place where the new element goes. The E9 byte is a single-byte e-acute; it
    // would become two bytes if the file were saved as UTF-8.
    const std::string head = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<r v=\"caf\xE9\">\r\n<c/>";
    const std::string tail = "\r\n</r>\r\n";
    TempFile in, out;
    in.Write(head + tail);
    XmlDocument doc;
    ASSERT_TRUE(doc.Load(in.path()));
    ASSERT_TRUE(doc.FindElement(L"r"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(L"c"));
    ASSERT_TRUE(doc.SetAttribute(doc.GetCurrentPosition(), L"n", L"\u00FC"));
    // The new element goes after the current one, past the line break that follows it, and brings
    // its own line break. That is why the expected text has <d/> on a line of its own with the old
    // tail intact.
    ASSERT_TRUE(doc.AddElement(L"d"));
    ASSERT_TRUE(doc.Save(out.path()));
    EXPECT_EQ(out.Read(), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<r v=\"caf\xE9\">\r\n<c n=\"\xFC\"/>"
                          "\r\n<d/>\r\n</r>\r\n");

    // The same in UTF-16 big-endian with its mark.
    TempFile in16, out16;
    in16.Write("\xFE\xFF" + Utf16BE(L"<r>\r\n<c/>\r\n</r>"));
    // The same object is loaded again: text, format and navigation all start afresh, so the search
    // begins at the top. This file has no declaration, so its mark alone tells Save to write
    // big-endian UTF-16.
    ASSERT_TRUE(doc.Load(in16.path()));
    ASSERT_TRUE(doc.FindElement(L"r"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(L"c"));
    ASSERT_TRUE(doc.SetAttribute(doc.GetCurrentPosition(), L"n", L"\u4E2D"));
    ASSERT_TRUE(doc.Save(out16.path()));
    EXPECT_EQ(out16.Read(), "\xFE\xFF" + Utf16BE(L"<r>\r\n<c n=\"\u4E2D\"/>\r\n</r>"));
}

TEST(XmlFile, ReportEntriesOfLoadAndSave) {
    TempFile in, out;
    const std::wstring text = Doc(L"UTF-8", L"\u00E9");
    // The e-acute is the only character outside ASCII: one UTF-16 unit but two UTF-8 bytes, hence
    // one more byte than units.
    const std::wstring units = std::to_wstring(text.size()), bytes = std::to_wstring(text.size() + 1);
    in.Write(Utf8(text));
    XmlDocument doc;
    ASSERT_TRUE(doc.Load(in.path()));
    // Compared whole, not by fragment, so an extra entry or a changed order fails as well. Loading
    // reads first and converts second; saving reports the same two steps the other way round.
    EXPECT_EQ(doc.GetResult(), L"<read encoding=\"UTF-8\" length=\"" + bytes +
                                   L"\"/><converted_to encoding=\"UTF-16\" length=\"" + units + L"\"/>");
    ASSERT_TRUE(doc.Save(out.path()));
    EXPECT_EQ(doc.GetResult(), L"<converted_from encoding=\"UTF-16\" length=\"" + units +
                                   L"\"/><write encoding=\"UTF-8\" length=\"" + bytes + L"\"/>");

    in.Write("\xFE\xFF" + Utf16BE(L"<r/>"));
    ASSERT_TRUE(doc.Load(in.path()));
    // The length counts 16-bit units without the mark: <r/> is 4, though the file has 10 bytes.
    // The text is UTF-16 already, so a byte swap takes the place of a conversion entry.
    EXPECT_EQ(doc.GetResult(), L"<bom/><read encoding=\"UTF-16BE\" length=\"4\"/><endian_swap/>");
    ASSERT_TRUE(doc.Save(out.path()));
    EXPECT_EQ(doc.GetResult(), L"<bom/><endian_swap/><write encoding=\"UTF-16BE\" length=\"4\"/>");
}

TEST(XmlFile, EncodingFoundByTheUtf8Test) {
    TempFile file;
    // Not starting with '<' and no declaration: valid UTF-8 is taken as UTF-8.
    file.Write("\r\n<r v=\"caf\xC3\xA9\"/>");
    XmlDocument doc;
    ASSERT_TRUE(doc.Load(file.path()));
    // 16 bytes: 2 for the line break, 6 up to the opening quote, 5 for the value and 3 for the
    // end.
    EXPECT_TRUE(ReportHas(doc, L"<read encoding=\"UTF-8\" length=\"16\"/><utf8_detection/>")) << doc.GetResult();
    ASSERT_TRUE(doc.FindElement(L"r"));
    EXPECT_EQ(doc.GetAttribute(L"v"), L"caf\u00E9");

    // A byte 0xE9 followed by ASCII: the system's ANSI code page.
    file.Write("\r\n<r v=\"caf\xE9!\"/>");
    ASSERT_TRUE(doc.Load(file.path()));
    // E9 announces a three-byte UTF-8 sequence, but '!' cannot continue one, so the test fails.
    // The report then names the encoding with an empty string.
    EXPECT_TRUE(ReportHas(doc, L"<read encoding=\"\" length=\"16\"/><utf8_detection/>")) << doc.GetResult();
    wchar_t expected[8] = {};
    // The expected text is made with the machine's own code page, so the test does not depend on
    // the system's language. Five bytes are converted without a terminator; the zeroed buffer
    // supplies it.
    MultiByteToWideChar(CP_ACP, 0, "caf\xE9!", 5, expected, 8);
    ASSERT_TRUE(doc.FindElement(L"r"));
    EXPECT_EQ(doc.GetAttribute(L"v"), expected);

    // Starting with '<': UTF-8 without the test.
    file.Write("<r v=\"\xC3\xA9\"/>");
    ASSERT_TRUE(doc.Load(file.path()));
    EXPECT_FALSE(ReportHas(doc, L"utf8_detection"));
}

TEST(XmlFile, ZeroBytesAreDropped) {
    TempFile file;
    // The s suffix keeps the whole literal; a plain char pointer would end at the first zero byte.
    file.Write("<r\0 v='1'\0/\0>"s);
    XmlDocument doc;
    ASSERT_TRUE(doc.Load(file.path()));
    EXPECT_TRUE(ReportHas(doc, L"<nulls_removed count=\"3\"/>"));
    EXPECT_EQ(doc.GetDocument(), L"<r v='1'/>");
}

TEST(XmlFile, DeclaredEncodings) {
    struct Case {
        const wchar_t* text;
        const wchar_t* encoding;
    };
    // Keywords match in either case, while the name comes back as spelled. An XML declaration
    // counts only at the start, after whitespace at most. In HTML the charset must stand in a meta
    // element with http-equiv inside the head, and a malformed tag before it ends the search.
    const Case cases[] = {
        {L"<?xml version=\"1.0\" ENCODING='Utf-8'?><r/>", L"Utf-8"},
        {L"<?XML encoding=\"koi8-r\" ?><r/>", L"koi8-r"},
        {L"\r\n<?xml encoding=\"a\"?>", L"a"},
        {L"<?xml version=\"1.0\"?><r encoding=\"x\"/>", L""},
        {L"<!-- c --><?xml encoding=\"a\"?><r/>", L""},
        {L"<r encoding=\"x\"/>", L""},
        {L"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head></html>",
         L"windows-1251"},
        {L"<!DOCTYPE html><HTML><HEAD><title>t</title><META HTTP-EQUIV='content-type' CONTENT='text/html;CharSet = koi8-r'/>",
         L"koi8-r"},
        {L"<html><head><meta name=\"x\" content=\"charset=a\"></head></html>", L""},
        {L"<html><head></head><body><meta http-equiv=\"Content-Type\" content=\"text/html; charset=x\"></body></html>", L""},
        {L"<html><1><head><meta http-equiv=\"Content-Type\" content=\"charset=x\"></head></html>", L""},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(XmlDocument::DeclaredEncoding(c.text), c.encoding) << c.text;
}

TEST(XmlFile, UnopenablePathsReportTheSystemError) {
    XmlDocument doc(L"<r/>");
    // Makes an element current first, so the checks below show that a failed Load drops the old
    // text and position instead of keeping them.
    ASSERT_TRUE(doc.FindElement(L"r"));
    EXPECT_FALSE(doc.Load(L"Z:\\no\\such\\folder\\tavrel-missing.xml"));
    EXPECT_EQ(doc.GetDocument(), L"");
    EXPECT_FALSE(doc.FindElement());
    EXPECT_EQ(doc.GetAttribute(L"x"), L"");
    const std::wstring& report = doc.GetResult();
    EXPECT_EQ(report.substr(0, 17), L"<file_error msg=\"") << report;
    // Windows reports 3 for a path not found and 2 for a file not found; which one comes depends
    // on the machine's drives.
    EXPECT_TRUE(report.find(L"n=\"3\"/>") != std::wstring::npos || report.find(L"n=\"2\"/>") != std::wstring::npos)
        << report;
    // The entry without any message text is about 26 characters long, so an empty message fails
    // here.
    EXPECT_GT(report.size(), 32u) << "the system's message text";

    XmlDocument out(L"<r/>");
    EXPECT_FALSE(out.Save(L"Z:\\no\\such\\folder\\tavrel-out.xml"));
    EXPECT_TRUE(ReportHas(out, L"<file_error msg=\""));
    EXPECT_FALSE(out.Load(nullptr));
    EXPECT_FALSE(out.Save(nullptr));
}

TEST(XmlFile, EmptyTextsAndEmptyFiles) {
    TempFile file;
    XmlDocument doc;
    EXPECT_TRUE(doc.Save(file.path()));
    EXPECT_EQ(doc.GetResult(), L"<write encoding=\"\" length=\"0\"/>");
    EXPECT_EQ(file.Read(), "");

    // The file was read, yet Load returns false because an empty text is no document. Only the
    // report tells this from a file error.
    EXPECT_FALSE(doc.Load(file.path()));
    EXPECT_EQ(doc.GetResult(), L"<read encoding=\"\" length=\"0\"/>");

    // A file of only a mark: empty text, the mark written back.
    file.Write("\xFF\xFE");
    EXPECT_FALSE(doc.Load(file.path()));
    EXPECT_EQ(doc.GetResult(), L"<bom/><read encoding=\"UTF-16LE\" length=\"0\"/>");
    TempFile out;
    EXPECT_TRUE(doc.Save(out.path()));
    // The mark is kept as a format flag, not as part of the text, so it survives even when there
    // is no text.
    EXPECT_EQ(out.Read(), "\xFF\xFE");
}

TEST(XmlFile, ConversionLossIsReported) {
    struct Case {
        const wchar_t* encoding;
        std::wstring value;
        bool lost;
    };
    const Case cases[] = {
        {L"windows-1252", L"caf\u00E9 \u20AC", false},
        {L"windows-1252", L"\u0416", true},
        {L"windows-1252", L"\u0101", true},  // no silent look-alike 'a'
        {L"us-ascii", L"\u00E9", true},
        {L"iso-8859-1", L"\u00FF", false},
        {L"UTF-32", L"a\xD800" L"b", true},
        {L"UTF-32", L"\U0001F600", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        TempFile file;
        XmlDocument doc;
        doc.SetDocument(Doc(c.encoding, c.value).c_str());
        // Save succeeds even when characters are lost; the report entry is the only sign of it.
        EXPECT_TRUE(doc.Save(file.path()));
        EXPECT_EQ(ReportHas(doc, L"<conversion_loss/>"), c.lost) << doc.GetResult();
        // A second document is needed because the first still holds the original text; the loss
        // exists only in the file.
        XmlDocument back;
        ASSERT_TRUE(back.Load(file.path())) << back.GetResult();
        ASSERT_TRUE(back.FindElement(L"r"));
        // A character the encoding cannot hold is written as '?', so U+0416 in windows-1252 reads
        // back as a question mark. The lone surrogate in the UTF-32 case ends the same way.
        if (!c.lost) EXPECT_EQ(back.GetAttribute(L"v"), c.value);
        else EXPECT_NE(back.GetAttribute(L"v").find(L'?'), std::wstring::npos);
    }
}

TEST(XmlFile, SaveUsesTheDeclarationOrUtf8) {
    struct Case {
        std::wstring text;
        std::string bytes;
    };
    // Text set from memory has no format flags, so the declaration alone decides. Declared UTF-16
    // is written little-endian without a mark, and an unknown charset name still saves its ASCII
    // text unchanged.
    const Case cases[] = {
        {L"<r v=\"\u00E9\"/>", "<r v=\"\xC3\xA9\"/>"},
        {Doc(L"windows-1252", L"\u00E9"), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<r v=\"\xE9\">\r\n<c/>\r\n</r>\r\n"},
        {L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>", xmltest::Utf16LEBytes(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>")},
        {L"<?xml encoding=\"no-such-charset\"?><r/>", "<?xml encoding=\"no-such-charset\"?><r/>"},
    };
    for (const auto& c : cases) {
        TempFile file;
        XmlDocument doc;
        doc.SetDocument(c.text.c_str());
        EXPECT_TRUE(doc.Save(file.path()));
        EXPECT_EQ(file.Read(), c.bytes);
    }
}

// The mark decides; a declaration that says otherwise changes nothing.
TEST(XmlFaults, MarkContradictingTheDeclaration) {
    // U+4E2D does not exist in windows-1252, so following that declaration instead of the mark
    // would lose it.
    const std::wstring value = L"\u00E9\u4E2D";
    const std::string files[] = {
        "\xEF\xBB\xBF" + Utf8(Doc(L"UTF-16", value)),
        "\xFF\xFE" + xmltest::Utf16LEBytes(Doc(L"windows-1252", value)),
        "\xFE\xFF" + Utf16BE(Doc(L"UTF-8", value)),
    };
    for (const auto& bytes : files) {
        TempFile in, out;
        in.Write(bytes);
        XmlDocument doc;
        ASSERT_TRUE(doc.Load(in.path())) << doc.GetResult();
        ASSERT_TRUE(doc.FindElement(L"r"));
        EXPECT_EQ(doc.GetAttribute(L"v"), value);
        ASSERT_TRUE(doc.Save(out.path()));
        EXPECT_EQ(out.Read(), bytes);
    }
}

TEST(XmlFaults, InvalidEncodingsLoadWithoutHarm) {
    // Literals holding zero bytes carry the s suffix, or they would be cut at the first zero.
    const std::string files[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r v=\"\xC3\x28\xFF\xE2\x82\"/>",  // ill-formed UTF-8
        "<?xml encoding=\"x-no-such-charset\"?><r v=\"\xE9\"/>",
        "<?xml encoding=\"" + std::string(150, 'u') + "\"?><r/>",
        "<?xml encoding=\"UTF-32\"?><r/>",  // a declaration the bytes do not follow
        "\xFF\xFE<\0r\0/\0>\0\x41"s,         // odd length
        Utf32LE(L"<r/>") + "\x3C\x00"s,       // a cut unit
        "\xFE\xFF",
        "\xEF\xBB",
        "\0\0\0\0"s,
        "\x80\x80\x80\xF8",
    };
    for (const auto& bytes : files) {
        TempFile file;
        file.Write(bytes);
        XmlDocument doc;
        // The results are ignored on purpose, since some of these files load and others do not.
        // What counts is that each step returns and that Save can still follow.
        doc.Load(file.path());
        doc.FindElement();
        doc.GetAttribute(L"v");
        TempFile out;
        doc.Save(out.path());
        // Either entry shows that Save ran through to its own report.
        EXPECT_TRUE(ReportHas(doc, L"<write ") || ReportHas(doc, L"file_error")) << doc.GetResult();
    }
}

}  // namespace
