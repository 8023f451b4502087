#pragma once
// Who and where the program runs: the network adapter's hardware address, the
// system volume's serial, the computer and user names, the machine's IP
// address and the program's own version. None of them raises an error.
#include <QString>

QString GetMACAddress();
QString GetVolumeSerial();
QString GetPCName();
QString GetWindowsUser();
QString GetIPAddress();
QString GetProgramVersion();
