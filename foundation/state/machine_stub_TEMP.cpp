// Temporary stand-ins for the machine-identity routines, so that this branch
// builds on its own. Dropped when the real routines are merged.
#include "foundation/state/machine.h"

QString GetMACAddress() { return QStringLiteral("MACAddress Not Found"); }
QString GetVolumeSerial() { return QString(); }
QString GetPCName() { return QStringLiteral("STUBPC"); }
QString GetWindowsUser() { return QString(); }
QString GetIPAddress() { return QString(); }
QString GetProgramVersion() { return QStringLiteral("0.0.0"); }
