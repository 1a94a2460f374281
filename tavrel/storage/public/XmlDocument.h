// One XML document held as UTF-16 text with an index of its elements.
//
// The text is never rebuilt from a tree: edits insert or replace characters in place and
// then correct the index, so a document loaded and saved unchanged keeps its exact
// characters. Every XML file the configuration program reads or writes goes through
// this class.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XmlDocument {
public:
    // Position of an element record: high 16 bits segment, low 16 bits index in it.
    // 0 means none.
    using Position = uint32_t;

    // AddElement option: no line breaks and no moving past whitespace.
    static constexpr int kNoLineBreaks = 2;

    // Format flags: the text came from, and goes back to, a file with a byte order mark.
    enum FormatFlag : unsigned {
        kFormatUtf16LE = 1,
        kFormatUtf8 = 2,
        kFormatUtf16BE = 4,
    };

    XmlDocument();
    explicit XmlDocument(const wchar_t* text);
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Replaces the text (nullptr = empty), empties the result report and parses.
    // True when the document is well-formed.
    bool SetDocument(const wchar_t* text = nullptr);

    // Reads a file in whatever encoding it carries; true when read and well-formed.
    bool Load(const wchar_t* path);
    // Writes the text with the loaded byte order mark, or in the declared encoding.
    bool Save(const wchar_t* path);

    // Moves to the next element of that name (any name when nullptr or empty) after
    // the current one under the parent position.
    bool FindElement(const wchar_t* name = nullptr);
    bool EnterElement();
    bool LeaveElement();

    // Unescaped value of an attribute of the current element; empty when none.
    std::wstring GetAttribute(const wchar_t* name) const;
    // Adds or replaces an attribute of the element at the position (escaped, in double
    // quotes).
    bool SetAttribute(Position position, const wchar_t* name, const wchar_t* value);
    // Adds an empty element after the current one under the parent and makes it current.
    bool AddElement(const wchar_t* name, int options = 0);

    Position GetCurrentPosition() const { return m_current; }
    const std::wstring& GetDocument() const { return m_text; }
    // Empty XML elements describing what the last parse, load or save did.
    const std::wstring& GetResult() const { return m_result; }
    unsigned GetFormatFlags() const { return m_formatFlags; }

    // The encoding the text declares (XML declaration or HTML meta); empty when none.
    static std::wstring DeclaredEncoding(std::wstring_view text);

private:
    // Element record: eight 32-bit words.
    struct Record {
        uint32_t start;        // index of the element's '<'
        uint32_t length;       // to the end of the end tag, or of the only tag
        uint32_t tagLengths;   // low 22 bits start tag, high 10 bits end tag
        uint32_t flags;
        Position parent;
        Position firstChild;
        Position nextSibling;
        Position previousSibling;  // of the first child: the last child
        uint32_t StartTagLength() const { return tagLengths & 0x3FFFFFu; }
        uint32_t EndTagLength() const { return tagLengths >> 22; }
        void SetTagLengths(uint32_t startTag, uint32_t endTag) {
            tagLengths = (startTag & 0x3FFFFFu) | (endTag << 22);
        }
    };
    struct ReportEntry {
        const wchar_t* name;
        const wchar_t* textName = nullptr;
        std::wstring text{};
        const wchar_t* numberName = nullptr;
        uint64_t number = 0;
        bool hasOffset2 = false;
        uint32_t offset2 = 0;
    };

    void ResetStore(size_t capacity);
    void GrowStore(size_t capacity);
    Position NewRecord();
    Record& Rec(Position position);
    const Record& Rec(Position position) const;
    bool IsInUse(Position position) const { return position > 0 && position < m_nextFree; }

    class TreeBuilder;   // the element index built from one parse's tokens
    void Parse();
    void LinkLastChild(Position parent, Position child);
    void LinkAfter(Position parent, Position previous, Position child);
    void ApplyEdit(uint32_t at, uint32_t removeLength, const std::wstring& insert);
    std::wstring_view ElementName(Position position) const;
    uint32_t AttributeScanEnd(Position position) const;
    bool IsWellFormed() const;
    void Clear();

    static void AddReportEntry(std::wstring& report, const ReportEntry& entry);
    static void SetReportAttribute(std::wstring& report, const wchar_t* element,
                                   const wchar_t* attribute, const std::wstring& value);
    void Report(const ReportEntry& entry);

    std::wstring m_text;
    std::wstring m_result;
    Position m_parent = 0;
    Position m_current = 0;
    Position m_child = 0;
    uint32_t m_nextFree = 1;
    uint32_t m_capacity = 0;
    unsigned m_formatFlags = 0;
    bool m_quiet = false;  // documents that build the result report record no events
    std::vector<std::vector<Record>> m_segments;
};
