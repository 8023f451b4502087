#pragma once
// Settings of the service, in the file "orvService.ini" of the program folder:
//
//   [Service]
//   SystemUserCode=...      the user the start-up logs in as
//   SystemUserPswd=...      that user's password
//   PrivilegedUserCode=...  a second user with every UTL right at the start
//   [Database]
//   ODBCDriver=FreeTDS      the SQL Server ODBC driver
//
// Nothing has a built-in value: a missing user setting is empty. The password
// is kept in SystemUserPswd only; it is never logged or shown. The file holds
// it in clear, so it should be readable by the service's account alone.
#include <QString>

// Full path of the service settings file.
QString sg_ServiceConfigFile();

// Reads the three user settings into SystemUserCode, SystemUserPswd and
// PrivilegedUserCode. False when the file is missing or cannot be read; the
// three fields then stay as they were.
bool sg_LoadServiceConfig();

// One value of the service settings file, or Default when the file, the
// section or the key is missing.
QString sg_ServiceSetting(const QString &Section, const QString &Key, const QString &Default);

// The ODBC driver name for SQL Server connections; "FreeTDS" when the setting
// is missing or empty.
QString sg_ServiceODBCDriver();
