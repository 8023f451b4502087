/*
 * The load copies the file, section by section, into the program-wide settings records. It then
 * derives the values that depend on several keys: the session name, the server category and any
 * blank connector. sg_ConnectString builds the connection text with every value passed through
 * connectValue.
 */
#include "foundation/state/workstationconfig.h"
#include "foundation/state/globals.h"
#include "foundation/state/inifile.h"

QString sg_WorkstationConfigFile() { return EXEPath + QStringLiteral("orvWorkstation.ini"); }

bool sg_LoadWorkstationConfig() {
    const TIniFile ini(sg_WorkstationConfigFile());
    if (!ini.Exists())
        return false;

    // Every key falls back to an empty text unless a default is given, and each value is kept as
    // text, including the Y/N flags and the numbers.
    const auto read = [&ini](const char *section, const char *key, const char *def = "") {
        return ini.ReadString(QString::fromLatin1(section), QString::fromLatin1(key),
                              QString::fromLatin1(def));
    };

    // A file without a System section still loads, with format "A".
    ConfigFormat = read("System", "Format", "A");

    CommonDBSettings.Connector = read("Common", "Connector");
    CommonDBSettings.Host = read("Common", "Host");
    CommonDBSettings.User = read("Common", "User");
    CommonDBSettings.Pswd = read("Common", "Pswd");
    CommonDBSettings.DBName = read("Common", "DBName");
    CommonDBSettings.OnAzure = read("Common", "OnAzure", "N");
    SvrCat = read("Common", "SvrCat");

    LocalDBSettings.Connector = read("Local", "Connector");
    LocalDBSettings.Host = read("Local", "Host");
    LocalDBSettings.User = read("Local", "User");
    LocalDBSettings.Pswd = read("Local", "Pswd");
    LocalDBSettings.DBName = read("Local", "DBName");
    LocalDBSettings.StandAloneTill = read("Local", "StandAloneTill", "Y");
    LocalDBSettings.OnAzure = read("Local", "OnAzure", "N");

    TillDBSettings.Connector = read("Till", "Connector");
    TillDBSettings.Host = read("Till", "Host");
    TillDBSettings.User = read("Till", "User");
    TillDBSettings.Pswd = read("Till", "Pswd");
    TillDBSettings.DBName = read("Till", "DBName");
    TillDBSettings.AllowDBConnect = read("Till", "AllowDBConnect", "N");
    TillDBSettings.OnAzure = read("Till", "OnAzure", "N");
    // The company and branch come from the Till section, even though SessionName is built from
    // them below.
    CompanyInfo.CO = read("Till", "Company");
    BranchInfo.Branch = read("Till", "Branch");
    TillDeviceSettings.FixIP = read("Till", "FixIP", "N");
    TillDeviceSettings.HawkEye = read("Till", "HawkEye");
    TillDeviceSettings.ScaleAttached = read("Till", "ScaleAttached", "N");
    TillDeviceSettings.ScalePort = read("Till", "ScalePort");
    // Scale line settings default to 9600 baud, 8 data bits, 1 stop bit and no parity, each held
    // as text.
    TillDeviceSettings.ScaleBaudRate = read("Till", "ScaleBaudRate", "9600");
    TillDeviceSettings.ScaleDataBits = read("Till", "ScaleDataBits", "8");
    TillDeviceSettings.ScaleStopBits = read("Till", "ScaleStopBits", "1");
    TillDeviceSettings.ScaleParity = read("Till", "ScaleParity", "None");
    TillDeviceSettings.ScaleMachine = read("Till", "ScaleMachine", "Others");
    TillDeviceSettings.SignPad = read("Till", "SignPad", "N");
    TillDeviceSettings.TillLoginWH = read("Till", "TillLoginWH");
    TillDeviceSettings.CardDeviceType = read("Till", "CardDeviceType", "M");
    TillDeviceSettings.CardDeviceID = read("Till", "CardDeviceID");
    TillDeviceSettings.AltPrinter1 = read("Till", "AltPrinter1");
    TillDeviceSettings.AltPrinter2 = read("Till", "AltPrinter2");
    TillDeviceSettings.AltPrinter3 = read("Till", "AltPrinter3");

    HelpDeviceSettings.DeviceActive = read("HelpDevice", "DeviceActive", "N");
    HelpDeviceSettings.DeviceIni = read("HelpDevice", "DeviceIni");
    HelpDeviceSettings.DeviceUseCP = read("HelpDevice", "DeviceUseCP");
    HelpDeviceSettings.DeviceCP = read("HelpDevice", "DeviceCP");
    HelpDeviceSettings.DeviceUseIP = read("HelpDevice", "DeviceUseIP");
    HelpDeviceSettings.DeviceIPAddr = read("HelpDevice", "DeviceIPAddr");
    HelpDeviceSettings.DeviceIPPort = read("HelpDevice", "DeviceIPPort");
    HelpDeviceSettings.RevmaxActive = read("HelpDevice", "RevmaxActive", "N");
    HelpDeviceSettings.RevmaxURL = read("HelpDevice", "RevmaxURL");
    // The suite's key carries a trailing blank; names are compared without
    // their surrounding blanks, so "BDActive" and "BDActive " both match.
    TillDeviceSettings.BDActive = read("HelpDevice", "BDActive ", "N");
    TillDeviceSettings.BDDeviceCode = read("HelpDevice", "BDDeviceCode");
    TillDeviceSettings.BDDeviceName = read("HelpDevice", "BDDeviceName");

    // This runs after both values are read. Company " AB " and branch "01" give "AB-01"; with both
    // missing the name is "-".
    SessionName = TrimBlanks(CompanyInfo.CO) + QLatin1Char('-') + TrimBlanks(BranchInfo.Branch);

    // "ALL" is stored as an empty category. The comparison trims blanks, so " ALL " matches too,
    // but it is case-sensitive, so "all" stays as written.
    if (TrimBlanks(SvrCat) == QLatin1String("ALL"))
        SvrCat.clear();

    // Runs after all three sections are read, so a missing key, which reads as "", is also
    // replaced by CoDBConnector.
    for (QString *connector :
         {&TillDBSettings.Connector, &LocalDBSettings.Connector, &CommonDBSettings.Connector})
        if (TrimBlanks(*connector).isEmpty())
            *connector = CoDBConnector;

    return true;
}

namespace {

// A value as the connection string can hold it: as it is, unless it holds a
// ";" or a quote or has blanks at its ends; then in double quotes.
QString connectValue(const QString &value) {
    // Both quote kinds trigger quoting, but only double quotes are doubled. So 'say "hi"' becomes
    // "say ""hi""" with outer double quotes, and O'Neil becomes "O'Neil".
    const bool needsQuotes = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) ||
                             value.contains(QLatin1Char('\'')) || TrimBlanks(value) != value;
    // An empty value trims to itself and goes in as an empty text, with no quotes.
    if (!needsQuotes)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString sg_ConnectString(const QString &Host, const QString &DBase, const QString &User,
                         const QString &Pswd, const QString &Connector, const QString &Azure) {
    Q_UNUSED(Connector);
    Q_UNUSED(Azure);
    // Host "srv", DBase "db", User "u" and Pswd "p;1" give Server=srv;Database=db;User
    // ID=u;Password="p;1", and the fixed tail follows.
    return QStringLiteral("Provider Name=SQL Server;Server=") + connectValue(Host) +
           QStringLiteral(";") + QStringLiteral("Database=") + connectValue(DBase) +
           QStringLiteral(";") + QStringLiteral("User ID=") + connectValue(User) +
           QStringLiteral(";") + QStringLiteral("Password=") + connectValue(Pswd) +
           QStringLiteral(";") + QStringLiteral("Login Prompt=False;") +
           QStringLiteral("Connect Timeout=0;");
}
