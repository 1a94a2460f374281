// GET into text and file against a loopback server, the string split and the version
// comparison.
#include <gtest/gtest.h>

#include "HttpTestFiles.h"
#include "HttpTransfer.h"
#include "LoopbackServer.h"

namespace {

// Plain std::wstring pieces let EXPECT_EQ compare the whole list with the expected one.
std::vector<std::wstring> Pieces(const std::vector<CString>& list) {
    std::vector<std::wstring> result;
    for (const CString& piece : list) result.push_back(piece.str());
    return result;
}

// Failure answers that every transfer must report as failure.
enum class BadAnswer { NotFound, ServerError, Refused, Truncated };

// Prepares the server for one kind of failure and returns the address that triggers it. NotFound
// needs no route, since the server answers 404 for paths it does not know. The call has to come
// before the transfer, as it registers the route.
CString BadUrl(LoopbackServer& server, BadAnswer kind) {
    LoopbackServer::Response response;
    switch (kind) {
    case BadAnswer::NotFound:
        return server.Url("/nothing-here");
    case BadAnswer::ServerError:
        response.status = 500;
        // The body looks like a version, so a transfer that ignored the status would hand back a
        // believable text.
        response.body = "1.0.9";
        server.Serve("/broken", response);
        return server.Url("/broken");
    case BadAnswer::Refused: {
        CString url;
        // The port was bound for a moment and closed again, so the connection itself fails and no
        // HTTP answer arrives.
        url.Format(L"http://127.0.0.1:%u/version", static_cast<unsigned>(LoopbackServer::UnusedPort()));
        return url;
    }
    case BadAnswer::Truncated:
        response.body = PatternBytes(30000);
        // The header still announces 30000 bytes, so the connection closes 18000 short. At 12000
        // bytes, more than one piece of 10,240 has arrived before the failure shows.
        response.sentBytes = 12000;
        server.Serve("/short", response);
        return server.Url("/short");
    }
    return CString();
}

// Both failure tests loop over this list, so a new BadAnswer value is tested once it is added here
// too.
const BadAnswer kBadAnswers[] = {BadAnswer::NotFound, BadAnswer::ServerError, BadAnswer::Refused,
                                 BadAnswer::Truncated};

}  // namespace

// A text with n separators gives n + 1 pieces: "1.0." has two and gives "1", "0" and an empty
// piece. An empty separator splits nothing and gives the whole text back.
TEST(SplitString, KeepsEmptyPiecesAndTheLastPiece) {
    struct Case {
        const wchar_t* text;
        const wchar_t* separator;
        std::vector<std::wstring> pieces;
    } cases[] = {
        {L"1.0.1", L".", {L"1", L"0", L"1"}},
        {L"1..2", L".", {L"1", std::wstring(), L"2"}},
        {L"", L".", {std::wstring()}},
        {L"1.0.", L".", {L"1", L"0", std::wstring()}},
        {L".5", L".", {std::wstring(), L"5"}},
        {L"a::b::", L"::", {L"a", L"b", std::wstring()}},
        {L"abc", L"", {L"abc"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pieces(SplitString(c.text, c.separator)), c.pieces) << c.text;
    }
}

// The result is 1 when the second version is newer, -1 when the first is, and 0 when they are
// equal. Parts compare as numbers, not as text: for "1.2" and "1.10", 2 is less than 10, so the
// second is newer, although "10" sorts before "2" as text.
TEST(CompareVersions, ComparesPartByPartWithMissingPartsAsZero) {
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        int result;
    } cases[] = {
        {L"1.0.1", L"1.0.2", 1},
        {L"1.2", L"1.10", 1},
        {L"2.0", L"1.9", -1},
        {L"1.0", L"1.00", 0},
        {L"101", L"102", 1},
        {L"1.0.1", L"1.1", 1},
        // Different numbers of parts: the missing ones count as 0.
        {L"1.0", L"1.0.0", 0},
        {L"1.0", L"2.0.0", 1},
        {L"2.0.0", L"1.0", -1},
        {L"1.0.0.1", L"1.0", -1},
        {L"1", L"1.0.0.1", 1},
        // Leading digits only; a part without digits reads as 0.
        {L"1.2b", L"1.3", 1},
        {L"1.x", L"1.0", 0},
        {L"", L"0", 0},
        {L"v2", L"1", 1},
        // Numbers too long for any integer type still compare sensibly.
        {L"1.99999999999999999999999", L"1.2", -1},
        {L"18446744073709551615", L"18446744073709551614", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareVersions(c.first, c.second), c.result) << c.first << L" vs " << c.second;
    }
}

TEST(HttpTransferGetText, ReturnsTheBodyAsUtf8Text) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    server.Serve("/version", "1.0.2");
    // The literal is split before the "e" because a hex escape takes every hex digit that follows,
    // and "\x9Fe" would be read as one number.
    server.Serve("/greeting", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
    // 25,003 bytes take two whole pieces of 10,240 and a rest of 4,523. The different ending shows
    // that the rest is kept and lands last.
    std::string big(25000, 'a');
    big += "end";
    server.Serve("/big", big);
    LoopbackServer::Response unannounced;
    unannounced.body = "2.1";
    // With no Content-Length, the closing connection is what marks the end of the body.
    unannounced.announceLength = false;
    server.Serve("/unannounced", unannounced);

    HttpTransfer transfer;
    // One text serves all four calls, so each must replace what the call before left rather than
    // append to it.
    CString text;
    EXPECT_EQ(transfer.GetText(server.Url("/version"), text), HttpTransfer::kFinished);
    EXPECT_EQ(text, L"1.0.2");
    EXPECT_EQ(transfer.GetText(server.Url("/greeting"), text), HttpTransfer::kFinished);
    EXPECT_EQ(text, L"Gr\u00FC\u00DFe \u20AC");
    EXPECT_EQ(transfer.GetText(server.Url("/big"), text), HttpTransfer::kFinished);
    EXPECT_EQ(text.GetLength(), 25003);
    EXPECT_EQ(text.str().substr(25000), L"end");
    EXPECT_EQ(transfer.GetText(server.Url("/unannounced"), text), HttpTransfer::kFinished);
    EXPECT_EQ(text, L"2.1");
}

// The truncated answer is the strict case: 12000 bytes have arrived by the time it fails, yet the
// caller's text may not show them. The text may therefore be assigned after the whole body is in,
// not piece by piece.
TEST(HttpTransferGetText, FailuresLeaveTheTextAsItWas) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    for (BadAnswer kind : kBadAnswers) {
        HttpTransfer transfer;
        CString text = L"unchanged";
        EXPECT_EQ(transfer.GetText(BadUrl(server, kind), text), HttpTransfer::kFailed) << static_cast<int>(kind);
        EXPECT_EQ(text, L"unchanged") << static_cast<int>(kind);
    }
}

TEST(HttpTransferGetText, StopsWhenCancelled) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    HttpTransfer transfer;
    LoopbackServer::Response response;
    response.body = std::string(100000, 'x');
    // The server thread calls Cancel after sending two pieces and sends the rest once Cancel has
    // returned. The stop thus falls in the middle of the body without relying on timing.
    response.pauseAfter = 2 * HttpTransfer::kPieceSize;
    response.onPause = [&transfer] { transfer.Cancel(); };
    server.Serve("/slow", response);

    CString text;
    EXPECT_EQ(transfer.GetText(server.Url("/slow"), text), HttpTransfer::kStopped);
    // What a stopped call leaves in the text is open: empty and partial both pass, the full body
    // does not.
    EXPECT_LT(text.GetLength(), 100000);
    // The next transfer starts with the flag set again.
    server.Serve("/version", "3.0");
    EXPECT_EQ(transfer.GetText(server.Url("/version"), text), HttpTransfer::kFinished);
    EXPECT_EQ(text, L"3.0");
}

TEST(HttpTransferDownload, WritesTheBodyAndPostsProgressByPiece) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    TempFolder folder;
    std::string body = PatternBytes(25000);
    server.Serve("/firmware.zip", body);
    ProgressWindow progress;
    // Without a window nothing would be posted, and the lists below would fail for a misleading
    // reason.
    ASSERT_NE(progress.Handle(), nullptr);

    // A new transfer object starts at 0, so the first 0 is not posted again.
    HttpTransfer transfer;
    CString path = folder.Path(L"download.bin");
    EXPECT_EQ(transfer.Download(server.Url("/firmware.zip"), path, progress.Handle()), HttpTransfer::kFinished);
    EXPECT_EQ(ReadFileBytes(path), body);
    // 25000 / 10240 gives 2 whole pieces, and the values after the fixed steps fit 10 + 90 * 1 / 2
    // = 55 and 10 + 90 * 2 / 2 = 100.
    EXPECT_EQ(progress.Take(), (std::vector<int>{2, 8, 10, 55, 100}));

    // Two whole pieces of 10,240 bytes: 55 after the first, 100 after the second; the
    // partial third piece and the end post nothing new since 100 is the last value.
    ASSERT_TRUE(WriteFileBytes(path, "old content"));
    EXPECT_EQ(transfer.Download(server.Url("/firmware.zip"), path, progress.Handle()), HttpTransfer::kFinished);
    EXPECT_EQ(ReadFileBytes(path), body);
    // The same transfer object last posted 100, so the 0 at the start is now a change and is
    // posted.
    EXPECT_EQ(progress.Take(), (std::vector<int>{0, 2, 8, 10, 55, 100}));
}

TEST(HttpTransferDownload, WithoutAnnouncedLengthPostsOnlyTheFixedSteps) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    TempFolder folder;
    LoopbackServer::Response response;
    response.body = PatternBytes(40000);
    response.announceLength = false;
    server.Serve("/package.zip", response);
    ProgressWindow progress;

    HttpTransfer transfer;
    CString path = folder.Path(L"package.zip");
    EXPECT_EQ(transfer.Download(server.Url("/package.zip"), path, progress.Handle()), HttpTransfer::kFinished);
    EXPECT_EQ(ReadFileBytes(path), response.body);
    // 40000 bytes hold three whole pieces, but with no announced total there is no share to work
    // out, so nothing is posted between 10 and 100.
    EXPECT_EQ(progress.Take(), (std::vector<int>{2, 8, 10, 100}));

    // Without a window nothing is posted, and the download works the same.
    EXPECT_EQ(transfer.Download(server.Url("/package.zip"), path, nullptr), HttpTransfer::kFinished);
    EXPECT_EQ(ReadFileBytes(path), response.body);
}

TEST(HttpTransferDownload, FailuresLeaveNoFile) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    TempFolder folder;
    for (BadAnswer kind : kBadAnswers) {
        CString path = folder.Path(L"archive.zip");
        // Written anew for each kind, so no round depends on what the one before left at this
        // path.
        ASSERT_TRUE(WriteFileBytes(path, "an older download"));
        HttpTransfer transfer;
        EXPECT_EQ(transfer.Download(BadUrl(server, kind), path, nullptr), HttpTransfer::kFailed)
            << static_cast<int>(kind);
        // A download that fails before the file is replaced leaves the old one alone;
        // a cut-off body leaves nothing.
        if (kind == BadAnswer::Truncated) {
            EXPECT_FALSE(PathExists(path));
        } else {
            EXPECT_EQ(ReadFileBytes(path), "an older download") << static_cast<int>(kind);
        }
    }
}

TEST(HttpTransferDownload, CancelStopsAndLeavesNoFile) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    TempFolder folder;
    HttpTransfer transfer;
    LoopbackServer::Response response;
    response.body = PatternBytes(200000);
    response.pauseAfter = 3 * HttpTransfer::kPieceSize;
    response.onPause = [&transfer] { transfer.Cancel(); };
    server.Serve("/firmware.zip", response);
    ProgressWindow progress;

    CString path = folder.Path(L"firmware.zip");
    EXPECT_EQ(transfer.Download(server.Url("/firmware.zip"), path, progress.Handle()), HttpTransfer::kStopped);
    EXPECT_FALSE(PathExists(path));
    std::vector<int> posted = progress.Take();
    ASSERT_FALSE(posted.empty());
    // The final 100 is posted for a stopped download too, so it means the transfer is over, not
    // that it succeeded. It cannot come from the pieces received: 3 of 19 whole ones would give
    // about 24.
    EXPECT_EQ(posted.back(), 100);
}

TEST(HttpTransferDownload, FileThatCannotBeCreatedFails) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    TempFolder folder;
    // The answer itself is good, so the missing folder is the one cause of failure. Download is
    // expected to report it and not to create the folder.
    server.Serve("/firmware.zip", PatternBytes(100));
    HttpTransfer transfer;
    CString path = folder.Path(L"missing-folder\\firmware.zip");
    EXPECT_EQ(transfer.Download(server.Url("/firmware.zip"), path, nullptr), HttpTransfer::kFailed);
    EXPECT_FALSE(PathExists(path));
}
