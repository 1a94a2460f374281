// Version checks and package downloads of the online update against a loopback server,
// with the data folder's working folder in a temporary folder.
#include <gtest/gtest.h>

#include "HttpTestFiles.h"
#include "HttpTransfer.h"
#include "LoopbackServer.h"
#include "UpdateDownload.h"

// Runs the update's version checks and package downloads with an HTTP transfer against a server on
// this machine. A check turns the server's version text into an UpdateCheckResult. A download
// fetches the archive for a version into the temp folder under the data folder and returns the
// path of the unpacked file, or an empty path on failure. Version texts end up in addresses and
// file names, so the filter for them is tested first. Results are judged by return values, files
// left on disk and the server's request count.
TEST(UpdateCheck, AcceptsOnlyShortVersionTextsOfDigitsLettersAndDots) {
    // The length limit is inclusive: ten characters pass and eleven fail. Slashes, backslashes and
    // colons must fail because the text becomes part of a path, and a trailing line break must not
    // slip through either.
    struct Case {
        const wchar_t* text;
        bool accepted;
    } cases[] = {
        {L"1.0.2", true},      {L"2.1b", true},         {L"1234567890", true}, {L"12345678901", false},
        {L"", false},          {L"1.0.2\n", false},     {L" 1.0", false},      {L"..\\..\\x", false},
        {L"1/../2", false},    {L"1:2", false},         {L"1.0-rc", false},    {L"1.0\u00E9", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAcceptedVersionText(c.text, kSoftwareVersionMaxLength), c.accepted) << c.text;
    }
    // The same ten digits pass the software limit above, so this pins the firmware limit as the
    // shorter one.
    EXPECT_FALSE(IsAcceptedVersionText(L"1234567890", kFirmwareVersionMaxLength));
}

TEST(UpdateCheck, AddressesAndWorkFolder) {
    EXPECT_EQ(SoftwareVersionUrl(L"http://h/up/"), L"http://h/up/version");
    EXPECT_EQ(DriverPackageUrl(L"http://h/up/", L"1.0.2"), L"http://h/up/Marlo-Driver-1.0.2.zip");
    EXPECT_EQ(FirmwareVersionUrl(L"http://h/fw/", L"Vexa"), L"http://h/fw/Vexa/version");
    // The archive address adds its own slash after the base and two before the file name, unlike
    // the version address, which appends the model directly to a base that ends in a slash.
    EXPECT_EQ(FirmwareArchiveUrl(L"http://h/fw", L"Vexa", L"103"), L"http://h/fw//Vexa//firmware-103.zip");
    EXPECT_EQ(UpdateWorkFolder(L"C:\\data\\Tavrel Files\\"), L"C:\\data\\Tavrel Files\\temp\\");
    EXPECT_EQ(UpdateWorkFolder(L"C:\\data\\Tavrel Files"), L"C:\\data\\Tavrel Files\\temp\\");
    // The release number is written as lowercase hex digits without a prefix, so 0x1A2 gives 1a2
    // and not the decimal 418.
    EXPECT_EQ(KeyboardVersionText(0x101), L"101");
    EXPECT_EQ(KeyboardVersionText(0x1A2), L"1a2");
}

TEST(UpdateCheck, SoftwareCheckPostsANoticeOnlyForAnAnswer) {
    struct Case {
        const char* answer;  // nullptr: the server has no version text
        const wchar_t* installed;
        bool answered;
        // The first differing part decides: 1.1 beats 1.0.1 at the second part, though it has
        // fewer parts. 1.0 against an installed 1.0.0 offers nothing.
        bool newer;
    } cases[] = {
        {"1.0.2", L"1.0.1", true, true},
        {"1.1", L"1.0.1", true, true},
        {"1.0.1", L"1.0.1", true, false},
        {"1.0", L"1.0.0", true, false},
        {"1.0", L"2.0.0", true, false},
        {"2.0.0", L"1.0", true, true},
        {"12345678901", L"1.0", false, false},
        {"", L"1.0", false, false},
        {"../../9.9", L"1.0", false, false},
        {nullptr, L"1.0", false, false},
    };
    for (const Case& c : cases) {
        LoopbackServer server;
        ASSERT_TRUE(server.IsListening());
        if (c.answer) server.Serve("/up/version", c.answer);
        HttpTransfer transfer;
        UpdateCheckResult result = CheckSoftwareUpdate(transfer, server.Url("/up/"), c.installed);
        std::string label = c.answer ? c.answer : "(none)";
        EXPECT_EQ(result.answered, c.answered) << label;
        EXPECT_EQ(result.newer, c.newer) << label;
        EXPECT_EQ(result.latestVersion, c.answered ? CString(c.answer) : CString()) << label;
    }
}

TEST(UpdateCheck, FirmwareCheckWithoutAnswerOffersNothing) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    server.Serve("/fw/Vexa/version", "102");
    server.Serve("/fw/Old/version", "101");
    // Ten characters would pass as a software version but exceed the firmware limit, so this
    // answer has to count as none.
    server.Serve("/fw/Long/version", "1234567890");
    HttpTransfer transfer;

    UpdateCheckResult newer = CheckFirmwareUpdate(transfer, server.Url("/fw/"), L"Vexa", 0x101);
    EXPECT_TRUE(newer.answered);
    EXPECT_TRUE(newer.newer);
    EXPECT_EQ(newer.latestVersion, L"102");

    UpdateCheckResult same = CheckFirmwareUpdate(transfer, server.Url("/fw/"), L"Old", 0x101);
    EXPECT_TRUE(same.answered);
    EXPECT_FALSE(same.newer);

    // A failed query or an unusable answer is no answer: no notice, no made-up version.
    for (const wchar_t* model : {L"Missing", L"Long"}) {
        UpdateCheckResult none = CheckFirmwareUpdate(transfer, server.Url("/fw/"), model, 0x101);
        EXPECT_FALSE(none.answered) << model;
        EXPECT_FALSE(none.newer) << model;
        EXPECT_TRUE(none.latestVersion.IsEmpty()) << model;
    }

    // No firmware address: no check at all.
    size_t asked = server.Requests().size();
    UpdateCheckResult unchecked = CheckFirmwareUpdate(transfer, L"", L"Vexa", 0x101);
    EXPECT_FALSE(unchecked.answered);
    EXPECT_EQ(server.Requests().size(), asked);
}

TEST(UpdateDownload, FirmwareImageIsDownloadedAndUnpackedIntoTheWorkFolder) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    TempFolder data;
    std::string image = PatternBytes(60000);
    // The unpacker has to match the whole entry name. Matching by the last part alone would take
    // "hostile" from the second entry, which comes before the real image.
    server.Serve("/fw/Vexa/firmware-103.zip",
                 MakeZip({{"notes.txt", "other"}, {"../firmware-103.bin", "hostile"}, {"firmware-103.bin", image}}));
    ProgressWindow progress;
    HttpTransfer transfer;

    CString path = DownloadFirmwareImage(transfer, server.Url("/fw"), L"Vexa", L"103", data.Path(), progress.Handle());
    CString work = data.Path(L"temp\\");
    EXPECT_EQ(path, work + L"firmware-103.bin");
    EXPECT_EQ(ReadFileBytes(path), image);
    EXPECT_FALSE(PathExists(work + L"firmware-103.zip"));
    EXPECT_FALSE(PathExists(work + L"notes.txt"));
    // The ../ entry would have landed here, one level above the working folder.
    EXPECT_FALSE(PathExists(data.Path(L"firmware-103.bin")));
    std::vector<int> posted = progress.Take();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), 100);
}

TEST(UpdateDownload, FailedFirmwareDownloadsLeaveNoImage) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    TempFolder data;
    CString work = data.Path(L"temp\\");
    std::string damaged = MakeZip({{"firmware-104.bin", PatternBytes(40000)}});
    // A zip local header has 30 bytes and the name firmware-104.bin has 16, so without an extra
    // field this hits offset 200 of the entry's data. XOR with a nonzero value is certain to
    // change the byte, while the headers stay intact.
    damaged[30 + 16 + 200] ^= 0x33;
    server.Serve("/fw/Vexa/firmware-104.zip", damaged);
    server.Serve("/fw/Vexa/firmware-105.zip", MakeZip({{"firmware-999.bin", "wrong image"}}));
    LoopbackServer::Response cut;
    cut.body = MakeZip({{"firmware-106.bin", PatternBytes(40000)}});
    // With one 16-character name and no extra fields, the central directory and end record take 46
    // + 16 + 22 = 84 bytes, so a cut of 100 removes them and the tail of the entry too.
    cut.sentBytes = cut.body.size() - 100;
    server.Serve("/fw/Vexa/firmware-106.zip", cut);
    HttpTransfer transfer;

    // Damaged archive, archive without the image: an image left from an earlier run
    // must not pass for this download's.
    ASSERT_TRUE(CreateDirectoryW(work, nullptr));
    for (const wchar_t* version : {L"104", L"105"}) {
        CString stale = work + L"firmware-" + version + L".bin";
        ASSERT_TRUE(WriteFileBytes(stale, "stale image"));
        EXPECT_TRUE(DownloadFirmwareImage(transfer, server.Url("/fw"), L"Vexa", version, data.Path(), nullptr).IsEmpty())
            << version;
        // The stale file sits at the very path a successful download returns, so it has to go even
        // when unpacking fails.
        EXPECT_FALSE(PathExists(stale)) << version;
        EXPECT_FALSE(PathExists(work + L"firmware-999.bin")) << version;
    }
    // Cut-off archive, no archive: nothing is left in the working folder.
    for (const wchar_t* version : {L"106", L"107"}) {
        EXPECT_TRUE(DownloadFirmwareImage(transfer, server.Url("/fw"), L"Vexa", version, data.Path(), nullptr).IsEmpty())
            << version;
        EXPECT_FALSE(PathExists(work + L"firmware-" + version + L".zip")) << version;
        EXPECT_FALSE(PathExists(work + L"firmware-" + version + L".bin")) << version;
    }

    // Version texts that are not plain versions and an empty firmware address make no
    // request at all.
    size_t asked = server.Requests().size();
    for (const wchar_t* version : {L"..\\..\\x", L"1/2", L""}) {
        EXPECT_TRUE(DownloadFirmwareImage(transfer, server.Url("/fw"), L"Vexa", version, data.Path(), nullptr).IsEmpty());
    }
    // 104 is a well-formed version, so here the empty address alone must prevent the request.
    EXPECT_TRUE(DownloadFirmwareImage(transfer, L"", L"Vexa", L"104", data.Path(), nullptr).IsEmpty());
    EXPECT_EQ(server.Requests().size(), asked);
}

TEST(UpdateDownload, DriverInstallerIsUnpackedButAnUnsignedOneIsNotTrusted) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    TempFolder data;
    std::string installer = "MZ" + PatternBytes(20000);
    server.Serve("/up/Marlo-Driver-1.0.2.zip", MakeZip({{"Marlo-Driver-1.0.2.exe", installer}}));
    server.Serve("/up/Marlo-Driver-1.0.3.zip", MakeZip({{"setup.exe", installer}}));
    HttpTransfer transfer;

    CString path = DownloadDriverInstaller(transfer, server.Url("/up/"), L"1.0.2", data.Path(), nullptr);
    CString work = data.Path(L"temp\\");
    EXPECT_EQ(path, work + L"Marlo-Driver-1.0.2.exe");
    EXPECT_EQ(ReadFileBytes(path), installer);
    EXPECT_FALSE(PathExists(work + L"Marlo-Driver-1.0.2.zip"));
    // A returned path says that the installer was unpacked, not that it may be started; the
    // signature is a separate question.
    EXPECT_FALSE(IsInstallerTrusted(path));
    EXPECT_FALSE(IsInstallerTrusted(work + L"absent.exe"));

    // A package without the installer, or none at all, gives no installer.
    EXPECT_TRUE(DownloadDriverInstaller(transfer, server.Url("/up/"), L"1.0.3", data.Path(), nullptr).IsEmpty());
    // Nothing is served for 1.0.4, so the transfer itself fails, whereas 1.0.3 arrives but lacks
    // the expected entry name.
    EXPECT_TRUE(DownloadDriverInstaller(transfer, server.Url("/up/"), L"1.0.4", data.Path(), nullptr).IsEmpty());
    EXPECT_FALSE(PathExists(work + L"setup.exe"));
}
