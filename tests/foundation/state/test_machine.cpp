// Machine identity and program version: the texts the routines make from
// what the machine reports, the version block read back from program files,
// and the routines on this machine and on the real program file.
#include "foundation/state/machine.h"
#include "platform/application.h"
#include "platform/machine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

// Each int is cut to one byte, so byte sequences can be written as number lists.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

QByteArray Word(quint32 value) {
    QByteArray bytes(4, '\0');
    // Copies the word in host byte order.
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// A version block as the build writes it into the program file.
QByteArray VersionBlock(quint32 major, quint32 minor, quint32 release, quint32 build) {
    const quint32 ms = major << 16 | minor;
    const quint32 ls = release << 16 | build;
    return SysMachine::VersionBlockSignature() + Word(ms) + Word(ls) + Word(~(ms ^ ls));
}

// Filler around the block keeps it away from the start of the file, so the reader has to find it
// inside other bytes.
QByteArray Filler(int size) { return QByteArray(size, '\x5A'); }

// A modal message box that came up during a call, as it looked when answered.
struct AnsweredBox {
    QString Text;
    QMessageBox::Icon Icon;
};

// Runs call while a timer started before it answers every message box that
// comes up with its OK button, and returns the boxes in the order they came.
template <typename Call>
QList<AnsweredBox> AnsweringMessageBoxes(Call call) {
    // answered is captured by reference, so the timer is stopped before the list is returned and
    // goes out of scope.
    QList<AnsweredBox> answered;
    QTimer timer;
    timer.setInterval(20);
    // Each tick records the text and icon of every visible message box, then presses OK, or
    // rejects the box when it has no OK button. Ticks arrive only inside the box's own event loop
    // while call() waits on it.
    QObject::connect(&timer, &QTimer::timeout, [&answered] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            answered.append({box->text(), box->icon()});
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        }
    });
    timer.start();
    call();
    timer.stop();
    return answered;
}

// Each test writes into its own temporary folder. TearDown clears the program file path that some
// tests set for GetProgramVersion.
class ProgramVersionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void TearDown() override { platform::SetProgramFilePath(QString()); }

    QString WriteFile(const QString &name, const QByteArray &content) {
        // EXPECT is used instead of ASSERT because the helper returns a value. file closes and
        // flushes when the function ends, before the caller reads the path.
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir dir_;
};

} // namespace

TEST(PadLeft, FillsUpToWidthAndLeavesWiderTextsAlone) {
    struct Case {
        QString text;
        QChar pad;
        int width;
        QString expected;
    };
    // sg_PadLeft adds pad characters on the left until the text reaches the width. A text already
    // that wide or wider, and a zero or negative width, leave the text as it is, and an empty text
    // becomes width pad characters.
    const Case cases[] = {
        {"7", '0', 2, "07"},     {"123", '0', 2, "123"}, {"12", '0', 2, "12"},
        {"", '*', 3, "***"},     {"5", ' ', 4, "   5"},  {"5", '0', 0, "5"},
        {"5", '0', -3, "5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sg_PadLeft(c.text, c.pad, c.width), c.expected)
            << c.text.toStdString() << " to width " << c.width;
}

TEST(MACAddress, TextFromTheAdapterList) {
    struct Case {
        const char *what;
        QList<QByteArray> adapters;
        QString expected;
    };
    const QByteArray good = Bytes({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    // ChooseMACAddress looks only at the first adapter. An empty list gives "MACAddress Not
    // Found". A first address that is all zero or not exactly 6 bytes gives "Mac NOT Found", even
    // when a later adapter is good. Bytes are written as two upper-case hex digits joined by '-'.
    const Case cases[] = {
        {"one adapter", {good}, "00-1A-2B-3C-4D-5E"},
        {"upper-case digits", {Bytes({0xab, 0xcd, 0xef, 0x01, 0x02, 0xf0})}, "AB-CD-EF-01-02-F0"},
        {"no adapters", {}, "MACAddress Not Found"},
        {"first adapter all zero", {QByteArray(6, '\0'), good}, "Mac NOT Found"},
        {"first adapter short", {Bytes({1, 2, 3, 4, 5}), good}, "Mac NOT Found"},
        {"first adapter long", {Bytes({1, 2, 3, 4, 5, 6, 7, 8}), good}, "Mac NOT Found"},
        {"first adapter answers", {good, QByteArray(6, '\0')}, "00-1A-2B-3C-4D-5E"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SysMachine::ChooseMACAddress(c.adapters), c.expected) << c.what;
}

TEST(VolumeSerial, EightHexDigitsHighWordFirst) {
    struct Case {
        std::optional<quint32> serial;
        QString expected;
    };
    // FormatVolumeSerial writes the 32-bit serial as eight upper-case hex digits, high word first,
    // keeping leading zeros. No serial gives empty text.
    const Case cases[] = {
        {0x1A2B3C4Du, "1A2B3C4D"}, {0x0000ABCDu, "0000ABCD"}, {0xABCD0000u, "ABCD0000"},
        {0x00000000u, "00000000"}, {0xfedcba98u, "FEDCBA98"}, {std::nullopt, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SysMachine::FormatVolumeSerial(c.serial), c.expected);
}

TEST(IPAddress, LastUsableAddressOfTheLookUp) {
    struct Case {
        QStringList addresses;
        QString expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"0.0.0.0"}, ""},
        {{"192.168.1.20"}, "192.168.1.20"},
        {{"10.0.0.5", "192.168.1.20"}, "192.168.1.20"},
        {{"10.0.0.5", "0.0.0.0"}, "10.0.0.5"},
        {{"0.0.0.0", "10.0.0.5", "0.0.0.0"}, "10.0.0.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SysMachine::ChooseIPAddress(c.addresses), c.expected)
            << c.addresses.join(',').toStdString();
}

TEST_F(ProgramVersionTest, ReadsTheVersionBlockOfAFile) {
    struct Case {
        quint32 major, minor, release, build;
        QString expected;
    };
    // The text is major.minor.release, with minor and release padded to at least two digits and
    // the build left out. Wider values print in full, for example 3.123.07, and 65535 fills every
    // field.
    const Case cases[] = {
        {14, 47, 41, 0, "14.47.41"},
        {3, 5, 7, 9, "3.05.07"},
        {3, 123, 7, 0, "3.123.07"},
        {0, 0, 0, 0, "0.00.00"},
        {65535, 65535, 65535, 65535, "65535.65535.65535"},
    };
    for (const Case &c : cases) {
        const QString path =
            WriteFile("program", Filler(1000) + VersionBlock(c.major, c.minor, c.release, c.build) +
                                     Filler(1000));
        EXPECT_EQ(SysMachine::ReadProgramVersion(path), std::optional<QString>(c.expected))
            << c.expected.toStdString();
    }
}

TEST_F(ProgramVersionTest, FilesWithoutAValidBlockGiveNothing) {
    const QByteArray block = VersionBlock(3, 5, 7, 9);
    // Both altered blocks keep a check word that no longer matches their version words. A block
    // cut short, a lone signature, an empty or block-free file, a missing path and a folder must
    // all give nullopt as well.
    QByteArray badCheck = block;
    badCheck[badCheck.size() - 1] = static_cast<char>(badCheck.at(badCheck.size() - 1) ^ 0x01);
    QByteArray badVersion = block;
    badVersion[16] = static_cast<char>(badVersion.at(16) ^ 0x10);
    struct Case {
        const char *what;
        QByteArray content;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"no block", Filler(4096)},
        {"bad check word", Filler(100) + badCheck + Filler(100)},
        {"version changed after the check", Filler(100) + badVersion + Filler(100)},
        {"block cut off by the end of the file", Filler(100) + block.left(block.size() - 1)},
        {"signature only", Filler(100) + SysMachine::VersionBlockSignature()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SysMachine::ReadProgramVersion(WriteFile("program", c.content)), std::nullopt)
            << c.what;
    EXPECT_EQ(SysMachine::ReadProgramVersion(dir_.filePath("missing")), std::nullopt);
    EXPECT_EQ(SysMachine::ReadProgramVersion(dir_.path()), std::nullopt) << "a folder";
}

TEST_F(ProgramVersionTest, StraySignatureDoesNotHideTheBlock) {
    // The first signature is followed by a bad check word, so the reader must keep searching past
    // it to find the valid block after it.
    QByteArray stray = VersionBlock(9, 9, 9, 9);
    stray[stray.size() - 1] = static_cast<char>(stray.at(stray.size() - 1) ^ 0x01);
    const QString path = WriteFile("program", stray + Filler(50) + VersionBlock(14, 47, 41, 0));
    EXPECT_EQ(SysMachine::ReadProgramVersion(path), std::optional<QString>("14.47.41"));
}

TEST_F(ProgramVersionTest, RealProgramFileCarriesTheProjectVersion) {
    // ORV_PROGRAM_FILE comes from the build and names the program file. Both the direct reader and
    // GetProgramVersion must report its version, and GetProgramVersion must show no box on
    // success.
    const QString program = QStringLiteral(ORV_PROGRAM_FILE);
    EXPECT_EQ(SysMachine::ReadProgramVersion(program), std::optional<QString>("1.00.01"));

    platform::SetProgramFilePath(program);
    QString version;
    const QList<AnsweredBox> boxes = AnsweringMessageBoxes([&] { version = GetProgramVersion(); });
    EXPECT_EQ(version, "1.00.01");
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ProgramVersionTest, CodeThatReadsTheBlockDoesNotCarryItsSignature) {
    // This test program links the reader but has no version block of its own.
    EXPECT_EQ(SysMachine::ReadProgramVersion(QCoreApplication::applicationFilePath()),
              std::nullopt);
}

TEST_F(ProgramVersionTest, UnreadableVersionShowsFailedAndGivesZeroVersion) {
    // A file without a block and a missing path must each make GetProgramVersion show exactly one
    // critical box with the failure text and return "0.0.0".
    const QString paths[] = {WriteFile("noblock", Filler(4096)), dir_.filePath("missing")};
    for (const QString &path : paths) {
        platform::SetProgramFilePath(path);
        QString version;
        const QList<AnsweredBox> boxes =
            AnsweringMessageBoxes([&] { version = GetProgramVersion(); });
        EXPECT_EQ(version, "0.0.0");
        ASSERT_EQ(boxes.size(), 1) << path.toStdString();
        EXPECT_EQ(boxes.first().Text, "Get Program Version FAILED");
        EXPECT_EQ(boxes.first().Icon, QMessageBox::Critical);
    }
}

TEST(MachineIdentity, AdaptersAsTheSystemListsThem) {
    // The kernel's own list: every adapter with its index, type and address.
    QDir net(QStringLiteral("/sys/class/net"));
    if (!net.exists())
        GTEST_SKIP() << "no /sys/class/net";
    // The expected list is built from sysfs. Every interface except the skipped type is included,
    // its address parsed from colon-separated hex, and interfaces without an address are dropped.
    // The list is then sorted by ifindex, which NetworkAdapterAddresses must match in the same
    // order.
    QList<QPair<int, QByteArray>> expected;
    for (const QString &name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        auto read = [&](const char *what) {
            QFile file(net.filePath(name + "/" + what));
            return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
        };
        if (read("type") == "772") // loopback
            continue;
        const QByteArray address = QByteArray::fromHex(read("address").replace(':', ""));
        if (!address.isEmpty())
            expected.append({read("ifindex").toInt(), address});
    }
    std::sort(expected.begin(), expected.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QByteArray> expectedAddresses;
    for (const auto &adapter : expected)
        expectedAddresses.append(adapter.second);

    EXPECT_EQ(platform::NetworkAdapterAddresses(), expectedAddresses);
}

TEST(MachineIdentity, RoutinesOnThisMachine) {
    const QList<QByteArray> adapters = platform::NetworkAdapterAddresses();
    const QString mac = GetMACAddress();
    const QRegularExpression macForm("^[0-9A-F]{2}(-[0-9A-F]{2}){5}$");
    // GetMACAddress must agree with the adapter list: the not-found text when there are no
    // adapters, otherwise six hex pairs or the invalid-adapter text. GetAdapterMAC(0) must equal
    // it, and an index below 0 or past the last adapter gives the invalid-adapter text.
    if (adapters.isEmpty())
        EXPECT_EQ(mac, "MACAddress Not Found");
    else
        EXPECT_TRUE(macForm.match(mac).hasMatch() || mac == "Mac NOT Found") << mac.toStdString();
    for (int lana = 0; lana < adapters.size(); ++lana) {
        const QString text = GetAdapterMAC(lana);
        EXPECT_TRUE(macForm.match(text).hasMatch() || text == "Mac NOT Found")
            << text.toStdString();
    }
    if (!adapters.isEmpty())
        EXPECT_EQ(GetAdapterMAC(0), mac);
    EXPECT_EQ(GetAdapterMAC(-1), "Mac NOT Found");
    EXPECT_EQ(GetAdapterMAC(adapters.size()), "Mac NOT Found");

    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}$").match(GetVolumeSerial()).hasMatch())
        << GetVolumeSerial().toStdString();

    // The PC name is non-empty, at most 20 characters long and a prefix of the host name, so a
    // longer host name is cut to 20.
    const QString pcName = GetPCName();
    EXPECT_FALSE(pcName.isEmpty());
    EXPECT_LE(pcName.size(), 20);
    EXPECT_TRUE(QHostInfo::localHostName().startsWith(pcName));

    const QString user = GetWindowsUser();
    ASSERT_FALSE(user.isEmpty());
    // A user name that the password database knows must belong to the effective user id. An
    // unknown name is not checked further.
    const passwd *entry = ::getpwnam(user.toLocal8Bit().constData());
    if (entry != nullptr)
        EXPECT_EQ(entry->pw_uid, ::geteuid()) << user.toStdString();

    const QString ip = GetIPAddress();
    if (!ip.isEmpty()) {
        QHostAddress address;
        EXPECT_TRUE(address.setAddress(ip)) << ip.toStdString();
        EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol);
        EXPECT_NE(ip, "0.0.0.0");
    }
}
