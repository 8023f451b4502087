#include "platform/machine.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

#include <algorithm>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace platform {

QList<QByteArray> NetworkAdapterAddresses() {
    QList<QNetworkInterface> adapters = QNetworkInterface::allInterfaces();
    std::stable_sort(adapters.begin(), adapters.end(),
                     [](const QNetworkInterface &a, const QNetworkInterface &b) {
                         return a.index() < b.index();
                     });
    QList<QByteArray> addresses;
    for (const QNetworkInterface &adapter : adapters) {
        if (adapter.flags().testFlag(QNetworkInterface::IsLoopBack) ||
            adapter.type() == QNetworkInterface::Loopback)
            continue;
        // Qt reports the address as hexadecimal bytes separated by colons.
        QString text = adapter.hardwareAddress();
        text.remove(QLatin1Char(':'));
        if (text.isEmpty())
            continue;
        addresses.append(QByteArray::fromHex(text.toLatin1()));
    }
    return addresses;
}

std::optional<quint32> SystemVolumeId() {
    struct statvfs volume {};
    if (::statvfs("/", &volume) == 0) {
        // The C library joins the kernel's two 32-bit words into one number;
        // the low word is the one every file system fills.
        const auto id = static_cast<quint32>(volume.f_fsid & 0xFFFFFFFFu);
        if (id != 0)
            return id;
    }
    // Some file systems give no identity of their own; the device number of
    // the root directory then names the volume.
    struct stat root {};
    if (::stat("/", &root) == 0)
        return static_cast<quint32>(root.st_dev);
    return std::nullopt;
}

QString ComputerName() { return QHostInfo::localHostName(); }

QString CurrentUserName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_name != nullptr && found->pw_name[0] != '\0')
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}

QStringList HostIPv4Addresses() {
    const QString hostName = QHostInfo::localHostName();
    if (hostName.isEmpty())
        return {};
    const QHostInfo info = QHostInfo::fromName(hostName);
    QStringList addresses;
    for (const QHostAddress &address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            addresses.append(address.toString());
    }
    return addresses;
}

} // namespace platform
