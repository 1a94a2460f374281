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

// What each part is given: the narrow calls of the state and of the parts made before it.
struct KeyboardDlg::PartWiring {
    static WindowPages::Parts Pages(KeyboardDlg& dlg) {
        return {.thread = dlg, .tasks = dlg.m_state.worker.Tasks(), .shared = dlg.m_state.shared, .session = dlg.m_state.session,
                .profiles = dlg.m_state.profiles, .visualizer = dlg.m_visualizer, .views = dlg.m_pageViews};
    }

    static WindowFrame::Parts Frame(KeyboardDlg& dlg) {
        return {.window = dlg, .endProgram = [&dlg] { dlg.m_end.Run(); }, .showPage = [&dlg](int tabIndex) { dlg.OnPageTabSelected(tabIndex); },
                .settingsPage = [&dlg] { return dlg.m_pageViews.settings.get(); }};
    }

    static UpdateDialogs::Parts Dialogs(KeyboardDlg& dlg) {
        return {.window = dlg, .thread = dlg, .tasks = dlg.m_state.worker.Tasks(), .shared = dlg.m_state.shared, .updates = dlg.m_state.session.Updates()};
    }

    static WindowLightingHost::Parts LightingHost(KeyboardDlg& dlg) { return {.window = dlg, .pages = *dlg.m_pages, .views = dlg.m_pageViews}; }

    static WindowTexts::Parts Texts(KeyboardDlg& dlg) {
        return {.frame = *dlg.m_frame, .profiles = dlg.m_state.profiles, .pages = *dlg.m_pages, .lighting = *dlg.m_lightingHost,
                .views = dlg.m_pageViews};
    }

    static KeyboardSettings::Parts Settings(KeyboardDlg& dlg) {
        // The device link keeps the loaded entry's name and is made after the settings, which
        // it tells of a reload: the settings ask for the name only when their dialog opens.
        return {.window = dlg, .thread = dlg, .worker = dlg.m_state.worker, .shared = dlg.m_state.shared, .session = dlg.m_state.session,
                .entryName = [&dlg] { return dlg.m_deviceLink->EntryName(); },
                .settingsPage = [&dlg] { return dlg.m_pageViews.settings.get(); }, .frame = *dlg.m_frame,
                .pages = *dlg.m_pages, .dialogs = *dlg.m_dialogs, .texts = dlg.m_texts};
    }

    static WindowDeviceLink::Parts DeviceLink(KeyboardDlg& dlg) {
        return {.thread = dlg, .requests = dlg.m_state.worker, .tasks = dlg.m_state.worker, .devices = dlg.m_state.session, .pages = *dlg.m_pages,
                .frame = *dlg.m_frame, .frameControls = dlg.m_frame->Controls(), .tray = dlg.m_frame->Tray(), .settings = dlg.m_settings};
    }

    static WindowWorkerLink::Parts WorkerLink(KeyboardDlg& dlg) {
        // The worker's pauses are the device session's: the device link's.
        return {.thread = dlg, .workerStep = [&worker = dlg.m_state.worker] { worker.Step(); }, .updates = dlg.m_state.session.Updates(),
                .shared = dlg.m_state.shared, .pages = *dlg.m_pages, .refreshes = *dlg.m_pages, .frame = *dlg.m_frame, .dialogs = *dlg.m_dialogs,
                .devicePause = [&link = *dlg.m_deviceLink](DWORD milliseconds) { link.DevicePause(milliseconds); }, .visualizer = dlg.m_visualizer};
    }

    static WindowPageHost::Parts PagesHost(KeyboardDlg& dlg) {
        return {.window = dlg, .capture = dlg.m_capture, .profiles = dlg.m_state.profiles, .pages = *dlg.m_pages, .dialogs = *dlg.m_dialogs, .views = dlg.m_pageViews,
                .unsent = dlg.m_state.shared.Unsent()};
    }

    static StartSequence::Parts Start(KeyboardDlg& dlg) {
        return {.window = dlg, .paint = dlg.m_PaintManager, .frame = *dlg.m_frame, .views = dlg.m_pageViews, .settings = dlg.m_settings,
                .deviceLink = *dlg.m_deviceLink, .worker = dlg.m_state.worker, .shared = dlg.m_state.shared};
    }

    static WindowBoxes::Parts Boxes(KeyboardDlg& dlg) { return {.window = dlg, .dialogs = *dlg.m_dialogs, .capture = dlg.m_capture}; }

    static ProgramEnd::Parts End(KeyboardDlg& dlg) {
        return {.window = dlg, .worker = dlg.m_state.worker, .dialogs = *dlg.m_dialogs, .tray = dlg.m_frame->Tray()};
    }

    static WindowProfileHost::Parts ProfileHost(KeyboardDlg& dlg) {
        return {.answers = dlg, .window = dlg, .worker = dlg.m_state.worker, .shared = dlg.m_state.shared,
                .sessionLighting = dlg.m_state.session.Lighting(), .profiles = dlg.m_state.profiles, .advancedProfile = dlg.m_pagesHost,
                .lightProfile = *dlg.m_lightingHost, .pages = *dlg.m_pages, .frame = *dlg.m_frame, .dialogs = *dlg.m_dialogs, .views = dlg.m_pageViews};
    }
};

KeyboardDlg::KeyboardDlg(const PageFactory& pageFactory) : KeyboardDlg(pageFactory, PartMakers{}) {}

KeyboardDlg::KeyboardDlg(const PageFactory& pageFactory, const PartMakers& parts)
    : m_pages(MakePart<WindowPages>(parts.pages, PartWiring::Pages(*this))),
      m_frame(MakePart<WindowFrame>(parts.frame, PartWiring::Frame(*this))),
      m_dialogs(MakePart<UpdateDialogs>(parts.dialogs, PartWiring::Dialogs(*this))),
      m_lightingHost(MakePart<WindowLightingHost>(parts.lighting, PartWiring::LightingHost(*this))),
      m_texts(PartWiring::Texts(*this)),
      m_settings(PartWiring::Settings(*this)),
      m_deviceLink(MakePart<WindowDeviceLink>(parts.device, PartWiring::DeviceLink(*this))),
      m_workerLink(MakePart<WindowWorkerLink>(parts.worker, PartWiring::WorkerLink(*this))),
      m_pagesHost(PartWiring::PagesHost(*this)),
      m_profileHost(MakePart<WindowProfileHost>(parts.profiles, PartWiring::ProfileHost(*this))),
      m_start(PartWiring::Start(*this)),
      m_placement(*this, m_PaintManager, [this] { m_start.DrawAheadAgain(); }),
      m_boxes(PartWiring::Boxes(*this)),
      m_end(PartWiring::End(*this)) {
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

