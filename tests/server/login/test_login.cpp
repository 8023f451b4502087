// The log-in on real common and store databases: the settings row, the
// user's verification, the company rights, the session it opens and each
// way it refuses.
#include "foundation/data/datamodules.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "server/login/login.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;

// Settings row 5 leads to db/Store; the session is company 01, branch 001.
const char *kCommonSeed = R"SQL(
INSERT INTO vcSettings (RecID, DisplayName, DBConnector, DBHost, DBDBase, DBUser, DBPswd, DBOnAzure,
                        DefCO, DefBranch, DefHQBranch)
VALUES (5, 'Main Store DB', 'SQLOLEDB.1', 'sqlite:db', 'Store', 'orv', 'DbSecret9', 'N', '01', '001', '000');
INSERT INTO vcSettings (RecID, DisplayName, DBHost, DBDBase, DefCO, DefBranch)
VALUES (6, 'Missing DB', 'sqlite:db', 'NoSuchStore', '01', '001');
INSERT INTO vcMainMenu (PgmName, DisplayName) VALUES ('orvSTK', 'Stock'), ('orvDEB', 'Debtors');
INSERT INTO vcSysAccess (Suite, ModCode, AccessNo, AccessName) VALUES ('ORVANTA', 'STK', 4, 'Stock module');
)SQL";

// One user, SYSTEM, has status 'A', is in group ADMIN and has rights to 01/001 and 02/002. There
// is a cash-office till for SYSTEM in 01/001, accounting periods February and March 2025 for 01
// and March for 02, and one tax rate.
const char *kStoreSeed = R"SQL(
INSERT INTO SysUser (UserCode, UserPswd, UserName, Status, UserGroup, DefCO, DefBranch, DefWH, DefSalesRep,
    DefAccount, DefTillNo, EMail, CellNo, UserID, Supervisor, SuperCardNo, AllowCash, AllowCheques,
    AllowCreditCards, AllowVouchers, AllowTransfers, AllowTenderType1, AllowTenderType2, AllowTenderType3,
    AllowTenderType4, TenderType1, TenderType2, TenderType3, TenderType4, LimitCash, LimitCreditCards,
    LimitVouchers, LimitTransfers, LimitTenderType1, LimitTenderType2, LimitTenderType3, LimitTenderType4,
    TenderForm1, TenderForm2, TenderForm3, TenderForm4, AllowViewCost, AllowViewProfit, ProfitCalcCost,
    PswdDate, UseSession, DefaultPrinter)
VALUES ('SYSTEM', 'Secret1', 'System User', 'A', 'ADMIN', '01', '001', 'WH1', 'REP1', 'ACC1', '', 'sys@example.org',
    '0820000000', 17, 'Y', 'CARD9', 'Y', 'N', 'Y', 'N', 'Y', 'A', 'B', 'C', 'D', 'T1', 'T2', 'T3', 'T4', 100.5, 200,
    300, 400, 1.25, 2.5, 3.75, 5, 'F1', 'F2', 'F3', 'F4', 'N', 'Y', 'N', '2025/01/31', 'Y', '');
INSERT INTO SysUserGroup (CO, UserGroup, AllowViewCost, AllowViewProfit, ProfitCalcCost, PswdExp, PswdExpDays)
VALUES ('01', 'ADMIN', 'Y', 'N', 'Y', 'Y', 30);
INSERT INTO SysUserComp (UserCode, CO, Branch) VALUES ('SYSTEM', '01', '001'), ('SYSTEM', '02', '002');
INSERT INTO POSCOFTillMst (CO, Branch, VisUser, COFTillNo, Name) VALUES ('01', '001', 'SYSTEM', '7', 'Cash Office 7');
INSERT INTO SysCompany (CO, COName) VALUES ('01', 'Orvanta Retail'), ('02', 'Second Company');
INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01', '001', 'Main Branch'), ('02', '002', 'Other Branch');
INSERT INTO SysAP (CO, AP, FromDate, ToDate, APActive, APOpen)
VALUES ('01', 202502, '2025/02/01', '2025/02/28', 'Y', 'Y'), ('01', 202503, '2025/03/01', '2025/03/31', 'Y', 'Y'),
       ('02', 202503, '2025/03/01', '2025/03/31', 'Y', 'Y');
INSERT INTO SysTax (SeqNo, TaxCode, TaxDesc, TaxRate, FromDate, ToDate)
VALUES (1, 'S', 'Standard', 15, '2000/01/01', '2099/12/31');
)SQL";

// Only the common database is connected here. The log-in opens the store itself from the settings
// row it reads.
class LogIn : public testenv::DatabaseTest {
protected:
    void SetUp() override {
        common = testenv::MakeCommonDatabase(folder, QString::fromUtf8(kCommonSeed));
        store = testenv::MakeStoreDatabase(folder, QString::fromUtf8(kStoreSeed));
        ASSERT_TRUE(testenv::ConnectCommon());
        // 14 March 2025 falls in period 202503 (1 to 31 March), which is the period the refusal
        // cases delete or deactivate.
        platform::FixEngineClock(QDateTime(QDate(2025, 3, 14), QTime(9, 30, 0)));
        SuiteCode = QStringLiteral("ORVANTA");
        PgmModCode = QStringLiteral("SYS");
        // Module SYS with access number 4 is the program logging in. The UTL and STK tests change
        // the module.
        PgmAccessNo = 4;
        // As the workstation configuration leaves it, at the first log-in of
        // a run.
        SessionName = QStringLiteral("01-001");
        // The settings start empty, so each test sees only what its own log-in reads.
        CompanyDBSettings = {};
    }
    void TearDown() override {
        platform::ReleaseEngineClock();
        // One test sets the system user code; it is cleared so that it does not reach other tests.
        SystemUserCode.clear();
    }

    // Defaults to SYSTEM with the seeded password on settings row 5, with no command-line company
    // or branch.
    bool logIn(const QString &user = QStringLiteral("SYSTEM"), const QString &pswd = QStringLiteral("Secret1"),
               int recId = 5, const QString &co = QString(), const QString &branch = QString()) {
        return sli_LogIn(user, pswd, recId, co, branch);
    }
};

TEST_F(LogIn, OpensTheSessionOfTheSettingsRowsCompanyAndBranch) {
    // No answers are queued, so a passing Finish stands for a log-in that showed no box.
    ModalAnswerer none;
    ASSERT_TRUE(logIn(QStringLiteral("SYSTEM"), QStringLiteral("  Secret1 "))) << LastError.toStdString();
    EXPECT_TRUE(none.Finish());

    EXPECT_EQ(LogInResult, "0");
    EXPECT_EQ(BuildVersion, "14.47.41");
    EXPECT_EQ(LastError, "");

    // The settings row and the store connection made with it.
    EXPECT_EQ(SettingsRecID, 5);
    EXPECT_EQ(CompanyDBSettings.RecID, 5);
    EXPECT_EQ(CompanyDBSettings.DisplayName, "Main Store DB");
    EXPECT_EQ(CoDBConnector, "SQLOLEDB.1");
    EXPECT_EQ(CompanyDBSettings.DBHost, "sqlite:db");
    EXPECT_EQ(CompanyDBSettings.DBDBase, "Store");
    EXPECT_EQ(CompanyDBSettings.DBUser, "orv");
    EXPECT_EQ(CompanyDBSettings.DBPswd, "DbSecret9");
    EXPECT_EQ(CompanyDBSettings.DBOnAzure, "N");
    EXPECT_EQ(CompanyDBSettings.DefCO, "01");
    EXPECT_EQ(CompanyDBSettings.DefBranch, "001");
    EXPECT_EQ(CompanyDBSettings.DefHQBranch, "000");
    EXPECT_EQ(DefHQBranch, "000");
    EXPECT_EQ(DBDisplayName, "Main Store DB");
    EXPECT_EQ(LogCO, "01");
    EXPECT_EQ(LogBranch, "001");
    // The store connection is open on the database named in row 5, and StoreSPID is its SPID as
    // text.
    EXPECT_TRUE(gData->Orvanta->Connected());
    EXPECT_EQ(gData->Orvanta->DatabaseName(), "Store");
    EXPECT_EQ(StoreSPID, QString::number(gData->Orvanta->SPID()));
    EXPECT_NE(StoreSPID, "");

    // The user row, the group and the till.
    EXPECT_EQ(UserCode, "SYSTEM");
    EXPECT_EQ(UserName, "System User");
    EXPECT_EQ(UserPswd, "  Secret1 ");  // as given, untrimmed
    EXPECT_EQ(UserGroup, "ADMIN");
    EXPECT_EQ(UserEMail, "sys@example.org");
    EXPECT_EQ(UserCellNo, "0820000000");
    EXPECT_EQ(UseSession, "Y");
    // The stored printer is the empty string and becomes "Generic / Text Only".
    // TillAndPrinterDefaults shows that blanks are kept instead.
    EXPECT_EQ(DefaultPrinter, "Generic / Text Only");
    EXPECT_EQ(UserDefCO, "01");
    EXPECT_EQ(UserDefBranch, "001");
    const TUserSession &s = UserSession;
    EXPECT_EQ(s.UserCode, "SYSTEM");
    EXPECT_EQ(s.UserID, 17);
    EXPECT_EQ(s.DefWH, "WH1");
    EXPECT_EQ(s.DefSalesRep, "REP1");
    EXPECT_EQ(s.DefAccount, "ACC1");
    // An empty DefTillNo becomes "999".
    EXPECT_EQ(s.DefTillNo, "999");
    EXPECT_EQ(s.Supervisor, "Y");
    EXPECT_EQ(s.SuperCardNo, "CARD9");
    EXPECT_EQ(QStringList({s.AllowCash, s.AllowCheques, s.AllowCreditCards, s.AllowVouchers, s.AllowTransfers}),
              QStringList({"Y", "N", "Y", "N", "Y"}));
    EXPECT_EQ(QStringList({s.AllowTenderType1, s.AllowTenderType2, s.AllowTenderType3, s.AllowTenderType4}),
              QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(QStringList({s.TenderType1, s.TenderType2, s.TenderType3, s.TenderType4}),
              QStringList({"T1", "T2", "T3", "T4"}));
    EXPECT_EQ(QStringList({s.TenderForm1, s.TenderForm2, s.TenderForm3, s.TenderForm4}),
              QStringList({"F1", "F2", "F3", "F4"}));
    EXPECT_DOUBLE_EQ(s.LimitCash, 100.5);
    EXPECT_DOUBLE_EQ(s.LimitCreditCards, 200);
    EXPECT_DOUBLE_EQ(s.LimitVouchers, 300);
    EXPECT_DOUBLE_EQ(s.LimitTransfers, 400);
    EXPECT_DOUBLE_EQ(s.LimitTenderType1, 1.25);
    EXPECT_DOUBLE_EQ(s.LimitTenderType2, 2.5);
    EXPECT_DOUBLE_EQ(s.LimitTenderType3, 3.75);
    EXPECT_DOUBLE_EQ(s.LimitTenderType4, 5);
    // The user's own view rights replace the group's; expiry is the group's.
    EXPECT_EQ(s.AllowViewCost, "N");
    EXPECT_EQ(s.AllowViewProfit, "Y");
    EXPECT_EQ(s.ProfitCalcCost, "N");
    // PswdExp and PswdExpDays come from the group row, since SysUser has no such columns.
    EXPECT_EQ(s.PswdExp, "Y");
    EXPECT_EQ(s.PswdExpDays, 30);
    EXPECT_EQ(s.PswdDate, "2025/01/31");
    // The till number and name come from the POSCOFTillMst row for company 01, branch 001 and user
    // SYSTEM.
    EXPECT_EQ(s.COFTillNo, "7");
    EXPECT_EQ(s.COFTillName, "Cash Office 7");

    // Company, branch, period, shares and programs.
    EXPECT_EQ(CompanyInfo.CO, "01");
    EXPECT_EQ(CompanyInfo.COName, "Orvanta Retail");
    EXPECT_EQ(BranchInfo.Branch, "001");
    EXPECT_EQ(BranchInfo.BRName, "Main Branch");
    EXPECT_EQ(LogInCO, "01");
    EXPECT_EQ(LogInBranch, "001");
    // Period 202503 is chosen because 14 March lies between its from and to dates.
    EXPECT_EQ(CurrentAP, 202503);
    EXPECT_EQ(CurrentAPFrom, "2025/03/01");
    EXPECT_EQ(CurrentAPTo, "2025/03/31");
    // Every share module from shSTK to shVIP takes the log-in company and branch.
    for (int m = shSTK; m <= shVIP; ++m) {
        EXPECT_EQ(ShareCO[m], "01");
        EXPECT_EQ(ShareBranch[m], "001");
    }
    // VisPrograms holds vcMainMenu display names sorted, so Debtors comes before Stock although
    // Stock was inserted first.
    EXPECT_EQ(*VisPrograms, QStringList({"Debtors", "Stock"}));
    EXPECT_EQ(VatRates->Count(), 1);

    // The display name goes into the company and branch's session file; the
    // session then carries the user's name.
    EXPECT_EQ(folder.Read("Session/orvSSN-01-001.ini"), "[orvSYS]\r\nDBDisplayName=Main Store DB\r\n");
    // The session name gains the user code, so "01-001" becomes "01-001-SYSTEM".
    EXPECT_EQ(SessionName, "01-001-SYSTEM");

    // The password is nowhere in the log or the session file.
    for (const QString &line : LogMemo->Lines())
        EXPECT_FALSE(line.contains(QLatin1String("Secret1"))) << line.toStdString();
}

TEST_F(LogIn, UserCodeAsTheUserTableSpellsItNamesTheSession) {
    // A user code typed in lower case is still found.
    ASSERT_TRUE(logIn(QStringLiteral("system")));
    // LogUserCode keeps the code as typed, while UserCode and the session name use the table's
    // spelling.
    EXPECT_EQ(LogUserCode, "system");
    EXPECT_EQ(UserCode, "SYSTEM");
    EXPECT_EQ(SessionName, "01-001-SYSTEM");
}

// The refusals: False, LogInResult "1", the reason in LastError and the box
// some of them show.
struct TRefusal {
    const char *name;
    const char *storeSql;   // run on the store database before the log-in
    const char *user;
    const char *pswd;
    int recId;
    // LastError after the refusal, compared exactly; some cases leave it empty and show only a
    // box.
    const char *lastError;
    const char *box;        // text of the log-in's message box, or empty
};

// Reuses the LogIn fixture, so each case starts from the seeded databases.
class LogInRefusal : public LogIn, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(LogInRefusal, RefusesWithItsReason) {
    const TRefusal &c = GetParam();
    // An empty storeSql means the case needs no change to the store.
    if (*c.storeSql)
        testenv::Exec(store, QString::fromUtf8(c.storeSql));
    // The session name before the call, to show that a refusal leaves it alone.
    const QString sessionBefore = SessionName;
    ModalAnswerer ans;
    // One OK answer is queued only when a box is expected, so an unexpected box is left
    // unanswered.
    if (*c.box)
        ans.Then(ClickButton("OK"));
    EXPECT_FALSE(logIn(QString::fromUtf8(c.user), QString::fromUtf8(c.pswd), c.recId));
    ASSERT_TRUE(ans.Finish());
    EXPECT_EQ(LogInResult, "1");
    EXPECT_EQ(LastError, QString::fromUtf8(c.lastError));
    if (*c.box) {
        ASSERT_EQ(ans.Count(), 1);
        EXPECT_EQ(ans[0].className, "QMessageBox");
        EXPECT_EQ(ans[0].title, "Log-in Process");
        EXPECT_EQ(ans[0].text, QString::fromUtf8(c.box));
    }
    // Nothing of the session was opened.
    EXPECT_EQ(SessionName, sessionBefore);
    // No session file is written for the company and branch.
    EXPECT_FALSE(QFile::exists(folder.File("Session/orvSSN-01-001.ini")));
}

// The cases show that a missing row reports the last read database name, which is empty here after
// SetUp. User codes holding quotes are refused as unknown, and the password check is
// case-sensitive. An empty password, or one stored with a leading blank, fails. Only status 'A' is
// active, so 'a' and blank show the INACTIVE box with an empty LastError. The group is looked up
// in company 01.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogInRefusal,
    ::testing::Values(
        TRefusal{"NoSettingsRow", "", "SYSTEM", "Secret1", 99, "Database Settings NOT FOUND for : ", ""},
        TRefusal{"UnknownUser", "", "NOBODY", "Secret1", 5, "The User Code is INVALID", ""},
        TRefusal{"QuoteInUserCode", "", "x' OR '1'='1", "Secret1", 5, "The User Code is INVALID", ""},
        TRefusal{"QuoteClosingUserCode", "", "SYSTEM'--", "Secret1", 5, "The User Code is INVALID", ""},
        TRefusal{"NoGroupRow", "UPDATE SysUser SET UserGroup = 'CLERK';", "SYSTEM", "Secret1", 5,
                 "User Group : [01] CLERK for User : SYSTEM WAS NOT FOUND", ""},
        TRefusal{"GroupOfAnotherCompany", "UPDATE SysUserGroup SET CO = '02';", "SYSTEM", "Secret1", 5,
                 "User Group : [01] ADMIN for User : SYSTEM WAS NOT FOUND", ""},
        TRefusal{"WrongPassword", "", "SYSTEM", "Secret2", 5, "Password INVALID", "Password is INVALID"},
        TRefusal{"PasswordInOtherCase", "", "SYSTEM", "SECRET1", 5, "Password INVALID", "Password is INVALID"},
        TRefusal{"QuoteInPassword", "", "SYSTEM", "' OR '1'='1", 5, "Password INVALID", "Password is INVALID"},
        TRefusal{"EmptyPassword", "", "SYSTEM", "", 5, "Password INVALID", "Password is INVALID"},
        TRefusal{"StoredPasswordWithBlanks", "UPDATE SysUser SET UserPswd = ' Secret1';", "SYSTEM", "Secret1", 5,
                 "Password INVALID", "Password is INVALID"},
        TRefusal{"StatusLowerCase", "UPDATE SysUser SET Status = 'a';", "SYSTEM", "Secret1", 5, "",
                 "The User as marked as INACTIVE"},
        TRefusal{"StatusBlank", "UPDATE SysUser SET Status = '';", "SYSTEM", "Secret1", 5, "",
                 "The User as marked as INACTIVE"},
        TRefusal{"NoCompanyRight", "DELETE FROM SysUserComp WHERE CO = '01';", "SYSTEM", "Secret1", 5,
                 "This User is NOT Allowed Access to :-\rCompany : 01 - Branch : 001", ""},
        TRefusal{"NoCompanyRow", "DELETE FROM SysCompany WHERE CO = '01';", "SYSTEM", "Secret1", 5,
                 "Company Data NOT FOUND for Company: 01", ""},
        TRefusal{"NoBranchRow", "DELETE FROM SysBranch WHERE CO = '01';", "SYSTEM", "Secret1", 5,
                 "Branch Data NOT FOUND for Branch : [01] - 001", ""},
        TRefusal{"NoPeriod", "DELETE FROM SysAP WHERE AP = 202503;", "SYSTEM", "Secret1", 5,
                 "Accounting Period NOT Defined for Date : 2025/03/14", ""},
        TRefusal{"PeriodNotActive", "UPDATE SysAP SET APActive = 'N' WHERE AP = 202503;", "SYSTEM", "Secret1", 5,
                 "Accounting Period for : 2025/03/14 is NOT ACTIVE", ""}),
    [](const ::testing::TestParamInfo<TRefusal> &i) { return std::string(i.param.name); });

// Row 42 does not exist, and the error names "Store", the database left by the first log-in's
// settings read.
TEST_F(LogIn, ASecondLogInNamesTheDatabaseOfTheLastSettingsRead) {
    ASSERT_TRUE(logIn());
    EXPECT_FALSE(logIn(QStringLiteral("SYSTEM"), QStringLiteral("Secret1"), 42));
    EXPECT_EQ(LastError, "Database Settings NOT FOUND for : Store");
    EXPECT_EQ(LogInResult, "1");
}

// Failing at the company rights undoes nothing: the user, group expiry and store connection from
// earlier steps stay.
TEST_F(LogIn, ARefusalKeepsWhatTheStepsBeforeItWrote) {
    testenv::Exec(store, QStringLiteral("DELETE FROM SysUserComp;"));
    EXPECT_FALSE(logIn());
    EXPECT_EQ(UserGroup, "ADMIN");
    EXPECT_EQ(UserCode, "SYSTEM");
    EXPECT_EQ(UserSession.PswdExpDays, 30);
    EXPECT_TRUE(gData->Orvanta->Connected());
}

// The command line's company and branch against the settings row's defaults.
struct TCompanyChoice {
    const char *name;
    const char *co;
    const char *branch;
    // Whether the log-in is expected to succeed.
    bool ok;
    const char *company;   // CompanyInfo.CO after the log-in, or the refusal's LastError
    // BranchInfo.Branch after a successful log-in; unused for refusals.
    const char *branchOut;
};

class LogInCompany : public LogIn, public ::testing::WithParamInterface<TCompanyChoice> {};

TEST_P(LogInCompany, TakesTheCommandLineOnlyWhenBothAreGiven) {
    const TCompanyChoice &c = GetParam();
    const bool ok = logIn(QStringLiteral("SYSTEM"), QStringLiteral("Secret1"), 5, QString::fromUtf8(c.co),
                          QString::fromUtf8(c.branch));
    ASSERT_EQ(ok, c.ok) << LastError.toStdString();
    if (c.ok) {
        EXPECT_EQ(CompanyInfo.CO, c.company);
        EXPECT_EQ(BranchInfo.Branch, c.branchOut);
        EXPECT_EQ(LogInCO, c.company);
        EXPECT_EQ(LogInBranch, c.branchOut);
        // The session name is built from the company and branch actually used, plus the user code.
        EXPECT_EQ(SessionName, QString::fromUtf8(c.company) + "-" + c.branchOut + "-SYSTEM");
        // The file of the session in force before the log-in.
        EXPECT_TRUE(QFile::exists(folder.File("Session/orvSSN-01-001.ini")));
    } else {
        EXPECT_EQ(LastError, c.company);
    }
}

// The command line is used only when both values are non-blank. A branch of blanks counts as
// missing and falls back to row 5's 01/001. Without a right to the pair, the refusal quotes the
// company and branch exactly as given.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogInCompany,
    ::testing::Values(TCompanyChoice{"Neither", "", "", true, "01", "001"},
                      // The group is still looked up in the settings row's company 01.
                      TCompanyChoice{"Both", "02", "002", true, "02", "002"},
                      TCompanyChoice{"CompanyOnly", "02", "", true, "01", "001"},
                      TCompanyChoice{"CompanyAndBlankBranch", "02", "   ", true, "01", "001"},
                      TCompanyChoice{"BranchOnly", "", "002", true, "01", "001"},
                      TCompanyChoice{"BothWithoutRight", "02", "001", false,
                                     "This User is NOT Allowed Access to :-\rCompany : 02 - Branch : 001", ""},
                      TCompanyChoice{"QuoteInCompany", "02' OR '1'='1", "002", false,
                                     "This User is NOT Allowed Access to :-\rCompany : 02' OR '1'='1 - Branch : 002",
                                     ""}),
    [](const ::testing::TestParamInfo<TCompanyChoice> &i) { return std::string(i.param.name); });

// With module UTL and SystemUserCode set to the logging-in user, the log-in succeeds with no
// SysUserComp rows at all.
TEST_F(LogIn, TheUtilityProgramNeedsNoCompanyRight) {
    // The utility program's own access check: the service's system user
    // holds every UTL right.
    PgmModCode = QStringLiteral("UTL");
    SystemUserCode = QStringLiteral("SYSTEM");
    // The common database gets the UTL access row that the module check reads.
    testenv::Exec(common, QStringLiteral("INSERT INTO vcSysAccess (Suite, ModCode, AccessNo) VALUES ('ORVANTA', 'UTL', 4);"));
    testenv::Exec(store, QStringLiteral("DELETE FROM SysUserComp;"));
    LogInCO = QStringLiteral("before");
    LogInBranch = QStringLiteral("before");
    ASSERT_TRUE(logIn(QStringLiteral("SYSTEM"), QStringLiteral("Secret1"), 5, QStringLiteral("02"),
                      QStringLiteral("002")))
        << LastError.toStdString();
    EXPECT_EQ(CompanyInfo.CO, "02");
    EXPECT_EQ(BranchInfo.Branch, "002");
    // LogInCO and LogInBranch keep their earlier values on this path, while CompanyInfo and
    // BranchInfo take 02/002.
    EXPECT_EQ(LogInCO, "before");
    EXPECT_EQ(LogInBranch, "before");
    EXPECT_EQ(SessionName, "02-002-SYSTEM");
    // The session file is still named from the "01-001" session, and its section name follows the
    // module, [orvUTL].
    EXPECT_EQ(folder.Read("Session/orvSSN-01-001.ini"), "[orvUTL]\r\nDBDisplayName=Main Store DB\r\n");
}

TEST_F(LogIn, OtherModulesNeedTheirAccessRight) {
    PgmModCode = QStringLiteral("STK");
    // STK has no SYSGrpAccess row for ADMIN, so the log-in is refused and the session name stays
    // unchanged.
    EXPECT_FALSE(logIn());
    EXPECT_EQ(LastError, "Access DENIED to this Module");
    EXPECT_EQ(LogInResult, "1");
    EXPECT_EQ(SessionName, "01-001");

    testenv::Exec(store, QStringLiteral("INSERT INTO SYSGrpAccess (CO, UserGroup, ModCode, AccessNo, Options) "
                                        "VALUES ('01', 'ADMIN', 'STK', 4, 'Y');"));
    // A group access row for ADMIN, STK and access number 4 with Options 'Y' lets the same log-in
    // through.
    EXPECT_TRUE(logIn()) << LastError.toStdString();
    EXPECT_EQ(LogInResult, "0");
}

TEST_F(LogIn, TillAndPrinterDefaults) {
    // With no till row, a blank DefTillNo and a blank printer, the defaults are tested.
    testenv::Exec(store, QStringLiteral("DELETE FROM POSCOFTillMst; UPDATE SysUser SET DefTillNo = '   ', "
                                        "DefaultPrinter = '  ';"));
    UserSession.COFTillNo = QStringLiteral("old");
    UserSession.COFTillName = QStringLiteral("old");
    ASSERT_TRUE(logIn());
    // The earlier till values are cleared, not kept, when no till row is found.
    EXPECT_EQ(UserSession.COFTillNo, "");
    EXPECT_EQ(UserSession.COFTillName, "");
    // A blank till number also becomes "999", while a blank printer stays as stored.
    EXPECT_EQ(UserSession.DefTillNo, "999");
    EXPECT_EQ(DefaultPrinter, "  ");

    testenv::Exec(store, QStringLiteral("UPDATE SysUser SET DefTillNo = '12', DefaultPrinter = 'Laser 1';"));
    // Values that are set are kept as they are.
    ASSERT_TRUE(logIn());
    EXPECT_EQ(UserSession.DefTillNo, "12");
    EXPECT_EQ(DefaultPrinter, "Laser 1");
}

// Database errors of the log-in's own reads: the error box, then either a
// refusal or the error raised to the caller.
struct TReadError {
    const char *name;
    bool commonDb;
    const char *table;     // dropped before the log-in
    // Text expected in the box's lblErrorNo field.
    const char *number;
    const char *message;   // the box's message before the database's reason
    // Program name expected in lblPrgName.
    const char *program;
    // Routine name expected in lblRoutine.
    const char *routine;
    // Whether EDatabaseError leaves the log-in instead of a false result.
    bool raises;
    const char *lastError; // prefix of LastError afterwards
};

class LogInReadError : public LogIn, public ::testing::WithParamInterface<TReadError> {};

TEST_P(LogInReadError, ShowsTheErrorBox) {
    const TReadError &c = GetParam();
    // The table is dropped in the common or the store database, as the row says.
    testenv::Exec(c.commonDb ? common : store, QStringLiteral("DROP TABLE %1;").arg(QLatin1String(c.table)));
    ModalAnswerer ans{ClickButton("Close")};
    bool raised = false;
    bool ok = true;
    try {
        ok = logIn();
    } catch (const EDatabaseError &) {
        raised = true;
    }
    ASSERT_TRUE(ans.Finish());
    EXPECT_EQ(raised, c.raises);
    if (!c.raises) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(LogInResult, "1");
    } else {
        // A raised error leaves LogInResult at "0", because the log-in never sets its refusal
        // result.
        EXPECT_EQ(LogInResult, "0");
    }
    ASSERT_EQ(ans.Count(), 1);
    EXPECT_EQ(ans[0].Field("lblErrorNo"), c.number);
    // The message starts with a newline, the row's text and a newline, followed by the database's
    // reason, which names the table.
    EXPECT_TRUE(ans[0].Field("edMessage").startsWith("\n" + QString::fromUtf8(c.message) + "\n"))
        << ans[0].Field("edMessage").toStdString();
    EXPECT_TRUE(ans[0].Field("edMessage").contains(QLatin1String(c.table))) << ans[0].Field("edMessage").toStdString();
    EXPECT_EQ(ans[0].Field("lblPrgName"), c.program);
    EXPECT_EQ(ans[0].Field("lblRoutine"), c.routine);
    if (*c.lastError)
        EXPECT_TRUE(LastError.startsWith(QString::fromUtf8(c.lastError))) << LastError.toStdString();
    else
        EXPECT_EQ(LastError, "");
}

// A settings read error raises with 500004 and sets LastError. User, group and till read errors
// refuse without raising. A company-rights read error raises after its box.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogInReadError,
    ::testing::Values(
        TReadError{"Settings", true, "vcSettings", "500004", "SQL Error on Table: vcSettings", "SysLogIn",
                   "sli_GetCompanySettings", true, "SQL Error read table : vcSettings\r"},
        TReadError{"User", false, "SysUser", "999999", "SQL Error reading Table: SysUser", "Uni", "sli_VerifyUser",
                   false, ""},
        TReadError{"UserGroup", false, "SysUserGroup", "999999", "SQL Error reading Table: SysUserGroup", "Uni",
                   "sli_VerifyUser", false, ""},
        TReadError{"Till", false, "POSCOFTillMst", "999999", "SQL Error on Table: POSCOFTillMst :-", "MAIN000",
                   "Get_CashOffice_Data", false, ""},
        TReadError{"CompanyRights", false, "SysUserComp", "999999", "SQL Error reading Table: SysUserComp", "Uni",
                   "sli_VerifyUserCompany", true, ""}),
    [](const ::testing::TestParamInfo<TReadError> &i) { return std::string(i.param.name); });

TEST_F(LogIn, AStoreDatabaseThatCannotBeReachedEndsTheLogIn) {
    // Row 6 names a store database that does not exist, so the connection raises EDatabaseError.
    EXPECT_THROW(logIn(QStringLiteral("SYSTEM"), QStringLiteral("Secret1"), 6), EDatabaseError);
    EXPECT_EQ(LogInResult, "0");
    // The settings were read before the connection failed, so they still show NoSuchStore.
    EXPECT_EQ(CompanyDBSettings.DBDBase, "NoSuchStore");
}

} // namespace
