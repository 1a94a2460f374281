/*
 * Turns encoding names into Windows code page numbers and converts text between a code page's
 * bytes and UTF-16. A name is lowered, hashed to a bucket and compared there; the number found is
 * what Decode and Encode take. Those two handle UTF-16 and UTF-32 themselves, because the Windows
 * conversion functions do not serve these code pages, and pass the others to the system. The only
 * shared state is the bucket table, built on first use and just read from then on. A separate byte
 * test helps to choose an encoding when no name is known, and system error codes are turned into
 * one-line messages.
 */
#include "XmlEncoding.h"

#include <array>
#include <vector>

namespace xmlenc {
namespace {

// A name maps to one code page, and several names may share a number. The name must be stored in
// lower case, since CodePageFromName lowers its input before comparing; an entry with a capital
// letter could not be found.
struct Charset {
    std::wstring_view name;  // lower case
    unsigned codePage;
};

// Names of the IANA character-set registry and the names Windows gives its code pages.
constexpr Charset kCharsets[] = {
    // Unicode
    {L"utf-8", 65001}, {L"utf8", 65001}, {L"unicode-1-1-utf-8", 65001}, {L"unicode-2-0-utf-8", 65001},
    {L"x-unicode20utf8", 65001}, {L"x-unicode2-0-utf-8", 65001}, {L"csutf8", 65001},
    {L"utf-7", 65000}, {L"utf7", 65000}, {L"unicode-1-1-utf-7", 65000}, {L"unicode-2-0-utf-7", 65000},
    {L"x-unicode2-0-utf-7", 65000}, {L"csunicode11utf7", 65000},
    {L"utf-16", 1200}, {L"utf-16le", 1200}, {L"utf16", 1200}, {L"unicode", 1200}, {L"ucs-2", 1200},
    {L"iso-10646-ucs-2", 1200}, {L"csunicode", 1200}, {L"csutf16le", 1200},
    {L"utf-16be", 1201}, {L"unicodefffe", 1201}, {L"csutf16be", 1201},
    {L"utf-32", 12000}, {L"utf-32le", 12000}, {L"utf32", 12000}, {L"csutf32le", 12000},
    {L"utf-32be", 12001}, {L"csutf32be", 12001},
    // ASCII
    {L"us-ascii", 20127}, {L"ascii", 20127}, {L"ansi_x3.4-1968", 20127}, {L"ansi_x3.4-1986", 20127},
    {L"iso-ir-6", 20127}, {L"iso_646.irv:1991", 20127}, {L"iso646-us", 20127}, {L"us", 20127},
    {L"ibm367", 20127}, {L"cp367", 20127}, {L"csascii", 20127},
    // ISO 8859
    {L"iso-8859-1", 28591}, {L"iso8859-1", 28591}, {L"iso_8859-1", 28591}, {L"iso_8859-1:1987", 28591},
    {L"iso-ir-100", 28591}, {L"latin1", 28591}, {L"l1", 28591}, {L"ibm819", 28591}, {L"cp819", 28591},
    {L"csisolatin1", 28591}, {L"cp28591", 28591},
    {L"iso-8859-2", 28592}, {L"iso8859-2", 28592}, {L"iso_8859-2", 28592}, {L"iso_8859-2:1987", 28592},
    {L"iso-ir-101", 28592}, {L"latin2", 28592}, {L"l2", 28592}, {L"csisolatin2", 28592},
    {L"iso-8859-3", 28593}, {L"iso_8859-3", 28593}, {L"iso_8859-3:1988", 28593}, {L"iso-ir-109", 28593},
    {L"latin3", 28593}, {L"l3", 28593}, {L"csisolatin3", 28593},
    {L"iso-8859-4", 28594}, {L"iso_8859-4", 28594}, {L"iso_8859-4:1988", 28594}, {L"iso-ir-110", 28594},
    {L"latin4", 28594}, {L"l4", 28594}, {L"csisolatin4", 28594},
    {L"iso-8859-5", 28595}, {L"iso_8859-5", 28595}, {L"iso_8859-5:1988", 28595}, {L"iso-ir-144", 28595},
    {L"cyrillic", 28595}, {L"csisolatincyrillic", 28595},
    {L"iso-8859-6", 28596}, {L"iso_8859-6", 28596}, {L"iso_8859-6:1987", 28596}, {L"iso-ir-127", 28596},
    {L"ecma-114", 28596}, {L"arabic", 28596}, {L"csisolatinarabic", 28596},
    {L"iso-8859-7", 28597}, {L"iso_8859-7", 28597}, {L"iso_8859-7:1987", 28597}, {L"iso-ir-126", 28597},
    {L"elot_928", 28597}, {L"ecma-118", 28597}, {L"greek", 28597}, {L"greek8", 28597},
    {L"csisolatingreek", 28597},
    {L"iso-8859-8", 28598}, {L"iso_8859-8", 28598}, {L"iso_8859-8:1988", 28598}, {L"iso-ir-138", 28598},
    {L"hebrew", 28598}, {L"visual", 28598}, {L"csisolatinhebrew", 28598},
    {L"iso-8859-8-i", 38598}, {L"iso_8859-8-i", 38598}, {L"logical", 38598}, {L"csiso88598i", 38598},
    {L"iso-8859-9", 28599}, {L"iso_8859-9", 28599}, {L"iso_8859-9:1989", 28599}, {L"iso-ir-148", 28599},
    {L"latin5", 28599}, {L"l5", 28599}, {L"csisolatin5", 28599},
    {L"iso-8859-13", 28603}, {L"iso_8859-13", 28603}, {L"csiso885913", 28603},
    {L"iso-8859-15", 28605}, {L"iso8859-15", 28605}, {L"iso_8859-15", 28605}, {L"latin-9", 28605},
    {L"latin9", 28605}, {L"l9", 28605}, {L"csiso885915", 28605},
    {L"iso-8859-11", 874}, {L"tis-620", 874}, {L"cstis620", 874}, {L"windows-874", 874},
    {L"dos-874", 874}, {L"cp874", 874},
    // Windows
    {L"windows-1250", 1250}, {L"x-cp1250", 1250}, {L"cp1250", 1250}, {L"cswindows1250", 1250},
    {L"windows-1251", 1251}, {L"x-cp1251", 1251}, {L"cp1251", 1251}, {L"cswindows1251", 1251},
    {L"windows-1252", 1252}, {L"x-ansi", 1252}, {L"cp1252", 1252}, {L"cswindows1252", 1252},
    {L"windows-1253", 1253}, {L"cp1253", 1253}, {L"cswindows1253", 1253},
    {L"windows-1254", 1254}, {L"cp1254", 1254}, {L"cswindows1254", 1254},
    {L"windows-1255", 1255}, {L"cp1255", 1255}, {L"cswindows1255", 1255},
    {L"windows-1256", 1256}, {L"cp1256", 1256}, {L"cswindows1256", 1256},
    {L"windows-1257", 1257}, {L"cp1257", 1257}, {L"cswindows1257", 1257},
    {L"windows-1258", 1258}, {L"cp1258", 1258}, {L"cswindows1258", 1258},
    // DOS and OEM
    {L"ibm437", 437}, {L"cp437", 437}, {L"437", 437}, {L"cspc8codepage437", 437},
    {L"asmo-708", 708}, {L"dos-720", 720},
    {L"ibm737", 737}, {L"cp737", 737}, {L"ibm775", 775}, {L"cp775", 775}, {L"cspc775baltic", 775},
    {L"ibm850", 850}, {L"cp850", 850}, {L"850", 850}, {L"cspc850multilingual", 850},
    {L"ibm852", 852}, {L"cp852", 852}, {L"852", 852}, {L"cspcp852", 852},
    {L"ibm855", 855}, {L"cp855", 855}, {L"855", 855}, {L"csibm855", 855},
    {L"ibm857", 857}, {L"cp857", 857}, {L"857", 857}, {L"csibm857", 857},
    {L"ibm00858", 858}, {L"ccsid00858", 858}, {L"cp00858", 858}, {L"pc-multilingual-850+euro", 858},
    {L"ibm860", 860}, {L"cp860", 860}, {L"860", 860}, {L"csibm860", 860},
    {L"ibm861", 861}, {L"cp861", 861}, {L"861", 861}, {L"cp-is", 861}, {L"csibm861", 861},
    {L"dos-862", 862}, {L"ibm862", 862}, {L"cp862", 862}, {L"862", 862}, {L"cspc862latinhebrew", 862},
    {L"ibm863", 863}, {L"cp863", 863}, {L"863", 863}, {L"csibm863", 863},
    {L"ibm864", 864}, {L"cp864", 864}, {L"csibm864", 864},
    {L"ibm865", 865}, {L"cp865", 865}, {L"865", 865}, {L"csibm865", 865},
    {L"ibm866", 866}, {L"cp866", 866}, {L"866", 866}, {L"csibm866", 866},
    {L"ibm869", 869}, {L"cp869", 869}, {L"869", 869}, {L"cp-gr", 869}, {L"csibm869", 869},
    // EBCDIC
    {L"ibm037", 37}, {L"cp037", 37}, {L"csibm037", 37}, {L"ebcdic-cp-us", 37}, {L"ebcdic-cp-ca", 37},
    {L"ebcdic-cp-wt", 37}, {L"ebcdic-cp-nl", 37},
    {L"ibm500", 500}, {L"cp500", 500}, {L"csibm500", 500}, {L"ebcdic-cp-be", 500}, {L"ebcdic-cp-ch", 500},
    {L"ibm870", 870}, {L"cp870", 870}, {L"csibm870", 870}, {L"ebcdic-cp-roece", 870}, {L"ebcdic-cp-yu", 870},
    {L"cp875", 875}, {L"ibm1026", 1026}, {L"cp1026", 1026}, {L"csibm1026", 1026}, {L"ibm01047", 1047},
    {L"ibm01140", 1140}, {L"ccsid01140", 1140}, {L"cp01140", 1140}, {L"ebcdic-us-37+euro", 1140},
    {L"ibm01141", 1141}, {L"ccsid01141", 1141}, {L"cp01141", 1141}, {L"ebcdic-de-273+euro", 1141},
    {L"ibm01142", 1142}, {L"ccsid01142", 1142}, {L"cp01142", 1142}, {L"ebcdic-dk-277+euro", 1142},
    {L"ebcdic-no-277+euro", 1142},
    {L"ibm01143", 1143}, {L"ccsid01143", 1143}, {L"cp01143", 1143}, {L"ebcdic-fi-278+euro", 1143},
    {L"ebcdic-se-278+euro", 1143},
    {L"ibm01144", 1144}, {L"ccsid01144", 1144}, {L"cp01144", 1144}, {L"ebcdic-it-280+euro", 1144},
    {L"ibm01145", 1145}, {L"ccsid01145", 1145}, {L"cp01145", 1145}, {L"ebcdic-es-284+euro", 1145},
    {L"ibm01146", 1146}, {L"ccsid01146", 1146}, {L"cp01146", 1146}, {L"ebcdic-gb-285+euro", 1146},
    {L"ibm01147", 1147}, {L"ccsid01147", 1147}, {L"cp01147", 1147}, {L"ebcdic-fr-297+euro", 1147},
    {L"ibm01148", 1148}, {L"ccsid01148", 1148}, {L"cp01148", 1148}, {L"ebcdic-international-500+euro", 1148},
    {L"ibm01149", 1149}, {L"ccsid01149", 1149}, {L"cp01149", 1149}, {L"ebcdic-is-871+euro", 1149},
    {L"ibm273", 20273}, {L"cp273", 20273}, {L"csibm273", 20273},
    {L"ibm277", 20277}, {L"ebcdic-cp-dk", 20277}, {L"ebcdic-cp-no", 20277}, {L"csibm277", 20277},
    {L"ibm278", 20278}, {L"cp278", 20278}, {L"ebcdic-cp-fi", 20278}, {L"ebcdic-cp-se", 20278},
    {L"csibm278", 20278},
    {L"ibm280", 20280}, {L"cp280", 20280}, {L"ebcdic-cp-it", 20280}, {L"csibm280", 20280},
    {L"ibm284", 20284}, {L"cp284", 20284}, {L"ebcdic-cp-es", 20284}, {L"csibm284", 20284},
    {L"ibm285", 20285}, {L"cp285", 20285}, {L"ebcdic-cp-gb", 20285}, {L"csibm285", 20285},
    {L"ibm290", 20290}, {L"cp290", 20290}, {L"ebcdic-jp-kana", 20290}, {L"csibm290", 20290},
    {L"ibm297", 20297}, {L"cp297", 20297}, {L"ebcdic-cp-fr", 20297}, {L"csibm297", 20297},
    {L"ibm420", 20420}, {L"cp420", 20420}, {L"ebcdic-cp-ar1", 20420}, {L"csibm420", 20420},
    {L"ibm423", 20423}, {L"cp423", 20423}, {L"ebcdic-cp-gr", 20423}, {L"csibm423", 20423},
    {L"ibm424", 20424}, {L"cp424", 20424}, {L"ebcdic-cp-he", 20424}, {L"csibm424", 20424},
    {L"x-ebcdic-koreanextended", 20833}, {L"ibm-thai", 20838}, {L"csibmthai", 20838},
    {L"ibm871", 20871}, {L"cp871", 20871}, {L"ebcdic-cp-is", 20871}, {L"csibm871", 20871},
    {L"ibm880", 20880}, {L"cp880", 20880}, {L"ebcdic-cyrillic", 20880}, {L"csibm880", 20880},
    {L"ibm905", 20905}, {L"cp905", 20905}, {L"ebcdic-cp-tr", 20905}, {L"csibm905", 20905},
    {L"ibm00924", 20924}, {L"ccsid00924", 20924}, {L"cp00924", 20924}, {L"ebcdic-latin9--euro", 20924},
    {L"cp1025", 21025},
    // Macintosh
    {L"macintosh", 10000}, {L"mac", 10000}, {L"csmacintosh", 10000}, {L"x-mac-roman", 10000},
    {L"x-mac-japanese", 10001}, {L"x-mac-chinesetrad", 10002}, {L"x-mac-korean", 10003},
    {L"x-mac-arabic", 10004}, {L"x-mac-hebrew", 10005}, {L"x-mac-greek", 10006},
    {L"x-mac-cyrillic", 10007}, {L"x-mac-chinesesimp", 10008}, {L"x-mac-romanian", 10010},
    {L"x-mac-ukrainian", 10017}, {L"x-mac-thai", 10021}, {L"x-mac-ce", 10029},
    {L"x-mac-icelandic", 10079}, {L"x-mac-turkish", 10081}, {L"x-mac-croatian", 10082},
    // Japanese
    {L"shift_jis", 932}, {L"shift-jis", 932}, {L"sjis", 932}, {L"windows-31j", 932}, {L"cswindows31j", 932},
    {L"csshiftjis", 932}, {L"ms_kanji", 932}, {L"x-sjis", 932}, {L"x-ms-cp932", 932}, {L"cp932", 932},
    {L"euc-jp", 20932}, {L"x-euc-jp", 20932}, {L"cseucpkdfmtjapanese", 20932},
    {L"extended_unix_code_packed_format_for_japanese", 20932},
    {L"iso-2022-jp", 50220}, {L"csiso2022jp", 50221}, {L"iso-2022-jp-1", 50222},
    // Chinese
    {L"gb2312", 936}, {L"gbk", 936}, {L"cp936", 936}, {L"ms936", 936}, {L"windows-936", 936},
    {L"csgb2312", 936}, {L"gb_2312-80", 936}, {L"iso-ir-58", 936}, {L"chinese", 936},
    {L"csiso58gb231280", 936}, {L"x-gbk", 936},
    {L"gb18030", 54936}, {L"hz-gb-2312", 52936}, {L"euc-cn", 51936}, {L"x-euc-cn", 51936},
    {L"big5", 950}, {L"cn-big5", 950}, {L"x-x-big5", 950}, {L"csbig5", 950}, {L"big5-hkscs", 950},
    {L"cp950", 950},
    {L"x-chinese-cns", 20000}, {L"x-cp20001", 20001}, {L"x-chinese-eten", 20002}, {L"x-cp20003", 20003},
    {L"x-cp20004", 20004}, {L"x-cp20005", 20005}, {L"x-cp20261", 20261}, {L"x-cp20269", 20269},
    {L"x-cp20936", 20936}, {L"x-cp20949", 20949}, {L"x-cp50227", 50227},
    // Korean
    {L"ks_c_5601-1987", 949}, {L"korean", 949}, {L"ks_c_5601", 949}, {L"ks_c_5601_1987", 949},
    {L"ks_c_5601-1989", 949}, {L"iso-ir-149", 949}, {L"ksc5601", 949}, {L"ksc_5601", 949},
    {L"csksc56011987", 949}, {L"cp949", 949}, {L"windows-949", 949},
    {L"euc-kr", 51949}, {L"cseuckr", 51949}, {L"iso-2022-kr", 50225}, {L"csiso2022kr", 50225},
    {L"johab", 1361},
    // Cyrillic KOI8
    {L"koi8-r", 20866}, {L"cskoi8r", 20866}, {L"koi", 20866}, {L"koi8", 20866}, {L"koi8r", 20866},
    {L"koi8-u", 21866}, {L"koi8-ru", 21866}, {L"cskoi8u", 21866},
    // Others
    {L"x-ia5", 20105}, {L"x-ia5-german", 20106}, {L"x-ia5-swedish", 20107}, {L"x-ia5-norwegian", 20108},
    {L"x-europa", 29001},
    {L"x-iscii-de", 57002}, {L"x-iscii-be", 57003}, {L"x-iscii-ta", 57004}, {L"x-iscii-te", 57005},
    {L"x-iscii-as", 57006}, {L"x-iscii-or", 57007}, {L"x-iscii-ka", 57008}, {L"x-iscii-ma", 57009},
    {L"x-iscii-gu", 57010}, {L"x-iscii-pa", 57011},
};

// BucketOf and the array in Bucket both use this number, so the remainder is a valid index.
// Changing it alters only how the names spread, not which ones are found.
constexpr unsigned kBuckets = 155;

// Adds up the character codes and takes the remainder: "l1" is 108 + 49 = 157, which gives bucket
// 2. The order of the characters does not count, so "ibm852" and "ibm285" both sum to 471 and
// share bucket 6; the caller must still compare the full name. The argument has to be lowered
// already, or the sum differs from that of the table entry.
unsigned BucketOf(std::wstring_view lowered) {
    unsigned sum = 0;
    for (wchar_t c : lowered) sum += c;
    return sum % kBuckets;
}

// The index must be below kBuckets, as BucketOf guarantees; it is not checked here. The returned
// reference stays valid until the program ends.
const std::vector<Charset>& Bucket(unsigned index) {
    // A static local is initialised once, even if several threads arrive together. If memory runs
    // out while it is built, the exception leaves it uninitialised and the next call tries again.
    static const auto buckets = [] {
        std::array<std::vector<Charset>, kBuckets> b;
        // The views in the copied entries point to string literals, so they do not dangle. Entries
        // of one bucket keep the order of the table.
        for (const Charset& c : kCharsets) b[BucketOf(c.name)].push_back(c);
        return b;
    }();
    return buckets[index];
}

// Code pages for which the system cannot tell whether a character was lost.
bool LossUnreported(unsigned codePage) {
    // For these code pages WideCharToMultiByte wants zero flags and a null pointer for the
    // used-default result, and fails with other arguments. Encode therefore asks nothing about
    // loss for them and leaves lost false.
    switch (codePage) {
    case 50220: case 50221: case 50222: case 50225: case 50227: case 50229:
    case 52936: case 54936: case 65000: case 65001:
        return true;
    default:
        // The range takes in both ends and matches the x-iscii names of the table.
        return codePage >= 57002 && codePage <= 57011;
    }
}

// Needs four readable bytes at p. The casts come before the shifts because an unsigned char is
// promoted to signed int, where a top byte of 0x80 or more shifted by 24 would not fit. The bytes
// 3C 00 00 00 give 0x3C in little-endian order.
uint32_t ReadUnit32(const unsigned char* p, bool bigEndian) {
    return bigEndian ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                     : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
}

// One unit gives one wchar_t, or two for a character above 0xFFFF. The reserve covers one wchar_t
// for each unit and one for a cut unit; text with many pairs grows beyond it.
void DecodeUtf32(const unsigned char* bytes, size_t count, bool bigEndian, std::wstring& text) {
    text.clear();
    text.reserve(count / 4 + 1);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint32_t cp = ReadUnit32(bytes + i, bigEndian);
        // Unicode ends at 0x10FFFF, and a surrogate pair cannot express more, so a larger value
        // becomes a question mark.
        if (cp > 0x10FFFF) {
            text += L'?';
        } else if (cp > 0xFFFF) {
            // Splits the character into a surrogate pair, ten bits to each half. For 0x1F600 the
            // rest is 0xF600: the upper bits 0x3D give 0xD83D, the lower bits 0x200 give 0xDE00.
            cp -= 0x10000;
            text += wchar_t(0xD800 + (cp >> 10));
            text += wchar_t(0xDC00 + (cp & 0x3FF));
        } else {
            text += wchar_t(cp);
        }
    }
    if (i < count) text += L'?';  // a unit cut short
}

// The reverse of DecodeUtf32. It only ever sets lost to true, so the caller has to clear it first,
// as Encode does.
void EncodeUtf32(std::wstring_view text, bool bigEndian, std::string& bytes, bool& lost) {
    bytes.clear();
    bytes.reserve(text.size() * 4);
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        // The second half is looked at only if there is one, so a high surrogate at the very end
        // falls through to the branch for lone surrogates.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Both halves are used up here,
            // hence the extra step of i.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {  // a surrogate without its partner
            cp = L'?';
            lost = true;
        }
        // Lowest byte first; big-endian output takes the same four in reverse. 0x1F600 is written
        // as 00 F6 01 00 or as 00 01 F6 00.
        const char b[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), char((cp >> 16) & 0xFF), char(cp >> 24)};
        if (bigEndian) bytes.append({b[3], b[2], b[1], b[0]});
        else bytes.append(b, 4);
    }
}

}  // namespace

// Does not fail: an empty, overlong or unknown name yields the system's ANSI code page. The caller
// cannot tell such a fallback from a name that really stands for that page, and the result can
// differ between machines.
unsigned CodePageFromName(std::wstring_view name) {
    if (name.empty()) return GetACP();
    if (name.substr(0, 6) == L"UTF-32") return kUtf32LE;
    // Such a name is turned away before it is copied and hashed. The entries of the table are far
    // shorter.
    if (name.size() >= 100) return GetACP();
    std::wstring lowered(name);
    // Lowers only A to Z, without regard to the locale, which suffices for names made of ASCII
    // characters. "ISO-8859-1" becomes "iso-8859-1" and finds 28591.
    for (auto& c : lowered)
        if (c >= L'A' && c <= L'Z') c = wchar_t(c + 32);
    for (const Charset& c : Bucket(BucketOf(lowered)))
        if (c.name == lowered) return c.codePage;
    return GetACP();
}

// Judges by lead bytes and the count of bytes with the high bit set that follow. C3 A9 passes, as
// the lead asks for one more and gets it; E9 20 fails, as E9 asks for two and 20 is below 0x80.
// Empty input and pure ASCII pass too, so a pass does not prove that the writer meant UTF-8.
bool PassesUtf8Test(const unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count;) {
        const unsigned char b = bytes[i++];
        if (b < 0x80) continue;
        // UTF-8 has no lead byte from 0xF8 up, so one such byte settles the matter.
        if (b >= 0xF8) return false;
        const size_t follow = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        // Moves i over the following bytes, so the outer loop resumes at the next lead byte. A
        // sequence cut off by the end of the data fails the test.
        for (size_t k = 0; k < follow; ++k, ++i)
            if (i >= count || bytes[i] < 0x80) return false;
    }
    return true;
}

// Replaces whatever text held. False means that the system could not convert from this code page;
// the UTF-16 and UTF-32 branches do not fail, but put a question mark where a unit is cut short.
bool Decode(const char* bytes, size_t count, unsigned codePage, std::wstring& text) {
    text.clear();
    // Returns before the system call, which treats a zero length as an error.
    if (count == 0) return true;
    const auto* u = reinterpret_cast<const unsigned char*>(bytes);
    if (codePage == kUtf32LE || codePage == kUtf32BE) {
        DecodeUtf32(u, count, codePage == kUtf32BE, text);
        return true;
    }
    if (codePage == kUtf16LE || codePage == kUtf16BE) {
        // Joins two bytes to a unit by shifting, so the result does not depend on how the buffer
        // is aligned. The bytes 00 3C give 0x003C in big-endian order.
        text.resize(count / 2);
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = codePage == kUtf16BE ? wchar_t(u[2 * i] << 8 | u[2 * i + 1]) : wchar_t(u[2 * i + 1] << 8 | u[2 * i]);
        if (count % 2) text += L'?';
        return true;
    }
    // The first call has no buffer and only returns the length needed. Flags stay 0 because
    // several code pages accept nothing else, and because malformed input then gets a substitute
    // instead of failing the call. As the byte count is explicit, no terminating null is added to
    // the length.
    const int length = MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(count), nullptr, 0);
    if (length <= 0) return false;
    text.resize(length);
    return MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(count), text.data(), length) == length;
}

// Replaces bytes and resets lost. False means that the system has no usable conversion; a
// character that could not be expressed is no failure and shows only in lost.
bool Encode(std::wstring_view text, unsigned codePage, std::string& bytes, bool& lost) {
    bytes.clear();
    lost = false;
    if (text.empty()) return true;
    if (codePage == kUtf32LE || codePage == kUtf32BE) {
        EncodeUtf32(text, codePage == kUtf32BE, bytes, lost);
        return true;
    }
    if (codePage == kUtf16LE || codePage == kUtf16BE) {
        // Units are copied one by one without looking at surrogate pairs, so this form loses
        // nothing. '<' is written as 3C 00, or as 00 3C in big-endian order.
        bytes.resize(text.size() * 2);
        for (size_t i = 0; i < text.size(); ++i) {
            const char lo = char(text[i] & 0xFF), hi = char(text[i] >> 8);
            bytes[2 * i] = codePage == kUtf16BE ? hi : lo;
            bytes[2 * i + 1] = codePage == kUtf16BE ? lo : hi;
        }
        return true;
    }
    const int count = static_cast<int>(text.size());
    // Decides both the flag and the pointer below, which have to agree with what the code page
    // accepts.
    const bool ask = !LossUnreported(codePage);
    // Without best-fit mapping a character the code page lacks is replaced, and reported,
    // instead of being turned silently into a look-alike.
    DWORD flags = ask ? WC_NO_BEST_FIT_CHARS : 0;
    BOOL usedDefault = FALSE;
    int length = WideCharToMultiByte(codePage, flags, text.data(), count, nullptr, 0, nullptr, ask ? &usedDefault : nullptr);
    if (length <= 0 && ask) {  // a code page that takes no flags
        // Cleared in the variable too, so that the converting call uses the same flags as this
        // measuring call. With different flags the length could differ, and the comparison below
        // would fail.
        flags = 0;
        length = WideCharToMultiByte(codePage, 0, text.data(), count, nullptr, 0, nullptr, &usedDefault);
    }
    if (length <= 0) return false;
    bytes.resize(length);
    // The measuring call may already have set it; the result must come from the actual conversion
    // alone.
    usedDefault = FALSE;
    if (WideCharToMultiByte(codePage, flags, text.data(), count, bytes.data(), length, nullptr,
                            ask ? &usedDefault : nullptr) != length)
        return false;
    // For a code page that was not asked, usedDefault is still FALSE. There, false means that no
    // loss was reported, not that none occurred.
    lost = usedDefault != FALSE;
    return true;
}

// Gives the first line of the system's text for a code, or an empty string if there is none or it
// does not fit the buffer. Callers must therefore pass on the number as well, as the file_error
// entries do.
std::wstring SystemMessage(DWORD code) {
    wchar_t buffer[100];
    // Without FORMAT_MESSAGE_IGNORE_INSERTS, a message with a placeholder such as %1 would look
    // for arguments, and none are passed.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                  buffer, 100, nullptr);
    if (length == 0 || length >= 100) return {};
    std::wstring message(buffer, length);
    // System messages normally end in a carriage return and line feed, which would break up the
    // report entry, so the text stops before the first of them.
    size_t lineBreak = message.find_first_of(L"\r\n");
    if (lineBreak != std::wstring::npos) message.resize(lineBreak);
    return message;
}

}  // namespace xmlenc
