// Access rights on real common and store databases: definitions, the UTL
// rights of the service's users, group and user values, report access
// levels, the check by value letter and what a failed load leaves behind.
#include "foundation/params/access.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ClickChild;
using orvtest::ModalAnswerer;

// Two rows share SYS 4; 'utl' differs from 'UTL' only in letter case; the OTHER suite row must
// never load.
const char *const Definitions = R"(
INSERT INTO vcSysAccess (Suite, ModCode, AccessNo, AccessName) VALUES
 ('ORVANTA', 'SYS', 4, 'Run the server'),
 ('ORVANTA', 'SYS', 4, 'Second definition'),
 ('ORVANTA', 'UTL', 7, 'Utility seven'),
 ('ORVANTA', 'UTL', 8, 'Utility eight'),
 ('ORVANTA', 'utl', 9, 'Lower-case module'),
 ('OTHER',   'SYS', 1, 'Another suite');
)";

// Only company 01 and group GRP apply to the group values, and only company 01, branch 001 and
// user U1 apply to the user values. The group grants report level 9, which has no level row, and
// the user's level 8 row has none either. The branch 002 row refers to a level that exists but is
// for another branch.
const char *const StoredValues = R"(
INSERT INTO SYSGrpAccess (CO, UserGroup, ModCode, AccessNo, Options) VALUES
 ('01', 'GRP', 'SYS', 4, 'S'),
 ('01', 'GRP', 'UTL', 7, 'N'),
 ('01', 'GRP', 'STK', 1, 'F'),
 ('02', 'GRP', 'SYS', 5, 'Y'),
 ('01', 'OTHER', 'SYS', 6, 'Y');
INSERT INTO SYSUserAccess (CO, Branch, UserCode, ModCode, AccessNo, Options) VALUES
 ('01', '001', 'U1', 'SYS', 4, 'Y'),
 ('01', '002', 'U1', 'SYS', 6, 'Y'),
 ('01', '001', 'U2', 'SYS', 6, 'Y');
INSERT INTO SysRepAccessLevel (AccessLevel, Description) VALUES
 (1, 'Public'), (2, 'Managers'), (3, 'Directors');
INSERT INTO SYSGrpRepAccess (UserGroup, AccessLevel) VALUES
 ('GRP', 1), ('GRP', 2), ('GRP', 9), ('OTHER', 3);
INSERT INTO SYSUserRepAccess (CO, Branch, UserCode, AccessLevel, AllowAccess) VALUES
 ('01', '001', 'U1', 2, 0),
 ('01', '001', 'U1', 3, 1),
 ('01', '001', 'U1', 8, 1),
 ('01', '002', 'U1', 1, 0);
)";

// One line per loaded rule in list order: ModCode|AccessNo|AccessValue|AccessName.
QStringList RuleRows() {
    QStringList out;
    for (const auto &r : *AccessRules)
        out << QStringLiteral("%1|%2|%3|%4").arg(r->ModCode).arg(r->AccessNo).arg(r->AccessValue, r->AccessName);
    return out;
}

// One line per report level in list order: AccessLevel|Description|allowed or denied.
QStringList RepRows() {
    QStringList out;
    for (const auto &r : *RepAccessRules)
        out << QStringLiteral("%1|%2|%3").arg(r->AccessLevel).arg(r->Description, r->Allowed ? "allowed" : "denied");
    return out;
}

class AccessTest : public testenv::DatabaseTest {
protected:
    // Builds both databases from the scripts above, connects them and sets the session codes the
    // load reads. LastError is cleared so each test sees only its own load's text.
    void SetUp() override {
        common = testenv::MakeCommonDatabase(folder, QString::fromUtf8(Definitions));
        store = testenv::MakeStoreDatabase(folder, QString::fromUtf8(StoredValues));
        ASSERT_TRUE(testenv::ConnectCommon());
        ASSERT_TRUE(testenv::ConnectStore());
        SuiteCode = QStringLiteral("ORVANTA");
        UserCode = QStringLiteral("U1");
        UserGroup = QStringLiteral("GRP");
        SystemUserCode = QStringLiteral("SYSTEM");
        PrivilegedUserCode = QStringLiteral("PRIV");
        LastError.clear();
    }
    // Loads for company 01, branch 001 and the current UserCode.
    bool Load() { return acc_LoadAccess(QStringLiteral("01"), QStringLiteral("001"), UserCode); }
};

// Every definition starts at N. A group value then replaces it, and a user value replaces that:
// SYS 4 goes N, then S, then Y. The lookup returns the first match and compares ModCode with
// letter case, so "sys" finds nothing. A group value with no definition is appended with an empty
// name.
TEST_F(AccessTest, DefinitionsStartDeniedThenGroupThenUserValues) {
    ASSERT_TRUE(Load()) << LastError.toStdString();
    EXPECT_EQ(RuleRows(), QStringList({
                              "SYS|4|Y|Run the server",      // group S, the user's own Y wins
                              "SYS|4|N|Second definition",   // the lookup holds the first only
                              "UTL|7|N|Utility seven",
                              "UTL|8|N|Utility eight",
                              "utl|9|N|Lower-case module",
                              "STK|1|F|",                    // a group value without a definition
                          }));
    EXPECT_EQ(sforv_GetAccessValue(QStringLiteral("SYS"), 4), "Y");
    EXPECT_EQ(sforv_GetAccessValue(QStringLiteral("sys"), 4), "");
    EXPECT_EQ(sforv_GetAccessValue(QStringLiteral("STK"), 1), "F");
    EXPECT_EQ(sforv_GetAccessValue(QStringLiteral("SYS"), 6), "");  // other group, other branch
    EXPECT_EQ(sforv_GetAccessValue(QStringLiteral("SYS"), 5), "");  // other company

    // The session's codes are compared as the store compares them.
    UserGroup = QStringLiteral("grp");
    ASSERT_TRUE(acc_LoadAccess(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("u1")));
    EXPECT_EQ(sforv_GetAccessValue(QStringLiteral("SYS"), 4), "Y");
    // Quotes in the codes are values, not SQL.
    UserGroup = QStringLiteral("' OR ''='");
    // The quoted codes match no stored row, so SYS 4 keeps its starting N and every report level
    // stays denied.
    ASSERT_TRUE(acc_LoadAccess(QStringLiteral("0'1"), QStringLiteral("' OR 1=1 --"), QStringLiteral("U1")))
        << LastError.toStdString();
    EXPECT_EQ(sforv_GetAccessValue(QStringLiteral("SYS"), 4), "N");
    EXPECT_EQ(RepRows(), QStringList({"1|Public|denied", "2|Managers|denied", "3|Directors|denied"}));
}

// When UserCode equals SystemUserCode or PrivilegedUserCode exactly, the definitions of module
// "UTL" start at Y instead of N. Stored values still apply afterwards, so the group's N for UTL 7
// replaces the Y. Empty settings name nobody, even for an empty user.
TEST_F(AccessTest, UtilityRightsOfTheServiceUsers) {
    struct Case {
        const char *user, *system, *privileged;
        const char *utl7, *utl8;
        const char *why;
    };
    const Case cases[] = {
        {"SYSTEM", "SYSTEM", "PRIV", "N", "Y", "system user: UTL starts at Y; the group's N for UTL 7 still wins"},
        {"PRIV", "SYSTEM", "PRIV", "N", "Y", "privileged user"},
        {"U1", "SYSTEM", "PRIV", "N", "N", "anybody else"},
        {"system", "SYSTEM", "PRIV", "N", "N", "the codes compare with letter case"},
        {"", "", "", "N", "N", "settings that are not configured name nobody"},
        {"SYSTEM", "SYSTEM", "", "N", "Y", "no privileged user configured"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        UserCode = QString::fromLatin1(c.user);
        SystemUserCode = QString::fromLatin1(c.system);
        PrivilegedUserCode = QString::fromLatin1(c.privileged);
        ASSERT_TRUE(Load()) << LastError.toStdString();
        EXPECT_EQ(sforv_GetAccessValue(QStringLiteral("UTL"), 7), c.utl7);
        EXPECT_EQ(sforv_GetAccessValue(QStringLiteral("UTL"), 8), c.utl8);
        EXPECT_EQ(sforv_GetAccessValue(QStringLiteral("utl"), 9), "N");  // "UTL" exactly
    }
}

// Levels start denied. The group grants 1 and 2 (9 has no level row), and the user's branch-001
// rows deny 2 and grant 3 (8 has none). The branch-002 row for level 1 is not applied.
TEST_F(AccessTest, ReportLevelsGrantedByGroupAndTakenAwayByUser) {
    ASSERT_TRUE(Load()) << LastError.toStdString();
    EXPECT_EQ(RepRows(), QStringList({"1|Public|allowed", "2|Managers|denied", "3|Directors|allowed"}));

    // Two rows of one level: the second is refused and the load fails.
    testenv::Exec(store, QStringLiteral("INSERT INTO SysRepAccessLevel (AccessLevel, Description) VALUES (2, 'Again')"));
    // A second level 2 row fails the load. The list keeps levels 1 and 2 as read before the
    // failure, both still denied, because no grants were applied.
    EXPECT_FALSE(Load());
    EXPECT_TRUE(LastError.startsWith("[SysLoadAccess.acc_Load_RepAccess] SQL Error on SysRepAccessLevel: "))
        << LastError.toStdString();
    EXPECT_EQ(RepRows(), QStringList({"1|Public|denied", "2|Managers|denied"}));
}

// Each case rebuilds the databases, loads once successfully, breaks one table and loads again. The
// rule count shows how far the failed load got. A missing definitions table leaves 0 rules. A bad
// second definition leaves the 1 read before it. A missing user table leaves the 5 definitions
// without the group's STK. A report step failure leaves all 6 rules.
TEST_F(AccessTest, FailedStepsLeaveTheirTextAndConsistentLists) {
    struct Case {
        const char *what;
        QString db;
        const char *sql;
        const char *prefix;
        const char *reason;
        int rules;
        bool repKept;  // the report levels of the earlier load stay
    };
    const Case cases[] = {
        {"definitions table missing", common, "DROP TABLE vcSysAccess",
         "[SysLoadAccess.acc_Load_AccessControl] SQL Error reading \"vcSysAccess\".\r\"", "no such table", 0, true},
        {"definition number that is no integer", common,
         "DROP TABLE vcSysAccess;"
         "CREATE TABLE vcSysAccess (RecID INTEGER PRIMARY KEY, Suite TEXT, ModCode TEXT, AccessNo ANY,"
         " AccessName TEXT) STRICT;"
         "INSERT INTO vcSysAccess (Suite, ModCode, AccessNo, AccessName) VALUES"
         " ('ORVANTA', 'SYS', 1, 'One'), ('ORVANTA', 'SYS', 'two', 'Two'), ('ORVANTA', 'TIL', 3, 'Three')",
         "[SysLoadAccess.acc_Load_AccessControl] SQL Error reading \"vcSysAccess\".\r\"",
         "'two' is not a valid integer value", 1, true},
        {"user values table missing", store, "DROP TABLE SYSUserAccess",
         "[SysLoadAccess.acc_LoadAllAccess_Overrides] SQL Error loading access overrides. \"", "no such table", 5,
         true},
        {"report levels table missing", store, "DROP TABLE SysRepAccessLevel",
         "[SysLoadAccess.acc_Load_RepAccess] SQL Error on SysRepAccessLevel: ", "no such table", 6, false},
        {"group report levels table missing", store, "DROP TABLE SYSGrpRepAccess",
         "[SysLoadAccess.acc_Load_RepAccess] SQL Error on SYSGrpRepAccess: ", "no such table", 6, false},
        {"user report levels table missing", store, "DROP TABLE SYSUserRepAccess",
         "[SysLoadAccess.acc_Load_RepAccess] SQL Error on SYSUserRepAccess: ", "no such table", 6, false},
        {"user report flag that is no integer", store,
         "DROP TABLE SYSUserRepAccess;"
         "CREATE TABLE SYSUserRepAccess (RecID INTEGER PRIMARY KEY, CO TEXT, Branch TEXT, UserCode TEXT,"
         " AccessLevel INTEGER, AllowAccess ANY) STRICT;"
         "INSERT INTO SYSUserRepAccess (CO, Branch, UserCode, AccessLevel, AllowAccess) VALUES"
         " ('01', '001', 'U1', 1, 'yes')",
         "[SysLoadAccess.acc_Load_RepAccess] SQL Error on SYSUserRepAccess: ", "'yes' is not a valid integer value",
         6, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilding is needed because the previous case dropped or replaced a table.
        SetUp();
        ASSERT_TRUE(Load()) << LastError.toStdString();
        testenv::Exec(c.db, QString::fromUtf8(c.sql));

        EXPECT_FALSE(Load());
        EXPECT_TRUE(LastError.startsWith(QString::fromUtf8(c.prefix))) << LastError.toStdString();
        EXPECT_TRUE(LastError.contains(QString::fromUtf8(c.reason))) << LastError.toStdString();
        EXPECT_EQ(AccessRules->Count(), c.rules);
        // However far a failed load got, no rule it kept may lack a value.
        for (const auto &r : *AccessRules)
            EXPECT_FALSE(r->AccessValue.isEmpty()) << r->ModCode.toStdString();
        if (c.repKept)
            EXPECT_EQ(RepRows(), QStringList({"1|Public|allowed", "2|Managers|denied", "3|Directors|allowed"}));
        // Every report rule listed is one whole row of the levels table.
        for (const auto &r : *RepAccessRules)
            EXPECT_FALSE(r->Description.isEmpty());
    }
}

// The check by value letter. The over-ride dialogs are cancelled here (their
// own behaviour is tested with the dialogs); a denial shows the
// security-access box only when asked to.
TEST_F(AccessTest, CheckByValueLetter) {
    // Y grants silently. S, F and G open TfrmCMN900, while D, W and V open TfrmCMN901; both are
    // cancelled here, so access is refused. N, an empty value, no rule, or a lower-case y refuse
    // without any dialog. The security box follows a denial only when the flag is exactly "Y".
    struct Case {
        const char *value;  // nullptr: no rule at all
        const char *showDenied;
        const char *dialog;  // the over-ride dialog expected, nullptr: none
        bool granted;
    };
    const Case cases[] = {
        {"Y", "Y", nullptr, true},      {"S", "N", "TfrmCMN900", false}, {"F", "Y", "TfrmCMN900", false},
        {"G", "N", "TfrmCMN900", false}, {"D", "N", "TfrmCMN901", false}, {"W", "Y", "TfrmCMN901", false},
        {"V", "N", "TfrmCMN901", false}, {"N", "N", nullptr, false},      {"N", "Y", nullptr, false},
        {"", "Y", nullptr, false},      {nullptr, "Y", nullptr, false},  {nullptr, "y", nullptr, false},
        {"y", "N", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value ? c.value : "(none)") + " / " + c.showDenied);
        // The rule is set directly rather than loaded, so only the check's reading of the letter
        // is tested.
        AccessRules->Clear();
        if (c.value) {
            TAccessRule *r = AccessRules->Add();
            r->ModCode = QStringLiteral("SYS");
            r->AccessNo = 4;
            r->AccessValue = QString::fromLatin1(c.value);
        }
        ModalAnswerer ans;
        if (c.dialog)
            ans.Then(ClickChild(QStringLiteral("btnCancel")));
        // A lower-case "y" flag does not count, so its denial shows no box.
        const bool box = !c.granted && QString::fromLatin1(c.showDenied) == QLatin1String("Y");
        if (box)
            ans.Then(ClickButton(QStringLiteral("Close")));

        EXPECT_EQ(sforv_CheckUserAccess(QStringLiteral("SYS"), 4, QString::fromLatin1(c.showDenied)), c.granted);
        ASSERT_TRUE(ans.Finish());
        // Any over-ride dialog comes first and the security box after it, which is the order the
        // indexes below read them in.
        ASSERT_EQ(ans.Count(), (c.dialog ? 1 : 0) + (box ? 1 : 0));
        int i = 0;
        if (c.dialog)
            EXPECT_EQ(ans[i++].className, c.dialog);
        if (box) {
            EXPECT_EQ(ans[i].className, "TfrmCMN008");
            // The error number field shows the module code followed by the access number in
            // brackets.
            EXPECT_EQ(ans[i].Field("lblErrorNo"), "SYS [4]");
            EXPECT_EQ(ans[i].Field("lblPrgName"), "SysFuncOrvanta");
            EXPECT_EQ(ans[i].Field("lblRoutine"), "sforv_CheckUserAccess");
        }
    }
}

} // namespace
