/*
 * Gathers the machine identity and the program version for the program-wide state. The SysMachine
 * functions turn raw platform values into the texts the program stores. The Get functions fetch
 * those values from the platform layer and pass them through. The version comes from scanning the
 * program file for a signature followed by two version words and a check word.
 */
#include "foundation/state/machine.h"

#include "platform/application.h"
#include "platform/machine.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace {

// Given for an adapter address that is not six bytes or is all zero, and for an adapter index out
// of range. The next text is given when there is no adapter at all.
const QString MacNotFound = QStringLiteral("Mac NOT Found");
const QString NoAdapterFound = QStringLiteral("MACAddress Not Found");

// The version block as the build lays it out: the signature, the file
// version's most and least significant words and their check word, each word
// in the machine's own byte order.
constexpr qsizetype SignatureSize = 16;
constexpr qsizetype VersionBlockSize = SignatureSize + 3 * 4;

// memcpy reads a word at any byte offset; the bytes keep the machine's order.
quint32 WordAt(const char *data) {
    quint32 word;
    std::memcpy(&word, data, sizeof word);
    return word;
}

// Keeps the low 16 bits as four upper-case hex digits: 0x1A2B3C4D gives "3C4D", and 0xA gives
// "000A".
QString Hex4(quint32 value) {
    return QStringLiteral("%1").arg(value & 0xFFFFu, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

namespace SysMachine {

QString FormatAdapterMAC(const QByteArray &Address) {
    if (Address.size() != 6 || std::all_of(Address.begin(), Address.end(),
                                           [](char byte) { return byte == 0; }))
        return MacNotFound;
    // Each byte becomes two upper-case hex digits joined by "-", such as "00-1A-2B-3C-4D-5E".
    QStringList bytes;
    for (char byte : Address)
        bytes.append(QStringLiteral("%1")
                         .arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'))
                         .toUpper());
    return bytes.join(QLatin1Char('-'));
}

QString ChooseMACAddress(const QList<QByteArray> &AdapterAddresses) {
    if (AdapterAddresses.isEmpty())
        return NoAdapterFound;
    return FormatAdapterMAC(AdapterAddresses.first());
}

QString FormatVolumeSerial(std::optional<quint32> Serial) {
    if (!Serial)
        return QString();
    // 0x1A2B3C4D gives "1A2B" followed by "3C4D", that is "1A2B3C4D".
    return Hex4(*Serial >> 16) + Hex4(*Serial);
}

QString ChooseIPAddress(const QStringList &Addresses) {
    QString chosen;
    for (const QString &address : Addresses) {
        if (address != QLatin1String("0.0.0.0"))
            chosen = address;
    }
    return chosen;
}

QString FormatProgramVersion(quint32 VersionMS, quint32 VersionLS) {
    const quint32 major = VersionMS >> 16;
    const quint32 minor = VersionMS & 0xFFFFu;
    const quint32 release = VersionLS >> 16;
    // Only major, minor and release are used; the low word of VersionLS is dropped. VersionMS
    // 0x00020005 with VersionLS 0x00030007 gives "2.05.03", and a minor of 123 stays "123".
    return QString::number(major) + QLatin1Char('.') +
           sg_PadLeft(QString::number(minor), QLatin1Char('0'), 2) + QLatin1Char('.') +
           sg_PadLeft(QString::number(release), QLatin1Char('0'), 2);
}

QByteArray VersionBlockSignature() {
    // Kept reversed and turned round at run time: the program's code must not
    // hold the signature itself, or a program file without a version block
    // would seem to have one wherever this code is linked in.
    QByteArray signature("OFNI_NOISREV_VRO");
    std::reverse(signature.begin(), signature.end());
    return signature;
}

std::optional<QString> ReadProgramVersion(const QString &Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    const QByteArray signature = VersionBlockSignature();
    // Each match is tried in turn. One whose check word fails moves the search on by one byte, and
    // a match too near the end of the file ends the search.
    for (qsizetype at = content.indexOf(signature); at >= 0;
         at = content.indexOf(signature, at + 1)) {
        if (content.size() - at < VersionBlockSize)
            break;
        const char *words = content.constData() + at + SignatureSize;
        const quint32 versionMS = WordAt(words);
        const quint32 versionLS = WordAt(words + 4);
        const quint32 check = WordAt(words + 8);
        // The check word must be the complement of the two version words combined by XOR:
        // 0x00020005 and 0x00030000 need 0xFFFEFFFA.
        if (check == ~(versionMS ^ versionLS))
            return FormatProgramVersion(versionMS, versionLS);
    }
    return std::nullopt;
}

} // namespace SysMachine

QString GetAdapterMAC(int LanaNum) {
    const QList<QByteArray> adapters = platform::NetworkAdapterAddresses();
    if (LanaNum < 0 || LanaNum >= adapters.size())
        return MacNotFound;
    return SysMachine::FormatAdapterMAC(adapters.at(LanaNum));
}

QString GetMACAddress() {
    return SysMachine::ChooseMACAddress(platform::NetworkAdapterAddresses());
}

QString GetVolumeSerial() { return SysMachine::FormatVolumeSerial(platform::SystemVolumeId()); }

QString GetPCName() { return platform::ComputerName().left(20); }

QString GetWindowsUser() { return platform::CurrentUserName(); }

QString GetIPAddress() { return SysMachine::ChooseIPAddress(platform::HostIPv4Addresses()); }

QString GetProgramVersion() {
    const std::optional<QString> version =
        SysMachine::ReadProgramVersion(platform::ProgramFilePath());
    if (!version) {
        platform::ShowErrorDialog(QStringLiteral("Get Program Version FAILED"));
        return QStringLiteral("0.0.0");
    }
    return *version;
}

// Pads only when Width exceeds the text's length: ("5", '0', 2) gives "05", while ("123", '0', 2)
// gives "123".
QString sg_PadLeft(const QString &Text, QChar PadChar, int Width) {
    if (Width > Text.size())
        return QString(Width - Text.size(), PadChar) + Text;
    return Text;
}

// Nothing to prepare or release on this platform.
void SysDataModel_Initialize() {}
void SysDataModel_Finalize() {}
