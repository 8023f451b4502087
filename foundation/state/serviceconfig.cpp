/*
 * Each call opens the settings file afresh through TIniFile. The load copies the three user values
 * into program-wide fields once, while the other settings are read on demand.
 */
#include "foundation/state/serviceconfig.h"
#include "foundation/state/globals.h"
#include "foundation/state/inifile.h"

namespace {
const QString kServiceSection = QStringLiteral("Service");
}

QString sg_ServiceConfigFile() { return EXEPath + QStringLiteral("orvService.ini"); }

bool sg_LoadServiceConfig() {
    const TIniFile ini(sg_ServiceConfigFile());
    // A missing file returns before any assignment, so the three fields keep their earlier values.
    if (!ini.Exists())
        return false;
    SystemUserCode = ini.ReadString(kServiceSection, QStringLiteral("SystemUserCode"), QString());
    SystemUserPswd = ini.ReadString(kServiceSection, QStringLiteral("SystemUserPswd"), QString());
    PrivilegedUserCode =
        ini.ReadString(kServiceSection, QStringLiteral("PrivilegedUserCode"), QString());
    return true;
}

QString sg_ServiceSetting(const QString &Section, const QString &Key, const QString &Default) {
    return TIniFile(sg_ServiceConfigFile()).ReadString(Section, Key, Default);
}

QString sg_ServiceODBCDriver() {
    const QString driver =
        sg_ServiceSetting(QStringLiteral("Database"), QStringLiteral("ODBCDriver"), QString());
    // An empty value counts as absent, so "ODBCDriver=" also gives "FreeTDS".
    return driver.isEmpty() ? QStringLiteral("FreeTDS") : driver;
}
