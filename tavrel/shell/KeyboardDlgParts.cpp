// The window's part factory: the one place that makes the window's parts and wires each
// to what it works with. The state (shared values, session, worker, profile commands) is
// made first; each part is made after everything it is given, and is given the narrow
// calls it makes, not the whole part or state that answers them. The pages, which need
// their hosts, are made last, into the page set the parts were given (empty until then).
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
      m_lightingHost(MakePart<WindowLightingHost>(parts.lighting, LightingHostParts())),
      m_texts(TextsParts()),
      m_settings(SettingsParts()),
      m_deviceLink(MakePart<WindowDeviceLink>(parts.device, DeviceLinkParts())),
      m_workerLink(MakePart<WindowWorkerLink>(parts.worker, WorkerLinkParts())),
      m_pagesHost(PagesHostParts()),
      m_profileHost(MakePart<WindowProfileHost>(parts.profiles, ProfileHostParts())) {
    // Before anything runs: the session, the worker and the profile commands answer to
    // the parts just made.
    m_state.BindHosts(*m_deviceLink, *m_workerLink, *m_profileHost);
    m_pageViews = pageFactory.MakePages({.keyHost = *this,
                                         .lightingHost = *m_lightingHost,
                                         .window = *this,
                                         .pageHost = m_pagesHost,
                                         .macroHost = m_pagesHost,
                                         .advancedKeyHost = m_pagesHost,
                                         .settingsHost = m_settings,
                                         .shared = m_state.shared,
                                         .visualizer = m_visualizer});
}

WindowPages::Parts KeyboardDlg::PagesParts() {
    return {.thread = *this, .tasks = m_state.worker.Tasks(), .shared = m_state.shared, .session = m_state.session,
            .profiles = m_state.profiles, .visualizer = m_visualizer, .views = m_pageViews};
}

WindowFrame::Parts KeyboardDlg::FrameParts() {
    return {.window = *this, .endProgram = [this] { EndProgram(); }, .showPage = [this](int tabIndex) { OnPageTabSelected(tabIndex); },
            .settingsPage = [this] { return m_pageViews.settings.get(); }};
}

UpdateDialogs::Parts KeyboardDlg::DialogsParts() {
    return {.window = *this, .thread = *this, .tasks = m_state.worker.Tasks(), .shared = m_state.shared, .updates = m_state.session.Updates()};
}

WindowLightingHost::Parts KeyboardDlg::LightingHostParts() { return {.window = *this, .pages = *m_pages, .views = m_pageViews}; }

WindowTexts::Parts KeyboardDlg::TextsParts() {
    return {.frame = *m_frame, .profiles = m_state.profiles, .pages = *m_pages, .lighting = *m_lightingHost, .views = m_pageViews};
}

KeyboardSettings::Parts KeyboardDlg::SettingsParts() {
    // The device link keeps the loaded entry's name and is made after the settings, which
    // it tells of a reload: the settings ask for the name only when their dialog opens.
    return {.window = *this, .thread = *this, .worker = m_state.worker, .shared = m_state.shared, .session = m_state.session,
            .entryName = [this] { return m_deviceLink->EntryName(); },
            .settingsPage = [this] { return m_pageViews.settings.get(); }, .frame = *m_frame,
            .pages = *m_pages, .dialogs = *m_dialogs, .texts = m_texts};
}

WindowDeviceLink::Parts KeyboardDlg::DeviceLinkParts() {
    return {.thread = *this, .requests = m_state.worker, .tasks = m_state.worker, .devices = m_state.session, .pages = *m_pages,
            .frame = *m_frame, .frameControls = m_frame->Controls(), .tray = m_frame->Tray(), .settings = m_settings};
}

WindowWorkerLink::Parts KeyboardDlg::WorkerLinkParts() {
    // The worker's pauses are the device session's: the device link's.
    return {.thread = *this, .workerStep = [&worker = m_state.worker] { worker.Step(); }, .updates = m_state.session.Updates(),
            .shared = m_state.shared, .pages = *m_pages, .refreshes = *m_pages, .frame = *m_frame, .dialogs = *m_dialogs,
            .devicePause = [&link = *m_deviceLink](DWORD milliseconds) { link.DevicePause(milliseconds); }, .visualizer = m_visualizer};
}

WindowPageHost::Parts KeyboardDlg::PagesHostParts() {
    return {.window = *this, .capture = m_capture, .profiles = m_state.profiles, .pages = *m_pages, .dialogs = *m_dialogs, .views = m_pageViews,
            .unsent = m_state.shared.Unsent()};
}

WindowProfileHost::Parts KeyboardDlg::ProfileHostParts() {
    return {.answers = *this, .window = *this, .worker = m_state.worker, .shared = m_state.shared,
            .sessionLighting = m_state.session.Lighting(), .profiles = m_state.profiles, .advancedProfile = m_pagesHost,
            .lightProfile = *m_lightingHost, .pages = *m_pages, .frame = *m_frame, .dialogs = *m_dialogs, .views = m_pageViews};
}
