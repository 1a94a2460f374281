// XmlDocument::Load and XmlDocument::Save: byte order marks, the declared encoding, the
// UTF-8 test and the conversions between a file's bytes and the UTF-16 document text.
#include "XmlDocument.h"
#include "XmlEncoding.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "UniqueHandle.h"

namespace {

// Longest file taken: its text must fit the element index's 32-bit offsets.
constexpr long long kFileMax = 0x7FFFFFF0;
// The mark, the wide form and the declared encoding are all sought within this many leading bytes,
// so a declaration has to lie inside them. A shorter file is examined whole.
constexpr size_t kHeadSize = 1024;

// Load compares the first size bytes and skips them; Save writes them back when flag is set in
// m_formatFlags. The two-byte marks leave the third array element unused, so go by size, not by
// the array's length.
struct ByteOrderMark {
    unsigned char bytes[3];
    size_t size;
    const wchar_t* name;
    unsigned flag;
    unsigned codePage;
};

// Searched in this order; the first match wins.
constexpr ByteOrderMark kMarks[] = {
    {{0xEF, 0xBB, 0xBF}, 3, L"UTF-8", XmlDocument::kFormatUtf8, xmlenc::kUtf8},
    {{0xFF, 0xFE}, 2, L"UTF-16LE", XmlDocument::kFormatUtf16LE, xmlenc::kUtf16LE},
    {{0xFE, 0xFF}, 2, L"UTF-16BE", XmlDocument::kFormatUtf16BE, xmlenc::kUtf16BE},
};

// A document without a mark whose '<' comes in 16- or 32-bit units, as the class itself
// writes a document that declares UTF-16 or UTF-32. Such bytes are never UTF-8 text.
struct WideForm {
    const wchar_t* name;
    unsigned codePage;
};

// Tells the form by where the zeros lie around '<' in the first four bytes. The text <? is 3C 00
// 3F 00 in UTF-16LE, while '<' alone fills 3C 00 00 00 in UTF-32LE; the test of b[2] for non-zero
// keeps the two apart. Fewer than four bytes, or no match, gives null. The result points to static
// data and must not be freed.
const WideForm* DetectWideForm(const unsigned char* b, size_t size) {
    static constexpr WideForm kUtf32LE{L"UTF-32", xmlenc::kUtf32LE};
    static constexpr WideForm kUtf32BE{L"UTF-32BE", xmlenc::kUtf32BE};
    static constexpr WideForm kUtf16LE{L"UTF-16LE", xmlenc::kUtf16LE};
    static constexpr WideForm kUtf16BE{L"UTF-16BE", xmlenc::kUtf16BE};
    if (size < 4) return nullptr;
    if (b[0] == '<' && b[1] == 0 && b[2] == 0 && b[3] == 0) return &kUtf32LE;
    if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == '<') return &kUtf32BE;
    if (b[0] == '<' && b[1] == 0 && b[2] != 0 && b[3] == 0) return &kUtf16LE;
    if (b[0] == 0 && b[1] == '<' && b[2] == 0 && b[3] != 0) return &kUtf16BE;
    return nullptr;
}

bool IsUtf16(unsigned codePage) { return codePage == xmlenc::kUtf16LE || codePage == xmlenc::kUtf16BE; }
bool IsUtf32(unsigned codePage) { return codePage == xmlenc::kUtf32LE || codePage == xmlenc::kUtf32BE; }

// Removes the units of the given size whose bytes are all zero; returns how many.
size_t RemoveZeroUnits(std::string& bytes, size_t unit) {
    size_t kept = 0, removed = 0;
    // Compacts in place: kept is the write position and cannot pass i, the read position. With
    // unit 2, the bytes 41 00 00 00 42 00 become 41 00 42 00 and the result is 1.
    for (size_t i = 0; i < bytes.size(); i += unit) {
        const size_t n = std::min(unit, bytes.size() - i);
        // A short unit at the end is not tested and stays, even if its bytes are zero.
        bool zero = n == unit;
        for (size_t k = 0; zero && k < n; ++k) zero = bytes[i + k] == 0;
        if (zero) {
            ++removed;
            continue;
        }
        std::memmove(&bytes[kept], &bytes[i], n);
        kept += n;
    }
    bytes.resize(kept);
    return removed;
}

// Call it straight after the failing step, before another system call can replace the last error.
// The fallback serves failures that leave it at 0, so the entry does not carry the success code.
DWORD ErrorOr(DWORD fallback) {
    DWORD code = GetLastError();
    return code ? code : fallback;
}

}  // namespace

// Text and report are built in locals; the members change only at the end or in fail, so the
// former document stays until then. False covers both a file that could not be read and one read
// in full whose text is not well formed.
bool XmlDocument::Load(const wchar_t* path) {
    std::wstring report;
    auto fileError = [&report](DWORD code) {
        AddReportEntry(report, {L"file_error", L"msg", xmlenc::SystemMessage(code), L"n", code});
    };
    // Returns false so that a failing step can end Load in one statement. The report is moved in
    // after Clear, so nothing Clear does to m_result can drop it.
    auto fail = [&](DWORD code) {
        fileError(code);
        Clear();
        m_formatFlags = 0;
        m_result = std::move(report);
        return false;
    };
    try {
        FileStream file(path ? _wfopen(path, L"rb") : nullptr);
        if (!file) return fail(path ? ErrorOr(ERROR_OPEN_FAILED) : ERROR_INVALID_PARAMETER);

        // A negative length stands for both failures: the seek to the end, or _ftelli64 itself
        // returning -1.
        long long length = -1;
        if (_fseeki64(file.Get(), 0, SEEK_END) == 0) length = _ftelli64(file.Get());
        if (length < 0 || _fseeki64(file.Get(), 0, SEEK_SET) != 0) return fail(ErrorOr(ERROR_SEEK));
        // Checked before the buffer is allocated. The limit also keeps the byte count within the
        // int that Decode passes to MultiByteToWideChar.
        if (length > kFileMax) return fail(ERROR_FILE_TOO_LARGE);

        // The first bytes: byte order mark, or the text that declares the encoding.
        std::string bytes(static_cast<size_t>(length), '\0');
        const size_t headSize = std::min<size_t>(bytes.size(), kHeadSize);
        if (fread(bytes.data(), 1, headSize, file.Get()) != headSize) return fail(ErrorOr(ERROR_READ_FAULT));
        const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());

        unsigned flags = 0;
        // 0 means not decided yet: a mark or a wide form settles it at once, a name is looked up
        // after the whole file is read.
        unsigned codePage = 0;
        size_t unit = 1;
        size_t offset = 0;
        std::wstring encoding;
        for (const ByteOrderMark& mark : kMarks) {
            if (headSize >= mark.size && std::memcmp(head, mark.bytes, mark.size) == 0) {
                flags = mark.flag;
                codePage = mark.codePage;
                unit = IsUtf16(codePage) ? 2 : 1;
                encoding = mark.name;
                offset = mark.size;
                AddReportEntry(report, {L"bom"});
                break;
            }
        }
        if (!flags) {
            // Wide text read as UTF-8 would have zeros between its characters, so it is ruled out
            // before the declaration is looked for.
            if (const WideForm* wide = DetectWideForm(head, headSize)) {
                encoding = wide->name;
                codePage = wide->codePage;
                unit = IsUtf16(codePage) ? 2 : 1;
            } else {
                std::wstring headText;
                // A character cut in two at the end of the head does no harm, as this text serves
                // only to find the declaration.
                xmlenc::Decode(bytes.data(), headSize, xmlenc::kUtf8, headText);
                encoding = DeclaredEncoding(headText);
                // XML that declares no encoding is UTF-8 by default. Text that does not begin with
                // '<' keeps an empty name, which leads to the UTF-8 test further down.
                if (encoding.empty() && headSize > 0 && head[0] == '<') encoding = L"UTF-8";
            }
        }

        // The rest in one piece.
        const size_t restSize = bytes.size() - headSize;
        const size_t restRead = restSize ? fread(bytes.data() + headSize, 1, restSize, file.Get()) : 0;
        if (restRead != restSize) {
            if (ferror(file.Get())) return fail(ErrorOr(ERROR_READ_FAULT));
            bytes.resize(headSize + restRead);  // the file got shorter while it was read
        }
        bytes.erase(0, offset);

        std::wstring text;
        if (bytes.empty()) {
            AddReportEntry(report, {L"read", L"encoding", encoding, L"length", 0});
        } else if (unit == 2) {
            // The length is in 16-bit units, counted before zero units go: 7 bytes give 3, and the
            // next line cuts off the odd byte.
            AddReportEntry(report, {L"read", L"encoding", encoding, L"length", bytes.size() / 2});
            bytes.resize(bytes.size() / 2 * 2);
            if (size_t removed = RemoveZeroUnits(bytes, 2))
                AddReportEntry(report, {L"nulls_removed", nullptr, {}, L"count", removed});
            if (codePage == xmlenc::kUtf16BE) AddReportEntry(report, {L"endian_swap"});
            xmlenc::Decode(bytes.data(), bytes.size(), codePage, text);
        } else {
            AddReportEntry(report, {L"read", L"encoding", encoding, L"length", bytes.size()});
            if (!codePage) codePage = encoding.empty() ? 0 : xmlenc::CodePageFromName(encoding);
            // Zero bytes are dropped; in UTF-32 text only whole zero units.
            if (size_t removed = RemoveZeroUnits(bytes, IsUtf32(codePage) ? 4 : 1))
                AddReportEntry(report, {L"nulls_removed", nullptr, {}, L"count", removed});
            // The read entry was added with an empty encoding, so a passed test fills it in
            // afterwards. If the test fails the name stays empty, and CodePageFromName turns that
            // into the system's ANSI code page.
            if (encoding.empty()) {
                if (xmlenc::PassesUtf8Test(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
                    encoding = L"UTF-8";
                    SetReportAttribute(report, L"read", L"encoding", encoding);
                }
                AddReportEntry(report, {L"utf8_detection"});
                codePage = xmlenc::CodePageFromName(encoding);
            }
            xmlenc::Decode(bytes.data(), bytes.size(), codePage, text);
            AddReportEntry(report, {L"converted_to", L"encoding", L"UTF-16", L"length", text.size()});
        }
        // Gives the file's bytes back before Parse works on the text, so that a large file is not
        // held in two forms.
        bytes.clear();
        bytes.shrink_to_fit();

        // The text is complete by now, so a failed close adds an entry but does not reject the
        // document.
        if (!file.Close()) fileError(ErrorOr(ERROR_WRITE_FAULT));
        m_formatFlags = flags;
        m_text = std::move(text);
        m_result = std::move(report);
        Parse();
        return IsWellFormed();
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

// Writes the mark if m_formatFlags asks for one, then the text in a single encoding. The variable
// written carries a failure past the later steps, and m_result receives the report on success and
// failure alike.
bool XmlDocument::Save(const wchar_t* path) {
    std::wstring report;
    auto fileError = [&report](DWORD code) {
        AddReportEntry(report, {L"file_error", L"msg", xmlenc::SystemMessage(code), L"n", code});
    };
    bool written = false;
    try {
        FileStream file(path ? _wfopen(path, L"wb") : nullptr);
        if (!file) {
            fileError(path ? ErrorOr(ERROR_OPEN_FAILED) : ERROR_INVALID_PARAMETER);
            m_result = std::move(report);
            return false;
        }
        auto write = [&](const void* data, size_t size) {
            if (size == 0) return true;
            // Flushed at once: a write the system refuses is reported here, not lost in
            // the stream's buffer.
            if (fwrite(data, 1, size, file.Get()) == size && fflush(file.Get()) == 0) return true;
            fileError(ErrorOr(ERROR_WRITE_FAULT));
            return false;
        };

        std::wstring encoding;
        unsigned codePage = 0;
        written = true;
        for (const ByteOrderMark& mark : kMarks) {
            if (m_formatFlags & mark.flag) {
                written = write(mark.bytes, mark.size);
                if (written) AddReportEntry(report, {L"bom"});
                encoding = mark.name;
                codePage = mark.codePage;
                break;
            }
        }
        if (written && !codePage && !m_text.empty()) {
            // Without a mark the declaration in the text decides, so editing it changes the bytes
            // of the next save.
            encoding = DeclaredEncoding(m_text);
            if (encoding.empty()) encoding = L"UTF-8";
            codePage = xmlenc::CodePageFromName(encoding);
        }
        if (!written) {
            // the mark could not be written
        } else if (m_text.empty()) {
            // Opening with "wb" has already emptied the file, so at most a mark stands in it.
            AddReportEntry(report, {L"write", L"encoding", encoding, L"length", 0});
        } else if (IsUtf16(codePage)) {
            std::string bytes;
            // Not looked at afterwards: Encode copies UTF-16 units unchanged and leaves it false.
            bool lost = false;
            xmlenc::Encode(m_text, codePage, bytes, lost);
            if (codePage == xmlenc::kUtf16BE) AddReportEntry(report, {L"endian_swap"});
            written = write(bytes.data(), bytes.size());
            // Length counts UTF-16 units here, but bytes in the write entry of the branch below.
            if (written) AddReportEntry(report, {L"write", L"encoding", encoding, L"length", m_text.size()});
        } else {
            AddReportEntry(report, {L"converted_from", L"encoding", L"UTF-16", L"length", m_text.size()});
            std::string bytes;
            bool lost = false;
            if (!xmlenc::Encode(m_text, codePage, bytes, lost)) {
                // The system has no conversion to this code page: nothing is written.
                fileError(ErrorOr(ERROR_INVALID_PARAMETER));
                written = false;
            } else {
                if (lost) AddReportEntry(report, {L"conversion_loss"});
                written = write(bytes.data(), bytes.size());
                if (written) AddReportEntry(report, {L"write", L"encoding", encoding, L"length", bytes.size()});
            }
        }
        if (!file.Close()) fileError(ErrorOr(ERROR_WRITE_FAULT));
    } catch (const std::bad_alloc&) {
        fileError(ERROR_NOT_ENOUGH_MEMORY);
        written = false;
    }
    m_result = std::move(report);
    return written;
}
