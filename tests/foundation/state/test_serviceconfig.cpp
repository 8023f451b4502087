/*
 * Checks how the service settings file in the EXEPath folder is read. The fixture points EXEPath
 * at a fresh temporary folder and stamps the three user globals with a marker, so a test can see
 * whether a load wrote them. Without a file, sg_LoadServiceConfig returns false and writes
 * nothing, while the driver and setting lookups return their fallbacks. With a file, keys match in
 * any letter case, and values are trimmed but otherwise kept as written, semicolons, backslashes
 * and quotes included. A user key that is missing becomes empty.
 */
#include "foundation/state/globals.h"
#include "foundation/state/serviceconfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ServiceConfigTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        EXEPath = dir.path() + QStringLiteral("/");
        // No settings file holds this marker, so any other value after a load proves that
        // sg_LoadServiceConfig assigned the field.
        SystemUserCode = SystemUserPswd = PrivilegedUserCode = QStringLiteral("<untouched>");
    }
    void writeSettings(const QByteArray &text) {
        QFile f(sg_ServiceConfigFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

TEST_F(ServiceConfigTest, NoFileLeavesTheSettingsAloneAndGivesDefaults) {
    EXPECT_EQ(sg_ServiceConfigFile(), dir.path() + QStringLiteral("/orvService.ini"));
    EXPECT_FALSE(sg_LoadServiceConfig());
    EXPECT_EQ(SystemUserCode, QStringLiteral("<untouched>"));
    EXPECT_EQ(SystemUserPswd, QStringLiteral("<untouched>"));
    EXPECT_EQ(PrivilegedUserCode, QStringLiteral("<untouched>"));
    EXPECT_EQ(sg_ServiceODBCDriver(), QStringLiteral("FreeTDS"));
    EXPECT_EQ(sg_ServiceSetting("Database", "Other", "x"), QStringLiteral("x"));
}

TEST_F(ServiceConfigTest, ReadsTheUsersAsWrittenAndMissingMeansEmpty) {
    writeSettings("[service]\r\nsystemusercode = SYSUSR \r\nSystemUserPswd=p;a\\s=s,\"w\"\r\n");
    ASSERT_TRUE(sg_LoadServiceConfig());
    EXPECT_EQ(SystemUserCode, QStringLiteral("SYSUSR"));
    EXPECT_EQ(SystemUserPswd, QStringLiteral("p;a\\s=s,\"w\""));
    EXPECT_EQ(PrivilegedUserCode, QString());
}

TEST_F(ServiceConfigTest, DriverNameFallsBackWhenMissingOrEmpty) {
    const struct {
        const char *file;
        const char *driver;
    } cases[] = {
        {"[Database]\r\nODBCDriver=ODBC Driver 18 for SQL Server\r\n",
         "ODBC Driver 18 for SQL Server"},
        {"[Database]\r\nODBCDriver=\r\n", "FreeTDS"},
        {"[Service]\r\nODBCDriver=Wrong Section\r\n", "FreeTDS"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // sg_ServiceODBCDriver is called without a fresh sg_LoadServiceConfig, and each case
        // rewrites the file, so the lookup must read the file again on every call; a cached value
        // would pass only the first case.
        writeSettings(c.file);
        EXPECT_EQ(sg_ServiceODBCDriver(), QString::fromLatin1(c.driver));
    }
}

} // namespace
