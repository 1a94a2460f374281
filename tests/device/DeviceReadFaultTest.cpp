// Reads that the keyboard does not fully acknowledge: whichever piece goes unanswered,
// the database (and the held performance array) stays exactly as it was, and no
// settings block is written from a failed read.
#include <functional>
#include <sstream>

#include "DeviceLinkFixture.h"

using namespace device_link_test;

namespace {
// Each test makes the simulated keyboard leave one piece of a read unanswered and checks that the
// failed read leaves no trace. SetUp stores a profile that differs from the keyboard's contents,
// Snapshot turns the stored rows and the session's held array into text, and
// ExpectUnchangedForEachPiece compares that text after failing each piece in turn. The read tests
// then run the same read undisturbed, which shows that the snapshot can detect a change.
class DeviceReadFaultTest : public DeviceLinkTest {
protected:
    void SetUp() override {
        DeviceLinkTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StoreProfile(false));
    }

    // Everything the reads may change, as text.
    std::string Snapshot() {
        std::ostringstream out;
        RecordList<LightRecord> lights;
        // A failed query must fail the test here: two empty lists would compare equal and hide a
        // lost row.
        EXPECT_FALSE(db.Lighting().GetLightsOfProfile(kProfile, lights).Failed());
        for (const auto& l : lights) {
            out << "light " << l->mode << ' ' << l->brightness << ' ' << l->speed << ' ' << l->direction << ' ' << l->colorful << ' '
                << l->colorindex << ' ' << l->color_value << ' ' << l->status << '\n';
        }
        RecordList<UserLightRgbRecord> colors;
        EXPECT_FALSE(db.Lighting().GetUserLightColors(kProfile, colors).Failed());
        for (const auto& c : colors) out << "color " << c->key_code << ' ' << c->key_rgb << '\n';
        RecordList<KeyPerfRecord> perfs;
        EXPECT_FALSE(db.KeyPerfs().GetKeyPerfs(kProfile, perfs).Failed());
        for (const auto& p : perfs) {
            out << "perf " << p->key_code << ' ' << p->switch_type << ' ' << p->key_mode << ' ' << p->key_actuation << ' ' << p->rt_press << ' '
                << p->rt_release << ' ' << p->deadzone_state << ' ' << p->press_deadzone << ' ' << p->release_deadzone << '\n';
        }
        // The session's array is kept apart from the database rows, so a read that spared one but
        // altered the other still shows.
        for (const KeyPerfRecord& p : dlg.Session().KeyPerfs()) out << "held " << p.key_code << ' ' << p.key_actuation << ' ' << p.rt_press << '\n';
        return out.str();
    }

    // Drops both sends of one piece (the request and its one resend) and runs the read.
    template <class Read>
    void ExpectUnchangedForEachPiece(uint8_t command, int firstPiece, int pieces, Read read) {
        // Taken once before the loop, so a change left by any piece also fails the pieces after
        // it.
        const std::string before = Snapshot();
        for (int piece = firstPiece; piece < firstPiece + pieces; ++piece) {
            SCOPED_TRACE(testing::Message() << "command " << int(command) << " piece " << piece);
            // With piece 6 of 7 dropped, pieces 0 to 5 have already been answered; a read that
            // stored data as it arrived would be caught here.
            keyboard.DropAck(command, piece, 2);
            keyboard.ClearReceived();
            EXPECT_FALSE(read());
            EXPECT_EQ(Snapshot(), before);
            // A failed read still has to end with 0x02, the command that also closes a complete
            // lighting read.
            EXPECT_EQ(Commands().back(), 0x02);
        }
    }
};
}  // namespace

TEST_F(DeviceReadFaultTest, ReadLightingChangesNothingWithoutEveryAcknowledgement) {
    auto read = [&] { return dlg.Session().Lighting().ReadLighting(kProfile); };
    ExpectUnchangedForEachPiece(0x05, 0, 1, read);
    ExpectUnchangedForEachPiece(0x0A, 0, 7, read);
    // Complete, the same read changes the database.
    const std::string before = Snapshot();
    EXPECT_TRUE(read());
    EXPECT_NE(Snapshot(), before);
}

TEST_F(DeviceReadFaultTest, ReadKeyPerformanceChangesNothingWithoutEveryAcknowledgement) {
    auto read = [&] { return dlg.Session().ReadKeyPerformance(kProfile); };
    // 19 pieces are eighteen full 56-byte steps and a shorter last one.
    ExpectUnchangedForEachPiece(0xA0, 0, 19, read);
    const std::string before = Snapshot();
    EXPECT_TRUE(read());
    EXPECT_NE(Snapshot(), before);
}

TEST_F(DeviceReadFaultTest, NoSettingsBlockIsWrittenFromAFailedRead) {
    // A copy, because Memory returns a reference and the later comparison would otherwise match
    // the block with itself.
    const std::vector<uint8_t> block = Memory(simkbd::kSettingsBlockMemory);
    dlg.Shared().LightMode() = 3;
    const std::vector<std::function<bool()>> writes = {[&] { return dlg.Session().Lighting().SendLightMode(); }, [&] { return dlg.Session().SendDeviceSettings(); }};
    for (const auto& write : writes) {
        // Armed again for each write, since the request and its resend use up both drops.
        keyboard.DropAck(0x05, 0, 2);   // the request and its resend
        keyboard.ClearReceived();
        EXPECT_FALSE(write());
        EXPECT_EQ(keyboard.ReceivedCommands(0x06).size(), 0u);
        EXPECT_EQ(Commands().back(), 0x02);
        EXPECT_EQ(Memory(simkbd::kSettingsBlockMemory), block);
    }
}
