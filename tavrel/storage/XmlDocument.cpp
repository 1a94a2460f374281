// XmlDocument: parsing with recovery, the element index, navigation, attributes and
// in-place element insertion. Loading and saving files is in XmlDocumentFile.cpp.
#include "XmlDocument.h"

#include <algorithm>
#include <unordered_map>

namespace {

// A Position packs the segment number in its high 16 bits and the slot in its low 16 bits. Rec
// splits it with a shift by 16 and a mask of 0xFFFF, so this size cannot change without changing
// both Rec overloads.
constexpr uint32_t kSegmentSize = 1u << 16;
// The two limits use 22 and 10 bits: at most 4,194,303 characters for a start tag and 1,023 for an
// end tag. TreeBuilder leaves longer tags out of the index, and SetAttribute and AddElement refuse
// an edit that would exceed the limit they check.
constexpr uint32_t kStartTagMax = (1u << 22) - 1;
constexpr uint32_t kEndTagMax = (1u << 10) - 1;
// Offsets are 32-bit words in the index; texts beyond this are not taken.
constexpr size_t kTextMax = 0x7FFFFFF0u;

// Tells an unended "<p>" from an empty "<p/>": both have an end tag length of 0. AttributeScanEnd
// and AddElement need the difference to know whether a '/' before the '>' belongs to the tag's
// ending.
constexpr uint32_t kFlagNoEndTag = 1;
constexpr uint32_t kFlagIllFormed = 2;  // record 0 only

// Compared before an entry is added, so the last accepted entry can carry the report past this
// length.
constexpr size_t kReportLimit = 999;

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Where the parser's start and end tag names end.
bool EndsTagName(wchar_t c) { return IsSpace(c) || c == L'/' || c == L'>'; }

// Where an element name ends when it is read back from the text.
bool EndsElementName(wchar_t c) {
    // Stops at more characters than EndsTagName does. For "<a;b>" the tokenizer's name, used to
    // match end tags, is "a;b", while ElementName reads back "a".
    switch (c) {
    case L' ': case L'\t': case L'\r': case L'\n': case L'<': case L'>': case L'=':
    case L'\\': case L'/': case L'?': case L'!': case L'"': case L'\'': case L';':
        return true;
    default:
        return false;
    }
}

// The last test admits everything from '{' upwards, which covers all non-ASCII characters. Digits,
// '-' and '.' cannot start a name, so "<1" becomes an error token.
bool StartsTagName(wchar_t c) {
    return c == L':' || c == L'_' || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') ||
           c >= L'{';
}

bool IsQuote(wchar_t c) { return c == L'"' || c == L'\''; }

wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : c; }

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// One markup token or a run of text.
struct Token {
    // End is returned only at the end of the text. After Error, parsing can go on if a '>' ended
    // the token; after Unterminated it cannot, because the rest of the text belongs to the open
    // construct.
    enum Kind { End, Text, StartTag, EndTag, Instruction, Comment, CData, Doctype, Error, Unterminated };
    Kind kind = End;
    uint32_t start = 0;
    uint32_t end = 0;        // one past the token
    uint32_t nameStart = 0;  // tag name or instruction target
    uint32_t nameEnd = 0;
    uint32_t close = 0;      // start tag: its '>'; instruction: the '?' of "?>"
    bool empty = false;      // empty-element tag
    bool terminated = true;  // error token: a '>' ended it
    const wchar_t* event = nullptr;  // error event, or the kind of an unterminated token
};

// Keeps no position of its own: the caller passes an offset to Next and goes on from the token's
// end. It holds only a view, so the text must outlive it unchanged. An Unterminated token may
// still have an end of 0, so callers must stop there and not continue from it.
class Tokenizer {
public:
    explicit Tokenizer(std::wstring_view text) : t(text), n(static_cast<uint32_t>(text.size())) {}

    Token Next(uint32_t pos) const {
        Token k;
        k.start = pos;
        if (pos >= n) return k;
        if (t[pos] != L'<') {
            k.kind = Token::Text;
            k.end = Find(L'<', pos);
            return k;
        }
        if (pos + 1 >= n) return Unterminated(k, L"tag");
        const wchar_t c = t[pos + 1];
        if (c == L'/') return EndTag(k);
        if (c == L'?') return Instruction(k);
        if (c == L'!') {
            const wchar_t c2 = At(pos + 2);
            if (c2 == L'-' && pos + 2 < n) {
                // The search starts after the opening "<!--", so its own dashes cannot serve as
                // part of the terminator. For "<!--a-->" at offset 0 the search starts at 4, finds
                // "-->" at 5, and the token ends at 8.
                if (pos + 3 < n && t[pos + 3] == L'-')
                    return Closed(k, Token::Comment, FindSeq(pos + 4, L"-->"), 3, L"comment");
                return ErrorToken(k, L"comment_tag_syntax", pos + 1);
            }
            if (c2 == L'[' && pos + 2 < n) {
                // Only the letter after "<![" is looked at; whatever follows it is taken as the
                // section's content up to "]]>".
                if (pos + 3 < n && t[pos + 3] == L'C')
                    return Closed(k, Token::CData, FindSeq(pos + 3, L"]]>"), 3, L"cdata_section");
                return ErrorToken(k, L"cdata_section_syntax", pos + 1);
            }
            if (c2 == L'D' && pos + 2 < n) return Doctype(k);
            return ErrorToken(k, L"exclamation_tag_syntax", pos + 1);
        }
        if (StartsTagName(c)) return StartTag(k);
        return ErrorToken(k, L"first_tag_syntax", pos + 1);
    }

private:
    wchar_t At(uint32_t i) const { return i < n ? t[i] : L'\0'; }
    // Returns n when the character is missing, so callers test the result with ">= n". FindSeq
    // follows the same convention.
    uint32_t Find(wchar_t c, uint32_t from) const {
        if (from >= n) return n;
        size_t at = t.find(c, from);
        return at == std::wstring_view::npos ? n : static_cast<uint32_t>(at);
    }
    uint32_t FindSeq(uint32_t from, const wchar_t* seq) const {
        if (from >= n) return n;
        size_t at = t.find(seq, from);
        return at == std::wstring_view::npos ? n : static_cast<uint32_t>(at);
    }
    static Token Unterminated(Token& k, const wchar_t* kind) {
        k.kind = Token::Unterminated;
        k.event = kind;
        return k;
    }
    Token Closed(Token& k, Token::Kind kind, uint32_t at, uint32_t seqLength, const wchar_t* name) const {
        if (at >= n) {
            k.end = n;
            return Unterminated(k, name);
        }
        k.kind = kind;
        k.end = at + seqLength;
        return k;
    }
    // A syntax error: the token runs to the next '>'.
    Token ErrorToken(Token& k, const wchar_t* event, uint32_t from) const {
        k.kind = Token::Error;
        k.event = event;
        uint32_t gt = Find(L'>', from);
        // Tells TreeBuilder::Take whether there is a place after the bad tag from which parsing
        // can resume.
        k.terminated = gt < n;
        k.end = gt < n ? gt + 1 : n;
        return k;
    }
    // Whatever stands between the name and the '>' is skipped, so "</a >" ends an element named
    // "a".
    Token EndTag(Token& k) const {
        uint32_t i = k.start + 2;
        k.nameStart = i;
        while (i < n && !EndsTagName(t[i])) ++i;
        k.nameEnd = i;
        uint32_t gt = Find(L'>', i);
        if (gt >= n) return Unterminated(k, L"end_tag");
        k.kind = Token::EndTag;
        k.end = gt + 1;
        return k;
    }
    Token Instruction(Token& k) const {
        uint32_t i = k.start + 2;
        k.nameStart = i;
        while (i < n && !IsSpace(t[i]) && t[i] != L'?' && t[i] != L'>') ++i;
        k.nameEnd = i;
        uint32_t q = FindSeq(k.start + 2, L"?>");
        // Marks where the instruction's attributes stop; DeclaredEncoding scans up to here.
        k.close = q;
        return Closed(k, Token::Instruction, q, 2, L"processing_instruction");
    }
    Token StartTag(Token& k) const {
        uint32_t i = k.start + 1;
        k.nameStart = i;
        while (i < n && !EndsTagName(t[i])) ++i;
        k.nameEnd = i;
        // Holds the last character that was not whitespace. A quote opens a value only when this
        // is '=', so a stray apostrophe elsewhere in the tag does not hide the closing '>', while
        // "b = \"x>y\"" keeps its inner '>' as part of the value.
        wchar_t last = t[i - 1];
        for (;;) {
            if (i >= n) return Unterminated(k, L"start_tag");
            const wchar_t c = t[i];
            if (c == L'>') break;
            if (IsQuote(c) && last == L'=') {
                uint32_t q = Find(c, i + 1);
                if (q >= n) return Unterminated(k, L"start_tag");
                i = q + 1;
                // With the closing quote recorded here, another quote right after it does not open
                // a new value.
                last = c;
                continue;
            }
            if (!IsSpace(c)) last = c;
            ++i;
        }
        k.kind = Token::StartTag;
        k.close = i;
        k.end = i + 1;
        // A '/' before the '>' makes the tag empty only directly after the name, whitespace or a
        // quote. In "<a href=x/>" it is part of the unquoted value, so the element stays open and
        // waits for its end tag.
        if (i > k.nameEnd && t[i - 1] == L'/') {
            const uint32_t slash = i - 1;
            k.empty = slash == k.nameEnd || IsSpace(t[slash - 1]) || IsQuote(t[slash - 1]);
        }
        return k;
    }
    // A document type declaration: inner declarations, comments and other tags end at
    // their own terminators; the declaration ends at the first '>' outside them.
    Token Doctype(Token& k) const {
        // Starts on the 'D'. In "<!DOCTYPE a [<!ELEMENT b (c)>]>" the inner declaration is skipped
        // with its own '>', so the final '>' is the one that ends the token.
        uint32_t i = k.start + 2;
        while (i < n) {
            const wchar_t c = t[i];
            if (c == L'>') {
                k.kind = Token::Doctype;
                k.end = i + 1;
                return k;
            }
            if (c != L'<') {
                ++i;
                continue;
            }
            if (At(i + 1) == L'!' && i + 1 < n) {
                const wchar_t c3 = At(i + 2);
                // Covers declarations such as ELEMENT, ENTITY, ATTLIST and NOTATION by their first
                // letter. Their quoted strings are skipped whole, because an entity value may
                // contain a '>'.
                if (i + 2 < n && (c3 == L'E' || c3 == L'A' || c3 == L'N')) {
                    uint32_t j = i + 3;
                    while (j < n && t[j] != L'>') {
                        if (IsQuote(t[j])) {
                            j = Find(t[j], j + 1);
                            if (j >= n) break;
                        }
                        ++j;
                    }
                    if (j >= n) break;
                    i = j + 1;
                    continue;
                }
                if (c3 == L'-' && i + 3 < n && t[i + 3] == L'-') {
                    uint32_t e = FindSeq(i + 4, L"-->");
                    if (e >= n) break;
                    i = e + 3;
                    continue;
                }
                // The error token still starts at the declaration's own '<', so the reported
                // offset is that of the whole document type, not of the inner tag.
                return ErrorToken(k, L"doctype_tag_syntax", i + 1);
            }
            if (At(i + 1) == L'?' && i + 1 < n) {
                uint32_t e = FindSeq(i + 2, L"?>");
                if (e >= n) break;
                i = e + 2;
                continue;
            }
            uint32_t gt = Find(L'>', i + 1);
            if (gt >= n) break;
            i = gt + 1;
        }
        // Each break above lands here: an inner construct, or the declaration itself, ran to the
        // end of the text.
        k.end = n;
        return Unterminated(k, L"document_type");
    }

    std::wstring_view t;
    uint32_t n;
};

// End of an element name that starts at or after i (leading whitespace skipped).
uint32_t PassElementName(std::wstring_view t, uint32_t i, uint32_t end, uint32_t* nameStart = nullptr) {
    while (i < end && IsSpace(t[i])) ++i;
    if (nameStart) *nameStart = i;
    while (i < end && !EndsElementName(t[i])) ++i;
    return i;
}

// Result of reading a start tag's attributes up to `end`.
struct AttributeScan {
    bool found = false;
    // When false, the attribute was written as a bare name, and the value range is the name's own
    // range.
    bool hasValue = false;       // written with '='
    uint32_t nameEnd = 0;
    uint32_t valueStart = 0;     // value text (inside quotes)
    uint32_t valueEnd = 0;
    // Includes the quotes, unlike the value range, so that SetAttribute can replace either quoting
    // style as a whole. For "a='b'" at offset 0 the value is 3 to 4 and the replace range 2 to 5.
    uint32_t replaceStart = 0;   // value with its quotes
    uint32_t replaceEnd = 0;
    // SetAttribute inserts a missing attribute here. It lies before any trailing whitespace and
    // '/', so "<a b=\"1\" />" gains the new attribute right after the closing quote.
    uint32_t stop = 0;           // after the last attribute read
};

// Reads attributes from i, just past the element name, and returns the first one that matches, so
// a duplicate further on is ignored. When there is no match, found is false and stop is the end of
// the last attribute read, or i itself when there was none.
AttributeScan ScanAttributes(std::wstring_view t, uint32_t i, uint32_t end, std::wstring_view name,
                             bool ignoreCase) {
    AttributeScan s;
    s.stop = i;
    // Gives the offset of the matching quote, or `end` when the string is not closed; callers then
    // take the rest of the range.
    auto quotedEnd = [&](uint32_t open) {
        for (uint32_t j = open + 1; j < end; ++j)
            if (t[j] == t[open]) return j;
        return end;
    };
    for (;;) {
        while (i < end && IsSpace(t[i])) ++i;
        if (i >= end) break;
        const wchar_t c = t[i];
        if (c == L'/' || c == L'>' || c == L'?') break;
        if (c == L'=') {  // an '=' without a name before it
            ++i;
            continue;
        }
        uint32_t nameStart, nameEnd;
        // An attribute name may itself be quoted; the quotes are left out of the comparison, but
        // nameEnd below lies after the closing quote so that an inserted '=' lands outside it.
        if (IsQuote(c)) {
            nameStart = i + 1;
            nameEnd = quotedEnd(i);
            i = nameEnd < end ? nameEnd + 1 : end;
        } else {
            nameStart = i;
            // The current character is none of the stop characters at this point, so at least one
            // is consumed and the outer loop makes progress.
            while (i < end && !IsSpace(t[i]) && t[i] != L'=' && t[i] != L'>' && t[i] != L'/' && t[i] != L'?')
                ++i;
            nameEnd = i;
        }
        s.stop = i;
        AttributeScan a;
        a.nameEnd = i;
        uint32_t j = i;
        while (j < end && IsSpace(t[j])) ++j;
        // Whitespace is allowed on both sides of the '='. If none follows, i stays at the end of
        // the name and the skipped whitespace is read again as a separator.
        if (j < end && t[j] == L'=') {
            ++j;
            while (j < end && IsSpace(t[j])) ++j;
            a.hasValue = true;
            a.replaceStart = j;
            if (j < end && IsQuote(t[j])) {
                uint32_t q = quotedEnd(j);
                a.valueStart = j + 1;
                a.valueEnd = q;
                j = q < end ? q + 1 : end;
            } else {
                // An unquoted value keeps its slashes, in step with Tokenizer::StartTag: "href=x/"
                // has the value "x/".
                a.valueStart = j;
                while (j < end && !IsSpace(t[j]) && t[j] != L'>') ++j;
                a.valueEnd = j;
            }
            a.replaceEnd = j;
            i = j;
            s.stop = j;
        } else {
            // A bare name stands for itself, as in HTML: "checked" has the value "checked".
            a.valueStart = nameStart;
            a.valueEnd = nameEnd;
        }
        std::wstring_view got = t.substr(nameStart, nameEnd - nameStart);
        if (ignoreCase ? EqualsNoCase(got, name) : got == name) {
            a.found = true;
            a.stop = s.stop;
            return a;
        }
    }
    return s;
}

struct Entity {
    std::wstring_view name;
    uint16_t code;
};

// The character entities of HTML 4.01, and apos.
constexpr Entity kEntities[] = {
    {L"quot", 34}, {L"amp", 38}, {L"apos", 39}, {L"lt", 60}, {L"gt", 62},
    {L"nbsp", 160}, {L"iexcl", 161}, {L"cent", 162}, {L"pound", 163}, {L"curren", 164},
    {L"yen", 165}, {L"brvbar", 166}, {L"sect", 167}, {L"uml", 168}, {L"copy", 169},
    {L"ordf", 170}, {L"laquo", 171}, {L"not", 172}, {L"shy", 173}, {L"reg", 174},
    {L"macr", 175}, {L"deg", 176}, {L"plusmn", 177}, {L"sup2", 178}, {L"sup3", 179},
    {L"acute", 180}, {L"micro", 181}, {L"para", 182}, {L"middot", 183}, {L"cedil", 184},
    {L"sup1", 185}, {L"ordm", 186}, {L"raquo", 187}, {L"frac14", 188}, {L"frac12", 189},
    {L"frac34", 190}, {L"iquest", 191}, {L"Agrave", 192}, {L"Aacute", 193}, {L"Acirc", 194},
    {L"Atilde", 195}, {L"Auml", 196}, {L"Aring", 197}, {L"AElig", 198}, {L"Ccedil", 199},
    {L"Egrave", 200}, {L"Eacute", 201}, {L"Ecirc", 202}, {L"Euml", 203}, {L"Igrave", 204},
    {L"Iacute", 205}, {L"Icirc", 206}, {L"Iuml", 207}, {L"ETH", 208}, {L"Ntilde", 209},
    {L"Ograve", 210}, {L"Oacute", 211}, {L"Ocirc", 212}, {L"Otilde", 213}, {L"Ouml", 214},
    {L"times", 215}, {L"Oslash", 216}, {L"Ugrave", 217}, {L"Uacute", 218}, {L"Ucirc", 219},
    {L"Uuml", 220}, {L"Yacute", 221}, {L"THORN", 222}, {L"szlig", 223}, {L"agrave", 224},
    {L"aacute", 225}, {L"acirc", 226}, {L"atilde", 227}, {L"auml", 228}, {L"aring", 229},
    {L"aelig", 230}, {L"ccedil", 231}, {L"egrave", 232}, {L"eacute", 233}, {L"ecirc", 234},
    {L"euml", 235}, {L"igrave", 236}, {L"iacute", 237}, {L"icirc", 238}, {L"iuml", 239},
    {L"eth", 240}, {L"ntilde", 241}, {L"ograve", 242}, {L"oacute", 243}, {L"ocirc", 244},
    {L"otilde", 245}, {L"ouml", 246}, {L"divide", 247}, {L"oslash", 248}, {L"ugrave", 249},
    {L"uacute", 250}, {L"ucirc", 251}, {L"uuml", 252}, {L"yacute", 253}, {L"thorn", 254},
    {L"yuml", 255}, {L"OElig", 338}, {L"oelig", 339}, {L"Scaron", 352}, {L"scaron", 353},
    {L"Yuml", 376}, {L"fnof", 402}, {L"circ", 710}, {L"tilde", 732}, {L"Alpha", 913},
    {L"Beta", 914}, {L"Gamma", 915}, {L"Delta", 916}, {L"Epsilon", 917}, {L"Zeta", 918},
    {L"Eta", 919}, {L"Theta", 920}, {L"Iota", 921}, {L"Kappa", 922}, {L"Lambda", 923},
    {L"Mu", 924}, {L"Nu", 925}, {L"Xi", 926}, {L"Omicron", 927}, {L"Pi", 928},
    {L"Rho", 929}, {L"Sigma", 931}, {L"Tau", 932}, {L"Upsilon", 933}, {L"Phi", 934},
    {L"Chi", 935}, {L"Psi", 936}, {L"Omega", 937}, {L"alpha", 945}, {L"beta", 946},
    {L"gamma", 947}, {L"delta", 948}, {L"epsilon", 949}, {L"zeta", 950}, {L"eta", 951},
    {L"theta", 952}, {L"iota", 953}, {L"kappa", 954}, {L"lambda", 955}, {L"mu", 956},
    {L"nu", 957}, {L"xi", 958}, {L"omicron", 959}, {L"pi", 960}, {L"rho", 961},
    {L"sigmaf", 962}, {L"sigma", 963}, {L"tau", 964}, {L"upsilon", 965}, {L"phi", 966},
    {L"chi", 967}, {L"psi", 968}, {L"omega", 969}, {L"thetasym", 977}, {L"upsih", 978},
    {L"piv", 982}, {L"ensp", 8194}, {L"emsp", 8195}, {L"thinsp", 8201}, {L"zwnj", 8204},
    {L"zwj", 8205}, {L"lrm", 8206}, {L"rlm", 8207}, {L"ndash", 8211}, {L"mdash", 8212},
    {L"lsquo", 8216}, {L"rsquo", 8217}, {L"sbquo", 8218}, {L"ldquo", 8220}, {L"rdquo", 8221},
    {L"bdquo", 8222}, {L"dagger", 8224}, {L"Dagger", 8225}, {L"bull", 8226}, {L"hellip", 8230},
    {L"permil", 8240}, {L"prime", 8242}, {L"Prime", 8243}, {L"lsaquo", 8249}, {L"rsaquo", 8250},
    {L"oline", 8254}, {L"frasl", 8260}, {L"euro", 8364}, {L"image", 8465}, {L"weierp", 8472},
    {L"real", 8476}, {L"trade", 8482}, {L"alefsym", 8501}, {L"larr", 8592}, {L"uarr", 8593},
    {L"rarr", 8594}, {L"darr", 8595}, {L"harr", 8596}, {L"crarr", 8629}, {L"lArr", 8656},
    {L"uArr", 8657}, {L"rArr", 8658}, {L"dArr", 8659}, {L"hArr", 8660}, {L"forall", 8704},
    {L"part", 8706}, {L"exist", 8707}, {L"empty", 8709}, {L"nabla", 8711}, {L"isin", 8712},
    {L"notin", 8713}, {L"ni", 8715}, {L"prod", 8719}, {L"sum", 8721}, {L"minus", 8722},
    {L"lowast", 8727}, {L"radic", 8730}, {L"prop", 8733}, {L"infin", 8734}, {L"ang", 8736},
    {L"and", 8743}, {L"or", 8744}, {L"cap", 8745}, {L"cup", 8746}, {L"int", 8747},
    {L"there4", 8756}, {L"sim", 8764}, {L"cong", 8773}, {L"asymp", 8776}, {L"ne", 8800},
    {L"equiv", 8801}, {L"le", 8804}, {L"ge", 8805}, {L"sub", 8834}, {L"sup", 8835},
    {L"nsub", 8836}, {L"sube", 8838}, {L"supe", 8839}, {L"oplus", 8853}, {L"otimes", 8855},
    {L"perp", 8869}, {L"sdot", 8901}, {L"lceil", 8968}, {L"rceil", 8969}, {L"lfloor", 8970},
    {L"rfloor", 8971}, {L"lang", 9001}, {L"rang", 9002}, {L"loz", 9674}, {L"spades", 9824},
    {L"clubs", 9827}, {L"hearts", 9829}, {L"diams", 9830},
};

// Names are case-sensitive: "Alpha" is 913 and "alpha" is 945. The sort and the search must use
// the same order, and the copied views stay valid because they refer to string literals. An
// unknown name gives -1.
int EntityCode(std::wstring_view name) {
    // Sorted once by name for a binary search.
    static const std::vector<Entity> sorted = [] {
        std::vector<Entity> v(std::begin(kEntities), std::end(kEntities));
        std::sort(v.begin(), v.end(), [](const Entity& a, const Entity& b) { return a.name < b.name; });
        return v;
    }();
    auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                               [](const Entity& e, std::wstring_view key) { return e.name < key; });
    return (it != sorted.end() && it->name == name) ? it->code : -1;
}

// Code points above 0xFFFF need two 16-bit units. U+1F600 minus 0x10000 is 0xF600; its upper bits
// 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
void AppendCodePoint(std::wstring& out, uint32_t cp) {
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        out += wchar_t(0xD800 + (cp >> 10));
        out += wchar_t(0xDC00 + (cp & 0x3FF));
    } else {
        out += wchar_t(cp);
    }
}

// Value of a character or entity reference between '&' and ';'; -1 when it is none.
long ReferenceValue(std::wstring_view ref) {
    if (ref.empty()) return -1;
    if (ref[0] != L'#') return EntityCode(ref);
    // Both "#x" and "#X" introduce hexadecimal digits; a reference with no digits after the prefix
    // is rejected below.
    bool hex = ref.size() > 1 && (ref[1] == L'x' || ref[1] == L'X');
    std::wstring_view digits = ref.substr(hex ? 2 : 1);
    if (digits.empty()) return -1;
    uint32_t value = 0;
    for (wchar_t c : digits) {
        uint32_t d;
        if (c >= L'0' && c <= L'9') d = c - L'0';
        else if (hex && c >= L'a' && c <= L'f') d = c - L'a' + 10;
        else if (hex && c >= L'A' && c <= L'F') d = c - L'A' + 10;
        else return -1;
        value = value * (hex ? 16 : 10) + d;  // at most 8 digits: no overflow
    }
    // Zero would put a terminator inside the text, and Unicode ends at 0x10FFFF. Both give -1,
    // which makes Unescape keep the reference as written.
    if (value == 0 || value > 0x10FFFF) return -1;
    return static_cast<long>(value);
}

// Makes one pass and does not rescan what it produced, so "&amp;lt;" becomes "&lt;" and not "<".
// An '&' that starts no known reference is copied, and the characters after it are then read as
// ordinary text.
std::wstring Unescape(std::wstring_view s) {
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != L'&') {
            out += s[i];
            continue;
        }
        size_t semi = std::wstring_view::npos;
        // The ';' must come within ten characters of the '&', leaving at most nine between them.
        // That fits the longest name in the table, "thetasym", and limits a number to the eight
        // digits on which ReferenceValue's overflow rule depends.
        for (size_t j = i + 1; j < s.size() && j <= i + 10; ++j) {
            if (s[j] == L';') {
                semi = j;
                break;
            }
            if (s[j] >= 0x80) break;
        }
        long value = semi == std::wstring_view::npos ? -1 : ReferenceValue(s.substr(i + 1, semi - i - 1));
        if (value < 0) {
            out += L'&';
            continue;
        }
        AppendCodePoint(out, static_cast<uint32_t>(value));
        i = semi;
    }
    return out;
}

// Both kinds of quote are escaped, so the result fits between either. A null value gives an empty
// string, which SetAttribute then writes as a pair of quotes.
std::wstring Escape(const wchar_t* value) {
    std::wstring out;
    for (const wchar_t* p = value; p && *p; ++p) {
        switch (*p) {
        case L'<': out += L"&lt;"; break;
        case L'&': out += L"&amp;"; break;
        case L'>': out += L"&gt;"; break;
        case L'\'': out += L"&apos;"; break;
        case L'"': out += L"&quot;"; break;
        default: out += *p; break;
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Element store

XmlDocument::XmlDocument() { SetDocument(nullptr); }

// The constructor drops SetDocument's result; IsWellFormed gives the same answer afterwards.
XmlDocument::XmlDocument(const wchar_t* text) { SetDocument(text); }

XmlDocument::~XmlDocument() = default;

// Position 0 is the record of the document itself and, in sibling, child and cursor links, also
// means "none". There is no range check. Growing the store may move records, so take the reference
// after calling NewRecord, as StartTag and AddElement do.
XmlDocument::Record& XmlDocument::Rec(Position position) {
    return m_segments[position >> 16][position & 0xFFFF];
}

const XmlDocument::Record& XmlDocument::Rec(Position position) const {
    return m_segments[position >> 16][position & 0xFFFF];
}

// The last segment is filled to 65,536 records before another is opened. Every segment but the
// last is therefore full, which the index arithmetic in Rec requires. A capacity of 70,000 gives
// segments of 65,536 and 4,464 records.
void XmlDocument::GrowStore(size_t capacity) {
    while (m_capacity < capacity) {
        if (m_segments.empty() || m_segments.back().size() == kSegmentSize) m_segments.emplace_back();
        auto& segment = m_segments.back();
        size_t add = std::min<size_t>(kSegmentSize - segment.size(), capacity - m_capacity);
        segment.resize(segment.size() + add, Record{});
        m_capacity += static_cast<uint32_t>(add);
    }
}

// The capacity must be at least 1, because record 0 is written here. Elements start at 1, so a
// link of 0 can mean "none".
void XmlDocument::ResetStore(size_t capacity) {
    m_segments.clear();
    m_capacity = 0;
    GrowStore(capacity);
    m_nextFree = 1;
    Rec(0) = Record{};
}

// Grows by half, for example from 1,000 to 1,500 records, so that a long run of additions does not
// resize at each one; the minimum of 1 covers very small stores.
XmlDocument::Position XmlDocument::NewRecord() {
    if (m_nextFree >= m_capacity) GrowStore(size_t(m_capacity) + std::max<uint32_t>(1, m_capacity / 2));
    Rec(m_nextFree) = Record{};
    return m_nextFree++;
}

// The nextSibling chain ends in 0, but the first child's previousSibling points to the last child,
// and an only child points to itself. This makes the last child reachable without a walk.
// LinkAfter and TreeBuilder::Unend must keep the same rule.
void XmlDocument::LinkLastChild(Position parent, Position child) {
    Record& c = Rec(child);
    c.parent = parent;
    c.nextSibling = 0;
    Record& p = Rec(parent);
    if (!p.firstChild) {
        p.firstChild = child;
        c.previousSibling = child;
        return;
    }
    Position last = Rec(p.firstChild).previousSibling;
    Rec(last).nextSibling = child;
    c.previousSibling = last;
    Rec(p.firstChild).previousSibling = child;
}

// `previous` must already be a child of `parent`. If it was the last one, the new child takes over
// that role, and the first child's back link has to follow.
void XmlDocument::LinkAfter(Position parent, Position previous, Position child) {
    Record& c = Rec(child);
    c.parent = parent;
    c.previousSibling = previous;
    c.nextSibling = Rec(previous).nextSibling;
    Rec(previous).nextSibling = child;
    if (c.nextSibling) Rec(c.nextSibling).previousSibling = child;
    else Rec(Rec(parent).firstChild).previousSibling = child;
}

// Unlike SetDocument, this leaves the result report and the format flags as they are. The document
// is then not well formed, since it has no root.
void XmlDocument::Clear() {
    m_text.clear();
    m_parent = m_current = m_child = 0;
    ResetStore(8);
}

// Requires a parse without syntax errors and exactly one top-level element, so an empty document
// is not well formed.
bool XmlDocument::IsWellFormed() const {
    const Record& doc = Rec(0);
    return !(doc.flags & kFlagIllFormed) && doc.firstChild && !Rec(doc.firstChild).nextSibling;
}

// ---------------------------------------------------------------------------------------
// Result report

void XmlDocument::AddReportEntry(std::wstring& report, const ReportEntry& entry) {
    // Each entry parses the whole report again, so this cap also bounds the work that a text full
    // of errors can cause.
    if (report.size() > kReportLimit) return;
    XmlDocument temp;
    // The report is a run of sibling elements without a common root, which Parse would itself
    // report as "root_has_sibling"; the quiet flag keeps the temporary document from building a
    // report of its own.
    temp.m_quiet = true;
    temp.m_text = report;
    temp.Parse();
    // After the parse there is no parent and no current element, so the new element goes to the
    // end of the text and becomes current. A lone end tag "b" at offset 12 adds <lone_end_tag
    // tagname="b" offset="12"/>.
    if (!temp.AddElement(entry.name, kNoLineBreaks)) return;
    Position at = temp.m_current;
    if (entry.textName) temp.SetAttribute(at, entry.textName, entry.text.c_str());
    if (entry.numberName) temp.SetAttribute(at, entry.numberName, std::to_wstring(entry.number).c_str());
    if (entry.hasOffset2) temp.SetAttribute(at, L"offset2", std::to_wstring(entry.offset2).c_str());
    report = std::move(temp.m_text);
}

// Changes only the first top-level element of that name. If it is missing or the edit is refused,
// the report stays as it was.
void XmlDocument::SetReportAttribute(std::wstring& report, const wchar_t* element,
                                     const wchar_t* attribute, const std::wstring& value) {
    XmlDocument temp;
    temp.m_quiet = true;
    temp.m_text = report;
    temp.Parse();
    if (temp.FindElement(element) && temp.SetAttribute(temp.m_current, attribute, value.c_str()))
        report = std::move(temp.m_text);
}

void XmlDocument::Report(const ReportEntry& entry) {
    if (!m_quiet) AddReportEntry(m_result, entry);
}

// ---------------------------------------------------------------------------------------
// Parsing

bool XmlDocument::SetDocument(const wchar_t* text) {
    // Must come before Parse, which appends its findings to this report.
    m_result.clear();
    m_formatFlags = 0;  // only a loaded file has a byte order mark to keep
    // Null also drops the old index segments. Parse then creates a store of 8 records, so record 0
    // exists even for a document without text.
    if (!text) {
        m_segments.clear();
        m_segments.shrink_to_fit();
        m_capacity = 0;
        m_text.clear();
    } else {
        size_t length = wcslen(text);
        if (length > kTextMax) length = 0;  // too long for the index: taken as no text
        m_text.assign(text, length);
    }
    Parse();
    return IsWellFormed();
}

// Builds the element index from the tokens of one parse: the elements open at the
// current token as a stack, with the stack levels of each name for the end tags.
class XmlDocument::TreeBuilder {
public:
    // The name views in the stack and the level map point into the document's text, so that text
    // must not change while the builder is in use.
    TreeBuilder(XmlDocument& document, std::wstring_view text) : m_doc(document), m_text(text) { m_open.reserve(7); }

    // One token of the text; false when parsing stops at it.
    bool Take(const Token& k) {
        switch (k.kind) {
        case Token::Error:
            IllFormed();
            m_doc.Report({k.event, nullptr, {}, L"offset", k.start});
            // With a '>' found, parsing goes on after the bad tag. Without one, a second entry
            // records that the tag never ended, and parsing stops.
            if (k.terminated) return true;
            m_doc.Report({L"unterminated_tag_syntax", L"type", L"tag", L"offset", k.start});
            return false;
        case Token::Unterminated:
            IllFormed();
            m_doc.Report({L"unterminated_tag_syntax", L"type", k.event, L"offset", k.start});
            return false;
        case Token::StartTag:
            StartTag(k);
            return true;
        case Token::EndTag:
            EndTag(k);
            return true;
        default:
            return true;
        }
    }

    // The end of the text: what is still open never got its end tag.
    void Finish(uint32_t textEnd) {
        if (!m_open.empty()) Unend(0, textEnd);
    }

private:
    struct Open {
        Position position;
        std::wstring_view name;
    };

    void IllFormed() { m_doc.Rec(0).flags |= kFlagIllFormed; }

    std::wstring_view NameOf(const Token& k) const { return m_text.substr(k.nameStart, k.nameEnd - k.nameStart); }

    // A new element, the last child of the innermost open one; open until its end tag
    // unless the tag is empty.
    void StartTag(const Token& k) {
        const uint32_t startTag = k.end - k.start;
        // The tag is reported but gets no record and is not opened, so elements inside it become
        // children of the enclosing element. Parsing continues.
        if (startTag > kStartTagMax) {  // longer than the index can record
            IllFormed();
            m_doc.Report({L"start_tag_too_long", nullptr, {}, L"offset", k.start});
            return;
        }
        const Position parent = m_open.empty() ? 0 : m_open.back().position;
        const Position x = m_doc.NewRecord();
        Record& r = m_doc.Rec(x);
        r.start = k.start;
        r.SetTagLengths(startTag, 0);
        // For other tags the length is not known yet; EndTag or Unend sets it.
        if (k.empty) r.length = startTag;
        m_doc.LinkLastChild(parent, x);
        if (!k.empty) {
            const std::wstring_view name = NameOf(k);
            // Stored before the push below, so the current stack size is exactly the level this
            // element is about to get.
            m_levels[name].push_back(static_cast<uint32_t>(m_open.size()));
            m_open.push_back({x, name});
        }
    }

    // Ends the innermost open element of the tag's name; those opened inside it and
    // still open never got their end tags.
    void EndTag(const Token& k) {
        const uint32_t endTag = k.end - k.start;
        const std::wstring_view name = NameOf(k);
        if (endTag > kEndTagMax) {  // longer than the index can record
            IllFormed();
            m_doc.Report({L"end_tag_too_long", nullptr, {}, L"offset", k.start});
            return;
        }
        auto found = m_levels.find(name);
        if (found == m_levels.end()) {
            IllFormed();
            m_doc.Report({L"lone_end_tag", L"tagname", std::wstring(name), L"offset", k.start});
            return;
        }
        // Valid without a check, because PopLevel erases a name as soon as its last level is gone.
        const size_t level = found->second.back();
        // Clears the elements above the match first. In "<a><b><c></a>" the stack is a, b, c; the
        // end tag matches level 0, so b and c are unended from level 1 and a is then the top of
        // the stack, ready for the pop below.
        if (level + 1 < m_open.size()) Unend(level + 1, k.start + 1);
        Record& r = m_doc.Rec(m_open[level].position);
        // The length covers the whole element, from the '<' of its start tag to the '>' of its end
        // tag.
        r.length = k.end - r.start;
        r.SetTagLengths(r.StartTagLength(), endTag);
        PopLevel(name);
        m_open.pop_back();
    }

    // Removes the innermost level of the name, so elements must leave the stack from the top down.
    // Otherwise the wrong level would go when two open elements share a name.
    void PopLevel(std::wstring_view name) {
        auto found = m_levels.find(name);
        found->second.pop_back();
        if (found->second.empty()) m_levels.erase(found);
    }

    // Every element from `level` upwards never got its end tag: it ends with its start
    // tag and its children follow it as children of the element below `level`.
    void Unend(size_t level, uint32_t offset2) {
        IllFormed();
        const Position keeper = level == 0 ? 0 : m_open[level - 1].position;
        // Runs from the top of the stack down to `level`, as PopLevel requires, so the innermost
        // unended element is reported first.
        for (size_t i = m_open.size(); i-- > level;) {
            Record& e = m_doc.Rec(m_open[i].position);
            e.length = e.StartTagLength();
            e.SetTagLengths(e.StartTagLength(), 0);
            e.flags |= kFlagNoEndTag;
            PopLevel(m_open[i].name);
            ReportEntry entry{L"unended_start_tag", L"tagname", std::wstring(m_open[i].name), L"offset", e.start};
            entry.hasOffset2 = true;
            entry.offset2 = offset2;
            m_doc.Report(entry);
        }
        // Each unended element is the last child of the one below it, so the child lists
        // join end to end; every moved child is re-parented once.
        Position tail = m_doc.Rec(m_doc.Rec(keeper).firstChild).previousSibling;
        // Going outwards to inwards keeps document order. For "<a><b><c/><d><e/></a>" b and d are
        // unended: a starts with b, takes over b's children c and d, then d's child e, and ends up
        // with b, c, d, e.
        for (size_t i = level; i < m_open.size(); ++i) {
            Record& e = m_doc.Rec(m_open[i].position);
            const Position first = e.firstChild;
            if (!first) continue;
            const Position last = m_doc.Rec(first).previousSibling;
            m_doc.Rec(tail).nextSibling = first;
            m_doc.Rec(first).previousSibling = tail;
            for (Position c = first; c; c = m_doc.Rec(c).nextSibling) m_doc.Rec(c).parent = keeper;
            e.firstChild = 0;
            tail = last;
        }
        // Restores the link from the first child to the last, which the next LinkLastChild relies
        // on.
        m_doc.Rec(m_doc.Rec(keeper).firstChild).previousSibling = tail;
        m_open.resize(level);
    }

    XmlDocument& m_doc;
    const std::wstring_view m_text;
    std::vector<Open> m_open;
    // Stack levels of the open elements of each name, innermost last: an end tag finds
    // its element without walking the whole stack.
    std::unordered_map<std::wstring_view, std::vector<uint32_t>> m_levels;
};

void XmlDocument::Parse() {
    m_parent = m_current = m_child = 0;
    // Starts with one record per 64 characters plus 8, as an estimate; NewRecord grows the store
    // when the text has more elements.
    ResetStore(m_text.size() / 64 + 8);
    // Empty text is not reported as an error, but IsWellFormed is still false because there is no
    // root.
    if (m_text.empty()) return;

    const std::wstring_view t(m_text);
    const uint32_t n = static_cast<uint32_t>(t.size());
    const Tokenizer tokens(t);
    TreeBuilder tree(*this, t);
    for (uint32_t pos = 0;;) {
        const Token k = tokens.Next(pos);
        if (k.kind == Token::End) break;
        // An Unterminated token may leave this at 0; that is harmless only because Take returns
        // false for it and ends the loop.
        pos = k.end;
        if (!tree.Take(k)) break;
    }
    tree.Finish(n);

    Rec(0).length = n;
    if (!Rec(0).firstChild) Report({L"no_root_element"});
    else if (Rec(Rec(0).firstChild).nextSibling) Report({L"root_has_sibling"});
}

// ---------------------------------------------------------------------------------------
// Navigation

bool XmlDocument::FindElement(const wchar_t* name) {
    // Continues after the current element, or starts at the parent's first child when there is
    // none. Repeated calls with one name therefore visit the matching siblings in turn.
    Position candidate = m_current ? Rec(m_current).nextSibling : Rec(m_parent).firstChild;
    // A null or empty name accepts the next element whatever its name. When nothing matches, the
    // cursor stays where it was.
    if (name && *name) {
        if (name[0] == L'/') return false;
        const std::wstring_view wanted(name);
        while (candidate && ElementName(candidate) != wanted) candidate = Rec(candidate).nextSibling;
    }
    if (!candidate) return false;
    m_current = candidate;
    m_parent = Rec(candidate).parent;
    m_child = 0;
    return true;
}

bool XmlDocument::EnterElement() {
    if (!m_current) return false;
    m_parent = m_current;
    // Without a remembered child this becomes 0, so the next FindElement starts at the first
    // child. After LeaveElement, entering again resumes at the child that was current before.
    m_current = m_child;
    m_child = 0;
    return true;
}

bool XmlDocument::LeaveElement() {
    if (!m_parent) return false;
    m_child = m_current;
    m_current = m_parent;
    m_parent = Rec(m_parent).parent;
    return true;
}

// Names are not stored in the index but read from the text on each call. The view refers to
// m_text, so it must be copied before an edit, as AddElement does for the end tag.
std::wstring_view XmlDocument::ElementName(Position position) const {
    const Record& r = Rec(position);
    const std::wstring_view t(m_text);
    uint32_t start = 0;
    uint32_t end = PassElementName(t, r.start + 1, r.start + r.StartTagLength(), &start);
    return t.substr(start, end - start);
}

// Where an attribute scan of the element's start tag must stop: before the "/>" of an
// empty-element tag, else at its '>'.
uint32_t XmlDocument::AttributeScanEnd(Position position) const {
    const Record& r = Rec(position);
    uint32_t close = r.start + r.StartTagLength() - 1;
    // The flag test matters for an unended "<a href=x/>", where the '/' belongs to the value and
    // must stay inside the scanned range.
    if (r.EndTagLength() == 0 && !(r.flags & kFlagNoEndTag) && close > r.start && m_text[close - 1] == L'/')
        return close - 1;
    return close;
}

// ---------------------------------------------------------------------------------------
// Attributes and editing

std::wstring XmlDocument::GetAttribute(const wchar_t* name) const {
    // No current element, a null name, a missing attribute and an empty value all give an empty
    // string. The name is matched with case.
    if (!m_current || !name) return {};
    const std::wstring_view t(m_text);
    const Record& r = Rec(m_current);
    const uint32_t end = AttributeScanEnd(m_current);
    const uint32_t from = PassElementName(t, r.start + 1, end);
    AttributeScan a = ScanAttributes(t, from, end, name, false);
    if (!a.found) return {};
    return Unescape(t.substr(a.valueStart, a.valueEnd - a.valueStart));
}

// Replaces removeLength characters at `at` with `insert` and moves the index with it:
// enclosing elements grow, elements that start after the change move.
void XmlDocument::ApplyEdit(uint32_t at, uint32_t removeLength, const std::wstring& insert) {
    m_text.replace(at, removeLength, insert);
    // Removing 5 and inserting 2 gives 0xFFFFFFFD, and adding that to a 32-bit offset subtracts 3.
    const uint32_t delta = static_cast<uint32_t>(insert.size()) - removeLength;  // modulo 2^32
    for (Position x = 1; x < m_nextFree; ++x) {
        Record& r = Rec(x);
        // An element starting exactly where text is inserted moves behind it. One that ends
        // exactly at `at` neither moves nor grows, so text inserted there lies outside it. Tag
        // lengths are not touched; the callers adjust them.
        if (r.start >= at + removeLength) r.start += delta;
        else if (r.start < at && r.start + r.length > at) r.length += delta;
    }
    Rec(0).length = static_cast<uint32_t>(m_text.size());
}

bool XmlDocument::SetAttribute(Position position, const wchar_t* name, const wchar_t* value) {
    if (!m_current || !IsInUse(position) || !name || !*name) return false;
    const std::wstring_view t(m_text);
    // A copy, because ApplyEdit changes the record while the old tag lengths are still needed
    // afterwards.
    const Record r = Rec(position);
    const uint32_t end = AttributeScanEnd(position);
    const uint32_t from = PassElementName(t, r.start + 1, end);
    AttributeScan a = ScanAttributes(t, from, end, name, false);

    const std::wstring quoted = L"\"" + Escape(value) + L"\"";
    uint32_t at, remove = 0;
    std::wstring insert;
    // Three cases, setting b to 2: "<a b='1'>" has its value and quotes replaced, "<a b>" gets
    // only the '=' and the value, and "<a>" gets the whole attribute. All of them end as <a
    // b="2">.
    if (a.found && a.hasValue) {
        at = a.replaceStart;
        remove = a.replaceEnd - a.replaceStart;
        insert = quoted;
    } else if (a.found) {
        at = a.nameEnd;
        insert = L"=" + quoted;
    } else {
        at = a.stop;
        insert = L" " + std::wstring(name) + L"=" + quoted;
    }
    const size_t startTag = size_t(r.StartTagLength()) + insert.size() - remove;
    // Both limits are tested before anything changes, so a refused edit leaves text and index as
    // they were. Replacing '1' by "22" in "<a b='1'>" gives 9 + 4 - 3 = 10.
    if (startTag > kStartTagMax || m_text.size() + insert.size() > kTextMax) return false;
    ApplyEdit(at, remove, insert);
    Rec(position).SetTagLengths(static_cast<uint32_t>(startTag), r.EndTagLength());
    return true;
}

// Adds an empty element after the current one, or as the parent's last child when none is current,
// or at the end of the text when there is no parent either. The new element becomes current, so
// successive calls add siblings in order.
bool XmlDocument::AddElement(const wchar_t* name, int options) {
    if (!name || !*name) return false;
    const size_t nameLength = wcslen(name);
    if (nameLength + 3 > kStartTagMax || m_text.size() + nameLength > kTextMax) return false;
    const bool breaks = !(options & kNoLineBreaks);
    const std::wstring lineBreak = breaks ? L"\r\n" : L"";
    const std::wstring element = L"<" + std::wstring(name) + L"/>";
    const Position parent = m_parent;
    const Position previous = m_current;

    uint32_t at = 0, remove = 0, elementStart = 0;
    std::wstring insert;
    bool placed = false;
    if (parent) {
        const Record p = Rec(parent);
        const uint32_t startTagEnd = p.start + p.StartTagLength();
        const bool noEndTag = p.flags & kFlagNoEndTag;
        const bool emptyTag = !noEndTag && p.EndTagLength() == 0 && m_text[startTagEnd - 2] == L'/';
        // An element without an end tag has no children in the index, so here the new element is
        // its first.
        if (emptyTag || noEndTag || p.EndTagLength() == 0) {
            // The parent gets an end tag: "<p/>" or an unended "<p>" becomes "<p>...</p>".
            const std::wstring endTag = L"</" + std::wstring(ElementName(parent)) + L">";
            if (endTag.size() > kEndTagMax) return false;
            // For "<p/>" the edit starts at the '/'. Adding c without line breaks replaces the two
            // characters at offset 2 with "><c/></p>", giving "<p><c/></p>": c starts at 3, and
            // the start tag shrinks from 4 to 3 characters.
            at = emptyTag ? startTagEnd - 2 : startTagEnd;
            remove = emptyTag ? 2 : 0;
            insert = (emptyTag ? L">" : L"") + lineBreak + element + lineBreak + endTag;
            elementStart = at + (emptyTag ? 1 : 0) + static_cast<uint32_t>(lineBreak.size());
            ApplyEdit(at, remove, insert);
            Record& q = Rec(parent);
            if (!emptyTag) q.length += static_cast<uint32_t>(insert.size());  // it ended at `at`
            q.SetTagLengths(p.StartTagLength() - (emptyTag ? 1 : 0), static_cast<uint32_t>(endTag.size()));
            q.flags &= ~kFlagNoEndTag;
            placed = true;
        } else if (p.length == p.StartTagLength() + p.EndTagLength()) {
            // There is nothing between the parent's tags, so the line break after the start tag
            // has to be added as well.
            at = startTagEnd;
            insert = lineBreak + element + lineBreak;
            elementStart = at + static_cast<uint32_t>(lineBreak.size());
            ApplyEdit(at, 0, insert);
            placed = true;
        }
    }
    if (!placed) {
        if (previous) {
            at = Rec(previous).start + Rec(previous).length;
        } else if (parent) {
            const Record& p = Rec(parent);
            at = p.start + p.length - p.EndTagLength();
        } else {
            at = static_cast<uint32_t>(m_text.size());
        }
        // Moves past the whitespace after the insertion point, so that the new element takes a
        // line of its own: between "<a/>", a line break and "<b/>" it goes directly before b. If
        // text follows the whitespace, the position stays.
        if (breaks) {
            uint32_t j = at;
            while (j < m_text.size() && IsSpace(m_text[j])) ++j;
            if (j == m_text.size() || m_text[j] == L'<') at = j;
        }
        insert = element + lineBreak;
        elementStart = at;
        ApplyEdit(at, 0, insert);
    }

    // Created only after ApplyEdit, whose loop over the records would otherwise see it too. Record
    // numbers therefore need not follow document order; only the links and offsets do.
    const Position x = NewRecord();
    Record& r = Rec(x);
    r.start = elementStart;
    r.length = static_cast<uint32_t>(nameLength + 3);
    r.SetTagLengths(r.length, 0);
    if (previous) LinkAfter(parent, previous, x);
    else LinkLastChild(parent, x);
    m_current = x;
    m_child = 0;
    return true;
}

// ---------------------------------------------------------------------------------------
// Declared encoding

std::wstring XmlDocument::DeclaredEncoding(std::wstring_view t) {
    // Looks for an XML declaration first, then for a Content-Type meta tag in an HTML head. The
    // encoding is returned as written; an empty string means that none was found or that a syntax
    // error came first.
    const Tokenizer tokens(t);
    bool first = true;  // no markup seen yet
    bool html = false;
    for (uint32_t pos = 0;;) {
        const Token k = tokens.Next(pos);
        if (k.kind == Token::End || k.kind == Token::Error || k.kind == Token::Unterminated) return {};
        pos = k.end;
        if (k.kind == Token::Text) continue;
        // Text in front does not count, but after any other markup an "xml" instruction is no
        // longer taken as the declaration.
        const bool wasFirst = first;
        first = false;
        const std::wstring_view name = t.substr(k.nameStart, k.nameEnd - k.nameStart);
        if (k.kind == Token::Instruction && wasFirst && EqualsNoCase(name, L"xml")) {
            AttributeScan a = ScanAttributes(t, k.nameEnd, k.close, L"encoding", true);
            return a.found ? Unescape(t.substr(a.valueStart, a.valueEnd - a.valueStart)) : std::wstring();
        }
        if (k.kind == Token::EndTag && html && EqualsNoCase(name, L"head")) return {};
        if (k.kind != Token::StartTag) continue;
        if (!html) {
            // A first start tag other than html ends the search, so ordinary XML without a
            // declaration is not read to its end.
            if (!EqualsNoCase(name, L"html")) return {};
            html = true;
            continue;
        }
        if (!EqualsNoCase(name, L"meta")) continue;
        // Leaves the '/' of an empty-element tag out of the scan.
        const uint32_t end = k.empty ? k.close - 1 : k.close;
        AttributeScan equiv = ScanAttributes(t, k.nameEnd, end, L"http-equiv", true);
        if (!equiv.found ||
            !EqualsNoCase(t.substr(equiv.valueStart, equiv.valueEnd - equiv.valueStart), L"Content-Type"))
            continue;
        AttributeScan content = ScanAttributes(t, k.nameEnd, end, L"content", true);
        if (!content.found) continue;
        const std::wstring value = Unescape(t.substr(content.valueStart, content.valueEnd - content.valueStart));
        std::wstring lowered(value);
        // Lowering keeps the length, so an offset found in this copy also applies to `value`, from
        // which the result is cut with its case intact.
        for (auto& c : lowered) c = AsciiLower(c);
        // In "text/html; charset=utf-8" the word is at 11, the '=' at 18, and the result "utf-8"
        // starts at 19. Without the word or the '=', the search goes on with the next meta tag.
        size_t at = lowered.find(L"charset");
        if (at == std::wstring::npos) continue;
        at += 7;
        while (at < value.size() && IsSpace(value[at])) ++at;
        if (at >= value.size() || value[at] != L'=') continue;
        ++at;
        while (at < value.size() && IsSpace(value[at])) ++at;
        size_t wordEnd = at;
        while (wordEnd < value.size() && !IsSpace(value[wordEnd]) && value[wordEnd] != L';' && !IsQuote(value[wordEnd]))
            ++wordEnd;
        return value.substr(at, wordEnd - at);
    }
}
