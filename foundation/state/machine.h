#pragma once
// Who and where the program runs (unit SysMachine): the network adapter's
// hardware address, the system volume's serial, the computer and user names,
// the machine's IP address and the program's own version. Every routine
// returns its fallback text instead of raising; only GetProgramVersion shows
// something, a modal message when the version cannot be read.
#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// MAC address of adapter LanaNum (its position in the machine's list of
// adapters), or "Mac NOT Found" when that adapter does not answer.
QString GetAdapterMAC(int LanaNum);
// MAC address of the first adapter; "MACAddress Not Found" without adapters.
QString GetMACAddress();
// Serial of the system volume as eight upper-case hexadecimal digits, or empty.
QString GetVolumeSerial();
// The computer's name, cut to its first 20 characters.
QString GetPCName();
// Log-on name of the user that runs the program, or empty.
QString GetWindowsUser();
// An IPv4 address of the machine in dotted form, or empty.
QString GetIPAddress();
// major.minor.release of the running program file, minor and release two
// digits wide; "0.0.0" after the message "Get Program Version FAILED".
QString GetProgramVersion();

// Unit SysFuncGlobal: Text with PadChar in front up to Width characters;
// Text unchanged when it is already that wide or wider.
QString sg_PadLeft(const QString &Text, QChar PadChar, int Width);

// Unit SysDataModel's start and end of the run. They prepared the platform's
// component services for the main thread; nothing here needs that.
void SysDataModel_Initialize();
void SysDataModel_Finalize();

// The parts of the routines above that do not ask the operating system.
namespace SysMachine {

// Six address bytes as "00-1A-2B-3C-4D-5E"; "Mac NOT Found" when the adapter
// gave no usable address (not six bytes, or all zero).
QString FormatAdapterMAC(const QByteArray &Address);
// The text of the first adapter of the list; "MACAddress Not Found" when
// the list is empty.
QString ChooseMACAddress(const QList<QByteArray> &AdapterAddresses);

// High 16 bits then low 16 bits, four upper-case hexadecimal digits each;
// empty when the volume could not be read.
QString FormatVolumeSerial(std::optional<quint32> Serial);

// The last address of the look-up's list that is not "0.0.0.0"; empty when
// there is none.
QString ChooseIPAddress(const QStringList &Addresses);

// The version text of a file version given as its most and least
// significant words (major, minor / release, build).
QString FormatProgramVersion(quint32 VersionMS, quint32 VersionLS);

// The 16 bytes that open the version block in a program file.
QByteArray VersionBlockSignature();
// The version text of the version block in program file Path; nothing when
// the file cannot be read or holds no valid block.
std::optional<QString> ReadProgramVersion(const QString &Path);

} // namespace SysMachine
