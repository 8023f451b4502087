#pragma once
// What the operating system tells about the machine the program runs on:
// network adapters, the system volume, the computer's and the user's names
// and the addresses of the host name. Each reader answers "nothing" instead
// of failing; the identity routines (foundation/state/machine.h) turn the
// answers into the program's texts.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Hardware addresses of the machine's network adapters, in the order of their
// interface index; loopback adapters and adapters without a hardware address
// are left out. Each address is given byte by byte as the adapter reports it.
QList<QByteArray> NetworkAdapterAddresses();

// The 32-bit identity of the file system that holds the root directory (the
// system volume); nothing when it cannot be read.
std::optional<quint32> SystemVolumeId();

// The machine's host name; empty when it cannot be read.
QString ComputerName();

// The log-on name of the user the program runs as (its effective user); the
// USER variable when the user database has no entry; empty otherwise.
QString CurrentUserName();

// The IPv4 addresses that a look-up of the machine's own host name finds, in
// dotted form and in the look-up's order; empty when the look-up finds none.
QStringList HostIPv4Addresses();

} // namespace platform
