// The window's parts are made after what they are handed: each part made by the window
// finds the worker's task queue and the shared values already made when it is made, and
// the session, the worker and the profile commands answer to the parts the window made
// (the keyboard connects through them).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "MainWindowFixture.h"
#include "TaskQueue.h"

namespace {

class WindowPartsTest : public MainWindowFixture<> {
protected:
    // What each part found of the state when it was made: the worker's queue readable
    // and empty, and nothing connected yet.
    std::map<std::string, bool> stateFound;

    struct CheckedPages : WindowPages {
        CheckedPages(const Parts& parts, WindowPartsTest& test) : WindowPages(parts) {
            test.stateFound["pages"] = parts.tasks.Count() == 0 && !parts.shared.Ready().load();
        }
    };
    struct CheckedDialogs : UpdateDialogs {
        CheckedDialogs(const Parts& parts, WindowPartsTest& test) : UpdateDialogs(parts) {
            test.stateFound["dialogs"] = parts.tasks.Count() == 0 && !parts.shared.Ready().load();
        }
    };
    struct CheckedDeviceLink : WindowDeviceLink {
        // The frame is made, its controls not yet.
        CheckedDeviceLink(const Parts& parts, WindowPartsTest& test) : WindowDeviceLink(parts) {
            test.stateFound["device link"] = parts.frameControls.pageTabs == nullptr;
        }
    };
    struct CheckedWorkerLink : WindowWorkerLink {
        CheckedWorkerLink(const Parts& parts, WindowPartsTest& test) : WindowWorkerLink(parts) {
            test.stateFound["worker link"] = !parts.shared.Ready().load() && !parts.shared.Connected().load();
        }
    };
    struct CheckedProfileHost : WindowProfileHost {
        CheckedProfileHost(const Parts& parts, WindowPartsTest& test) : WindowProfileHost(parts) {
            test.stateFound["profile host"] = !parts.shared.Ready().load();
        }
    };
    KeyboardDlg::PartMakers WindowParts() override {
        return {.device = [this](const WindowDeviceLink::Parts& w) { return std::make_unique<CheckedDeviceLink>(w, *this); },
                .worker = [this](const WindowWorkerLink::Parts& w) { return std::make_unique<CheckedWorkerLink>(w, *this); },
                .dialogs = [this](const UpdateDialogs::Parts& w) { return std::make_unique<CheckedDialogs>(w, *this); },
                .pages = [this](const WindowPages::Parts& w) { return std::make_unique<CheckedPages>(w, *this); },
                .profiles = [this](const WindowProfileHost::Parts& w) { return std::make_unique<CheckedProfileHost>(w, *this); }};
    }
};

TEST_F(WindowPartsTest, EachPartFindsTheStateMadeAndTheKeyboardConnectsThroughTheParts) {
    for (const char* part : {"pages", "dialogs", "device link", "worker link", "profile host"}) {
        ASSERT_TRUE(stateFound.count(part)) << part << " was not made by the window";
        EXPECT_TRUE(stateFound[part]) << part;
    }
    // The session, the worker and the profile commands reach their hosts: the connect's
    // news comes through the links onto the window.
    ASSERT_TRUE(OpenConnected());
}

}  // namespace
