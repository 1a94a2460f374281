/*
 * Loads the program's private font files on demand and hands their GDI+ families to registered
 * holders. Hold and Drop keep a reference-counted set in a process-wide table. FindFor takes the
 * holder's set from that table and passes the name to Find, which remembers one result per face
 * and calls Load for a face it has not met. The table's lock is released before the set's own lock
 * is taken, so reading a font file does not block Hold or Drop.
 */
#include "ProgramFonts.h"

#include "FontFileView.h"
#include "Manager.h"

namespace {

// The font files of the library's faces in the program's "fonts" folder, each loaded
// under the face name the library asks for.
const struct {
    const wchar_t* file;
    const wchar_t* face;
} kProgramFontFiles[] = {
    {L"AlibabaPuHuiTi-Regular.ttf", L"AlibabaPuHuiTi-Regular"},
    {L"AlibabaPuHuiTi-SemiBold.ttf", L"AlibabaPuHuiTi-SemiBold"},
    {L"AlibabaPuHuiTi-Bold.ttf", L"AlibabaPuHuiTi-Bold"},
    {L"AlibabaPuHuiTi-ExtraBold.ttf", L"AlibabaPuHuiTi-ExtraBold"},
    {L"AlibabaPuHuiTi-Medium.ttf", L"AlibabaPuHuiTi-Medium"},
    {L"AlibabaPuHuiTi-Light.ttf", L"AlibabaPuHuiTi-Light"},
};

// Who holds the shared set. The holders' handles are taken out under the lock, so the
// last one is dropped (and the set freed) outside it.
struct Holders {
    std::mutex lock;
    std::weak_ptr<ProgramFonts> shared;
    std::map<const void*, std::shared_ptr<ProgramFonts>> held;
};

Holders& TheHolders() {
    static Holders* holders = new Holders;   // never freed: windows may go at exit
    return *holders;
}

}  // namespace

void ProgramFonts::Hold(const void* holder) {
    Holders& holders = TheHolders();
    std::lock_guard<std::mutex> hold(holders.lock);
    // One Drop undoes any number of Holds by the same holder, since a repeat adds nothing.
    if (holders.held.count(holder)) return;
    // Null both before the first set is made and after the last holder has gone; either way a new
    // set starts with no faces loaded.
    std::shared_ptr<ProgramFonts> fonts = holders.shared.lock();
    if (!fonts) {
        fonts = std::make_shared<ProgramFonts>();
        holders.shared = fonts;
    }
    holders.held[holder] = std::move(fonts);
}

void ProgramFonts::Drop(const void* holder) {
    // Declared before the lock guard, so it is destroyed after it: a set that goes with this
    // handle runs its destructor with the table unlocked.
    std::shared_ptr<ProgramFonts> dropped;
    Holders& holders = TheHolders();
    std::lock_guard<std::mutex> hold(holders.lock);
    auto found = holders.held.find(holder);
    if (found == holders.held.end()) return;
    dropped = std::move(found->second);
    holders.held.erase(found);
}

Gdiplus::FontFamily* ProgramFonts::FindFor(const void* holder, const wchar_t* faceName) {
    std::shared_ptr<ProgramFonts> fonts;
    {
        Holders& holders = TheHolders();
        std::lock_guard<std::mutex> hold(holders.lock);
        auto found = holders.held.find(holder);
        if (found == holders.held.end()) return nullptr;
        // This copy keeps the set alive through Find even if the holder is dropped on another
        // thread meanwhile. The returned family belongs to the set, so it is usable only while a
        // holder still keeps that set.
        fonts = found->second;
    }
    return fonts->Find(faceName);
}

ProgramFonts::~ProgramFonts() {
    // Each family before the collection its face lives in.
    m_faces.clear();
    for (auto& file : m_files) file->family.reset();
}

Gdiplus::FontFamily* ProgramFonts::Find(const wchar_t* faceName) {
    if (!faceName || !*faceName) return nullptr;
    std::lock_guard<std::mutex> hold(m_lock);
    const CString face(faceName);
    auto known = m_faces.find(face);
    if (known != m_faces.end()) return known->second.get();
    std::unique_ptr<Gdiplus::FontFamily> family;
    for (const auto& font : kProgramFontFiles) {
        if (face != font.face) continue;
        CString path;
        path.Format(L"%s\\fonts\\%s", GetAppFolder().GetString(), font.file);
        // The clone gives the face a family of its own to delete; the loaded file keeps the
        // original, which another face may also be cloned from.
        if (Gdiplus::FontFamily* loaded = Load(path)) family.reset(loaded->Clone());
        break;
    }
    Gdiplus::FontFamily* result = family.get();
    // A null result is stored too, so a missing file or an unknown name is tried once for the life
    // of the set.
    m_faces[face] = std::move(family);
    return result;
}

// Reads and extends m_files without locking: Find calls it with m_lock held.
Gdiplus::FontFamily* ProgramFonts::Load(const CString& path) {
    auto file = std::make_unique<LoadedFile>();
    file->view = std::make_unique<FontFileView>(path);
    if (!file->view->Loaded()) return nullptr;
    const FontFileView& bytes = *file->view;
    // Compared before GDI+ gets the bytes: on a match the new view is discarded and the earlier
    // file's family serves this face as well.
    for (const auto& loaded : m_files) {
        if (loaded->view->SameFontAs(bytes)) return loaded->family.get();
    }
    file->collection = std::make_unique<Gdiplus::PrivateFontCollection>();
    if (file->collection->AddMemoryFont(file->view->Bytes(), static_cast<INT>(file->view->Size())) != Gdiplus::Ok ||
        file->collection->GetFamilyCount() < 1)
        return nullptr;
    file->family = std::make_unique<Gdiplus::FontFamily>();
    INT found = 0;
    if (file->collection->GetFamilies(1, file->family.get(), &found) != Gdiplus::Ok || found < 1) return nullptr;
    Gdiplus::FontFamily* family = file->family.get();
    file->view->LetPagesGo();
    m_files.push_back(std::move(file));
    return family;
}
