/*
 * Checks how sg_LoadWorkstationConfig fills the workstation globals from the file that
 * sg_WorkstationConfigFile names in the EXEPath folder, and how sg_ConnectString assembles a
 * connect string. The entries table ties each section and key to its fallback and to the global it
 * fills. The fixture stamps every such global with a marker and sets SessionName and CoDBConnector
 * as start-up leaves them, so written fields can be told from untouched ones. A load that cannot
 * read the file returns false and leaves all fields alone. A successful load writes every listed
 * field, taking the fallback for a missing key, and derives SessionName and SvrCat.
 */
#include "foundation/state/globals.h"
#include "foundation/state/workstationconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// One configuration key: the section and key it is read under, the text it yields when absent, and
// the global the load writes it to. As ValuesAreTakenAsWritten shows, the reader finds section and
// key in any letter case.
struct Entry {
    const char *section;
    const char *key;
    const char *def; // the value when the key is missing
    QString *target;
};

// Every key of the workstation configuration in reading order. The three
// connectors end as the default connector when missing.
const std::vector<Entry> &entries() {
    // Built once on the first call. EveryKeyGoesToItsOwnField numbers the values v1, v2, … in this
    // order, so the order matters. The BDActive key keeps a trailing space: the test that writes
    // every key trims it, and ValuesAreTakenAsWritten shows the key is found with or without the
    // space.
    static const std::vector<Entry> all = {
        {"System", "Format", "A", &ConfigFormat},
        {"Common", "Connector", "SQLOLEDB.1", &CommonDBSettings.Connector},
        {"Common", "Host", "", &CommonDBSettings.Host},
        {"Common", "User", "", &CommonDBSettings.User},
        {"Common", "Pswd", "", &CommonDBSettings.Pswd},
        {"Common", "DBName", "", &CommonDBSettings.DBName},
        {"Common", "OnAzure", "N", &CommonDBSettings.OnAzure},
        {"Common", "SvrCat", "", &SvrCat},
        {"Local", "Connector", "SQLOLEDB.1", &LocalDBSettings.Connector},
        {"Local", "Host", "", &LocalDBSettings.Host},
        {"Local", "User", "", &LocalDBSettings.User},
        {"Local", "Pswd", "", &LocalDBSettings.Pswd},
        {"Local", "DBName", "", &LocalDBSettings.DBName},
        {"Local", "StandAloneTill", "Y", &LocalDBSettings.StandAloneTill},
        {"Local", "OnAzure", "N", &LocalDBSettings.OnAzure},
        {"Till", "Connector", "SQLOLEDB.1", &TillDBSettings.Connector},
        {"Till", "Host", "", &TillDBSettings.Host},
        {"Till", "User", "", &TillDBSettings.User},
        {"Till", "Pswd", "", &TillDBSettings.Pswd},
        {"Till", "DBName", "", &TillDBSettings.DBName},
        {"Till", "AllowDBConnect", "N", &TillDBSettings.AllowDBConnect},
        {"Till", "OnAzure", "N", &TillDBSettings.OnAzure},
        {"Till", "Company", "", &CompanyInfo.CO},
        {"Till", "Branch", "", &BranchInfo.Branch},
        {"Till", "FixIP", "N", &TillDeviceSettings.FixIP},
        {"Till", "HawkEye", "", &TillDeviceSettings.HawkEye},
        {"Till", "ScaleAttached", "N", &TillDeviceSettings.ScaleAttached},
        {"Till", "ScalePort", "", &TillDeviceSettings.ScalePort},
        {"Till", "ScaleBaudRate", "9600", &TillDeviceSettings.ScaleBaudRate},
        {"Till", "ScaleDataBits", "8", &TillDeviceSettings.ScaleDataBits},
        {"Till", "ScaleStopBits", "1", &TillDeviceSettings.ScaleStopBits},
        {"Till", "ScaleParity", "None", &TillDeviceSettings.ScaleParity},
        {"Till", "ScaleMachine", "Others", &TillDeviceSettings.ScaleMachine},
        {"Till", "SignPad", "N", &TillDeviceSettings.SignPad},
        {"Till", "TillLoginWH", "", &TillDeviceSettings.TillLoginWH},
        {"Till", "CardDeviceType", "M", &TillDeviceSettings.CardDeviceType},
        {"Till", "CardDeviceID", "", &TillDeviceSettings.CardDeviceID},
        {"Till", "AltPrinter1", "", &TillDeviceSettings.AltPrinter1},
        {"Till", "AltPrinter2", "", &TillDeviceSettings.AltPrinter2},
        {"Till", "AltPrinter3", "", &TillDeviceSettings.AltPrinter3},
        {"HelpDevice", "DeviceActive", "N", &HelpDeviceSettings.DeviceActive},
        {"HelpDevice", "DeviceIni", "", &HelpDeviceSettings.DeviceIni},
        {"HelpDevice", "DeviceUseCP", "", &HelpDeviceSettings.DeviceUseCP},
        {"HelpDevice", "DeviceCP", "", &HelpDeviceSettings.DeviceCP},
        {"HelpDevice", "DeviceUseIP", "", &HelpDeviceSettings.DeviceUseIP},
        {"HelpDevice", "DeviceIPAddr", "", &HelpDeviceSettings.DeviceIPAddr},
        {"HelpDevice", "DeviceIPPort", "", &HelpDeviceSettings.DeviceIPPort},
        {"HelpDevice", "RevmaxActive", "N", &HelpDeviceSettings.RevmaxActive},
        {"HelpDevice", "RevmaxURL", "", &HelpDeviceSettings.RevmaxURL},
        {"HelpDevice", "BDActive ", "N", &TillDeviceSettings.BDActive},
        {"HelpDevice", "BDDeviceCode", "", &TillDeviceSettings.BDDeviceCode},
        {"HelpDevice", "BDDeviceName", "", &TillDeviceSettings.BDDeviceName},
    };
    return all;
}

class WorkstationConfigTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        // The state as the start-up initialiser leaves it.
        EXEPath = dir.path() + QStringLiteral("/");
        // Every mapped global starts as the marker, ConfigFormat and SvrCat among them, so a field
        // the load skipped shows as <untouched>.
        for (const Entry &e : entries())
            *e.target = QStringLiteral("<untouched>");
        // CoDBConnector is what a missing or blank connector falls back to, as
        // EmptyConnectorTakesTheDefaultConnector checks; SessionName is the value a failed load
        // must leave.
        CoDBConnector = QStringLiteral("SQLOLEDB.1");
        SessionName = QStringLiteral("Default");
    }
    void writeConfig(const QByteArray &text) {
        QFile f(sg_WorkstationConfigFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Checks that no mapped field changed and SessionName is still Default. Each failure message
    // names its section and key.
    void expectUntouched() {
        for (const Entry &e : entries())
            EXPECT_EQ(*e.target, QStringLiteral("<untouched>")) << e.section << "/" << e.key;
        EXPECT_EQ(SessionName, QStringLiteral("Default"));
    }
};

TEST_F(WorkstationConfigTest, FileIsInTheProgramFolder) {
    EXPECT_EQ(sg_WorkstationConfigFile(), dir.path() + QStringLiteral("/orvWorkstation.ini"));
}

TEST_F(WorkstationConfigTest, NoReadableFileLeavesTheStateAlone) {
    EXPECT_FALSE(sg_LoadWorkstationConfig());
    expectUntouched();

    // A folder with the file's name exists but cannot be read as a file, so the load must fail
    // again and write nothing.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("orvWorkstation.ini")));
    EXPECT_FALSE(sg_LoadWorkstationConfig());
    expectUntouched();
}

TEST_F(WorkstationConfigTest, UnreadableFileIsNoSuccess) {
    // Root reads files whatever their permission bits, so the open would succeed and the check
    // would mean nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    writeConfig("[Till]\r\nCompany=01\r\n");
    // An empty permission set: nobody may read the file, though it holds a valid company key.
    QFile::setPermissions(sg_WorkstationConfigFile(), QFileDevice::Permissions());
    EXPECT_FALSE(sg_LoadWorkstationConfig());
    expectUntouched();
}

// Only Common/Host is written. Every other entry must come out as its def, and SessionName, built
// from an empty company and branch, is just the dash.
TEST_F(WorkstationConfigTest, MissingKeysTakeTheirDefaults) {
    writeConfig("[Common]\r\nHost=sql01\r\n");
    ASSERT_TRUE(sg_LoadWorkstationConfig());
    for (const Entry &e : entries()) {
        // Host appears in the Common, Local and Till sections, so the section is checked as well;
        // only Common/Host takes the written value.
        const QString expected = (QString::fromLatin1(e.key) == QLatin1String("Host") &&
                                  QString::fromLatin1(e.section) == QLatin1String("Common"))
                                     ? QStringLiteral("sql01")
                                     : QString::fromLatin1(e.def);
        EXPECT_EQ(*e.target, expected) << e.section << "/" << e.key;
    }
    EXPECT_EQ(SessionName, QStringLiteral("-"));
}

TEST_F(WorkstationConfigTest, EveryKeyGoesToItsOwnField) {
    // Writes each key once with a distinct value in table order and opens a section header
    // whenever the section changes. The entries keep each section together, so each header appears
    // once; the text starts [System], Format=v1, [Common], Connector=v2.
    QByteArray text;
    QByteArray section;
    int n = 0;
    for (const Entry &e : entries()) {
        if (section != e.section) {
            section = e.section;
            text += "[" + section + "]\r\n";
        }
        // The key is trimmed, so the BDActive entry is written without its trailing space; the
        // load must still route it to BDActive.
        text += QByteArray(e.key).trimmed() + "=v" + QByteArray::number(++n) + "\r\n";
    }
    writeConfig(text);
    ASSERT_TRUE(sg_LoadWorkstationConfig());
    // Reads back in the same order. A field wired to the wrong key would hold another key's
    // number, e.g. v3 where v4 is expected.
    n = 0;
    for (const Entry &e : entries())
        EXPECT_EQ(*e.target, QStringLiteral("v%1").arg(++n)) << e.section << "/" << e.key;
}

// SessionName is the trimmed company, a dash and the branch: '  01  ' with 'A1' gives 01-A1, and a
// missing branch gives 01-. A SvrCat that is exactly ALL after trimming comes out empty, while
// 'all' in lower case and the longer 'ALLX' are kept as written.
TEST_F(WorkstationConfigTest, SessionNameAndServerCategory) {
    const struct {
        const char *file;
        const char *session;
        const char *svrCat;
    } cases[] = {
        {"[Till]\r\nCompany=  01  \r\nBranch=A1\r\n[Common]\r\nSvrCat=ALL\r\n", "01-A1", ""},
        {"[Till]\r\nCompany=01\r\n[Common]\r\nSvrCat=all\r\n", "01-", "all"},
        {"[Till]\r\nBranch=A1\r\n[Common]\r\nSvrCat=  ALL \r\n", "-A1", ""},
        {"[Common]\r\nSvrCat=ALLX\r\n", "-", "ALLX"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        writeConfig(c.file);
        ASSERT_TRUE(sg_LoadWorkstationConfig());
        EXPECT_EQ(SessionName, QString::fromLatin1(c.session));
        EXPECT_EQ(SvrCat, QString::fromLatin1(c.svrCat));
    }
}

TEST_F(WorkstationConfigTest, EmptyConnectorTakesTheDefaultConnector) {
    CoDBConnector = QStringLiteral("SQLOLEDB.1");
    // Common has an empty connector and Local one of blanks only; both take CoDBConnector, while
    // Till's named connector is kept.
    writeConfig("[Common]\r\nConnector=\r\n[Local]\r\nConnector=   \r\n"
                "[Till]\r\nConnector=MSOLEDBSQL\r\n");
    ASSERT_TRUE(sg_LoadWorkstationConfig());
    EXPECT_EQ(CommonDBSettings.Connector, QStringLiteral("SQLOLEDB.1"));
    EXPECT_EQ(LocalDBSettings.Connector, QStringLiteral("SQLOLEDB.1"));
    EXPECT_EQ(TillDBSettings.Connector, QStringLiteral("MSOLEDBSQL"));
}

// The BDActive key is found with the trailing space, without it, and in lower case with blanks
// around the equals sign. Semicolons, backslashes, commas, equals signs and double quotes in
// values reach the field unchanged.
TEST_F(WorkstationConfigTest, ValuesAreTakenAsWritten) {
    const struct {
        const char *file;
        QString *target;
        const char *expected;
    } cases[] = {
        {"[HelpDevice]\r\nBDActive =Y\r\n", &TillDeviceSettings.BDActive, "Y"},
        {"[HelpDevice]\r\nBDActive=Y\r\n", &TillDeviceSettings.BDActive, "Y"},
        {"[helpdevice]\r\nbdactive = Y \r\n", &TillDeviceSettings.BDActive, "Y"},
        {"[Common]\r\nPswd=p;a\\ss,w=\"d\"\r\n", &CommonDBSettings.Pswd, "p;a\\ss,w=\"d\""},
        {"[Local]\r\nHost=SRV\\SQLEXPRESS,1433\r\n", &LocalDBSettings.Host, "SRV\\SQLEXPRESS,1433"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        writeConfig(c.file);
        ASSERT_TRUE(sg_LoadWorkstationConfig());
        EXPECT_EQ(*c.target, QString::fromLatin1(c.expected));
    }
}

// The connector and OnAzure arguments do not change the result: the three calls differ only in
// them and give the same text. Empty pieces still leave their name and equals sign in place.
TEST(ConnectString, PiecesInOrderWithNothingBetween) {
    const QString expected = QStringLiteral(
        "Provider Name=SQL Server;Server=H;Database=D;User ID=U;Password=P;"
        "Login Prompt=False;Connect Timeout=0;");
    EXPECT_EQ(sg_ConnectString("H", "D", "U", "P", "SQLOLEDB.1", "N"), expected);
    EXPECT_EQ(sg_ConnectString("H", "D", "U", "P", "MSOLEDBSQL", "Y"), expected);
    EXPECT_EQ(sg_ConnectString("", "", "", "", "", ""),
              QStringLiteral("Provider Name=SQL Server;Server=;Database=;User ID=;Password=;"
                             "Login Prompt=False;Connect Timeout=0;"));
}

// A value is wrapped in double quotes when it holds a semicolon, a double quote, a single quote or
// a leading space, and each inner double quote is doubled, so say "hi" is written as "say ""hi""".
// A backslash, an equals sign or a comma alone leaves the value bare. The second case keeps the
// text after the semicolon inside the one Password value.
TEST(ConnectString, ValueThatWouldBreakTheStringIsQuoted) {
    const struct {
        const char *pswd;
        const char *written;
    } cases[] = {
        {"pa;ss", "\"pa;ss\""},
        {"x;Server=evil", "\"x;Server=evil\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"it's", "\"it's\""},
        {" lead", "\" lead\""},
        {"C:\\a=b,c", "C:\\a=b,c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pswd);
        EXPECT_EQ(sg_ConnectString("SRV\\SQL", "db", "sa", c.pswd, "", ""),
                  QStringLiteral("Provider Name=SQL Server;Server=SRV\\SQL;Database=db;User ID=sa;"
                                 "Password=%1;Login Prompt=False;Connect Timeout=0;")
                      .arg(QString::fromLatin1(c.written)));
    }
}

} // namespace
