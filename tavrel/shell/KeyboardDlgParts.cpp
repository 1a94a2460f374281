// The window's part factory: the one place that makes the window's parts and wires each
// to the parts it works with. A part is made after the parts it uses at once; a member
// made later (the session, the worker, the keyboard settings, the pages) is handed as a
// reference the part keeps and reaches only once the window is made.
#include <memory>

#include "KeyboardDlg.h"

namespace {
// The part a test's maker makes, or the standard part.
template <typename Part, typename Maker>
std::unique_ptr<Part> MakePart(const Maker& maker, const typename Part::Parts& parts) {
    return maker ? maker(parts) : std::make_unique<Part>(parts);
}
}  // namespace

KeyboardDlg::KeyboardDlg(const PageFactory& pageFactory) : KeyboardDlg(pageFactory, PartMakers{}) {}

KeyboardDlg::KeyboardDlg(const PageFactory& pageFactory, const PartMakers& parts)
    : m_pages(MakePart<WindowPages>(parts.pages, PagesParts())),
      m_frame(MakePart<WindowFrame>(parts.frame, FrameParts())),
      m_dialogs(MakePart<UpdateDialogs>(parts.dialogs, DialogsParts())),
      m_deviceLink(MakePart<WindowDeviceLink>(parts.device, DeviceLinkParts())),
      m_workerLink(MakePart<WindowWorkerLink>(parts.worker, WorkerLinkParts())),
      m_lightingHost(MakePart<WindowLightingHost>(parts.lighting, LightingHostParts())),
      m_profileHost(MakePart<WindowProfileHost>(parts.profiles, ProfileHostParts())) {
    m_pageViews = pageFactory.MakePages({.keyHost = *this,
                                         .lightingHost = *m_lightingHost,
                                         .window = *this,
                                         .pageHost = m_pagesHost,
                                         .macroHost = m_pagesHost,
                                         .advancedKeyHost = m_pagesHost,
                                         .settingsHost = m_settings,
                                         .shared = m_shared,
                                         .visualizer = m_visualizer});
}

WindowPages::Parts KeyboardDlg::PagesParts() {
    return {.thread = *this, .window = *this, .worker = m_worker, .shared = m_shared, .session = m_session, .profiles = m_profiles,
            .visualizer = m_visualizer, .views = m_pageViews};
}

WindowDeviceLink::Parts KeyboardDlg::DeviceLinkParts() {
    return {.thread = *this, .worker = m_worker, .session = m_session, .pages = *m_pages, .frame = *m_frame, .settings = m_settings};
}

WindowWorkerLink::Parts KeyboardDlg::WorkerLinkParts() {
    return {.thread = *this, .worker = m_worker, .session = m_session, .shared = m_shared, .pages = *m_pages, .frame = *m_frame,
            .dialogs = *m_dialogs, .deviceLink = *m_deviceLink, .visualizer = m_visualizer};
}

WindowLightingHost::Parts KeyboardDlg::LightingHostParts() { return {.window = *this, .pages = *m_pages, .views = m_pageViews}; }

WindowProfileHost::Parts KeyboardDlg::ProfileHostParts() {
    return {.answers = *this, .window = *this, .worker = m_worker, .shared = m_shared, .session = m_session, .profiles = m_profiles,
            .pagesHost = m_pagesHost, .lighting = *m_lightingHost, .pages = *m_pages, .frame = *m_frame, .dialogs = *m_dialogs,
            .views = m_pageViews};
}

WindowPageHost::Parts KeyboardDlg::PagesHostParts() {
    return {.window = *this, .capture = m_capture, .profiles = m_profiles, .pages = *m_pages, .dialogs = *m_dialogs, .views = m_pageViews, .unsent = m_shared.Unsent()};
}

UpdateDialogs::Parts KeyboardDlg::DialogsParts() {
    return {.window = *this, .thread = *this, .worker = m_worker, .shared = m_shared, .session = m_session};
}

WindowFrame::Parts KeyboardDlg::FrameParts() {
    return {.window = *this, .endProgram = [this] { EndProgram(); }, .showPage = [this](int tabIndex) { OnPageTabSelected(tabIndex); }};
}

WindowTexts::Parts KeyboardDlg::TextsParts() { return {.window = *this, .pages = *m_pages, .lighting = *m_lightingHost, .views = m_pageViews}; }

KeyboardSettings::Parts KeyboardDlg::SettingsParts() {
    return {.window = *this, .thread = *this, .worker = m_worker, .shared = m_shared, .session = m_session, .deviceLink = *m_deviceLink,
            .frame = *m_frame, .pages = *m_pages, .dialogs = *m_dialogs, .texts = m_texts};
}
