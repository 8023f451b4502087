// The session context on real common and store databases: company and
// branch details, today's accounting period, shared branches, the parameter
// values the session keeps, bank, currency and the program list.
#include "foundation/data/datamodules.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "server/login/session.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;

// Seeds company "01", its branch "001" and a single SysTax row. That tax row is the one VatRates
// entry the parameter test counts. The distinct "c…" and "b…" values let the branch-override test
// tell which row each company field came from.
const char *kStoreSeed = R"SQL(
INSERT INTO SysCompany (CO, COName, COBusAddress1, COBusAddress2, COBusAddress3, COBusAddress4, COPostAddress1,
    COPostAddress2, COPostAddress3, COPostAddress4, COPhone, COFax, COEMail, CORegNo, COVatNo, COWebSite,
    COBankName, COBranchName, COBranchCode, COAccNo, COAccName)
VALUES ('01', 'Orvanta Retail', 'cb1', 'cb2', 'cb3', 'cb4', 'cp1', 'cp2', 'cp3', 'cp4', 'cphone', 'cfax', 'cmail',
    'creg', 'cvat', 'cweb', 'cbank', 'cbbranch', 'cbcode', 'cacc', 'caccname');
INSERT INTO SysBranch (CO, Branch, BRName, ShortName, BRBusAddress1, BRBusAddress2, BRBusAddress3, BRBusAddress4,
    BRPostAddress1, BRPostAddress2, BRPostAddress3, BRPostAddress4, BRTel, BRFax, BREmail, BRWebSite, BRRegNo,
    BRVATNo, Online, BranchType, TradingBranch, BranchCategory, BRStatusBarColor, BRBankName, BRBranchName,
    BRBranchCode, BRAccNo, BRAccName)
VALUES ('01', '001', 'Main Branch', 'MAIN', 'bb1', 'bb2', 'bb3', 'bb4', 'bp1', 'bp2', 'bp3', 'bp4', 'btel', 'bfax',
    'bmail', 'bweb', 'breg', 'bvat', 'Y', 'S', 'T', 'CAT', 'clRed', 'bbank', 'bbbranch', 'bbcode', 'bacc',
    'baccname');
INSERT INTO SysTax (SeqNo, TaxCode, TaxDesc, TaxRate, FromDate, ToDate)
VALUES (1, 'S', 'Standard', 15, '2000/01/01', '2099/12/31');
)SQL";

// Each test gets fresh common and store databases, both connected, a pinned engine clock and the
// session globals the sli_ functions read. Every test therefore starts from company 01, branch
// 001, module SYS, user SYSTEM and the date 2025/03/14.
class Session : public testenv::DatabaseTest {
protected:
    void SetUp() override {
        // The three main-menu rows go in out of name order, so the program-list test can tell
        // sorting by display name from insert order.
        common = testenv::MakeCommonDatabase(
            folder, QStringLiteral("INSERT INTO vcMainMenu (PgmName, DisplayName) VALUES ('orvSTK', 'Stock'), "
                                   "('orvDEB', 'Debtors'), ('orvCRD', 'Creditors');"));
        store = testenv::MakeStoreDatabase(folder, QString::fromUtf8(kStoreSeed));
        // An ASSERT in SetUp ends the test if either connection fails, before any global is set.
        ASSERT_TRUE(testenv::ConnectCommon());
        ASSERT_TRUE(testenv::ConnectStore());
        // Every period expectation below depends on this date unless a test calls setToday again.
        setToday(QDate(2025, 3, 14));
        SuiteCode = QStringLiteral("ORVANTA");
        PgmModCode = QStringLiteral("SYS");
        UserCode = QStringLiteral("SYSTEM");
        UserGroup = QStringLiteral("ADMIN");
        CompanyInfo.CO = QStringLiteral("01");
        BranchInfo.Branch = QStringLiteral("001");
        // PeriodError and LastError are globals that the sli_ functions set when they refuse.
        // Clearing them keeps one test's refusal out of the next test's checks.
        PeriodError = 0;
        LastError.clear();
    }
    // Releases the fixed clock so that later code reads the real time again.
    void TearDown() override { platform::ReleaseEngineClock(); }

    // Fixing the engine clock is how "today" is chosen for sli_GetPeriod; the time is always 08:00
    // on the given day.
    void setToday(const QDate &d) { platform::FixEngineClock(QDateTime(d, QTime(8, 0, 0))); }
    // Inserts one SysAP row for company "01" unless co says otherwise. The dates use the same
    // yyyy/mm/dd text as the seeded rows, e.g. '2025/03/14'.
    void addPeriod(int ap, const QString &from, const QString &to, const QString &active, const QString &open,
                   const QString &co = QStringLiteral("01")) {
        // The chained arg calls fill the lowest remaining markers in turn: co fills %1, ap fills
        // %2 unquoted as a number, and the four strings fill %3 to %6 in one call.
        testenv::Exec(store, QStringLiteral("INSERT INTO SysAP (CO, AP, FromDate, ToDate, APActive, APOpen) "
                                            "VALUES ('%1', %2, '%3', '%4', '%5', '%6');")
                                 .arg(co)
                                 .arg(ap)
                                 .arg(from, to, active, open));
    }
    // Joins APActive and APOpen of company 01's row, so one string checks both flags: "NN" before
    // opening, "YY" after. When no row exists, the NotDefined cases expect an empty string.
    QString periodFlags(int ap) const {
        return testenv::Scalar(store, QStringLiteral("SELECT APActive || APOpen FROM SysAP WHERE CO = '01' AND AP = %1")
                                          .arg(ap));
    }
    // A stored parameter value of the company ("CO"), of its branch
    // ("BRANCH") or of the company's general ledger ("GLG").
    void setParam(const QString &code, int no, const QString &value) {
        // Only BRANCH parameters get branch "001" and only GLG ones get module "GLG"; CO
        // parameters leave both empty. Values are inserted verbatim, spaces included, so tests can
        // check which parameters the load trims.
        const QString branch = code == QLatin1String("BRANCH") ? QStringLiteral("001") : QString();
        const QString mod = code == QLatin1String("GLG") ? QStringLiteral("GLG") : QString();
        testenv::Exec(store, QStringLiteral("INSERT INTO SYSParameter (CO, Branch, ModCode, ParamNo, ParamValue) "
                                            "VALUES ('01', '%1', '%2', %3, '%4');")
                                 .arg(branch, mod)
                                 .arg(no)
                                 .arg(value));
    }
};

// Clears the whole company record except its code. Every field compared must then have come from
// the SysCompany row rather than from an earlier load.
TEST_F(Session, CompanyAndBranchRowsFillEveryMember) {
    CompanyInfo = {};
    CompanyInfo.CO = QStringLiteral("01");
    ASSERT_TRUE(sli_LoadCompany());
    const TCompanyInfo &c = CompanyInfo;
    EXPECT_EQ(QStringList({c.CO, c.COName, c.COBusAddress1, c.COBusAddress2, c.COBusAddress3, c.COBusAddress4,
                           c.COPostAddress1, c.COPostAddress2, c.COPostAddress3, c.COPostAddress4, c.COPhone, c.COFax,
                           c.COEMail, c.CORegNo, c.COVatNo, c.COWebSite, c.COBankName, c.COBranchName,
                           c.COBranchCode, c.COAccNo, c.COAccName}),
              QStringList({"01", "Orvanta Retail", "cb1", "cb2", "cb3", "cb4", "cp1", "cp2", "cp3", "cp4", "cphone",
                           "cfax", "cmail", "creg", "cvat", "cweb", "cbank", "cbbranch", "cbcode", "cacc",
                           "caccname"}));

    ASSERT_TRUE(sli_LoadBranch());
    const TBranchInfo &b = BranchInfo;
    EXPECT_EQ(QStringList({b.Branch, b.BRName, b.ShortName, b.BRBusAddress1, b.BRBusAddress2, b.BRBusAddress3,
                           b.BRBusAddress4, b.BRPostAddress1, b.BRPostAddress2, b.BRPostAddress3, b.BRPostAddress4,
                           b.BRTel, b.BRFax, b.BREmail, b.BRWebSite, b.BRRegNo, b.BRVATNo, b.Online, b.BranchType,
                           b.TradingBranch, b.BranchCategory, b.BRStatusBarColor, b.BRBankName, b.BRBranchName,
                           b.BRBranchCode, b.BRAccNo, b.BRAccName}),
              QStringList({"001", "Main Branch", "MAIN", "bb1", "bb2", "bb3", "bb4", "bp1", "bp2", "bp3", "bp4",
                           "btel", "bfax", "bmail", "bweb", "breg", "bvat", "Y", "S", "T", "CAT", "clRed", "bbank",
                           "bbbranch", "bbcode", "bacc", "baccname"}));
}

// sli_LoadBranch looks up CompanyInfo.CO together with BranchInfo.Branch. That is why the branch
// message names company 09 after the company lookup has failed.
TEST_F(Session, MissingCompanyOrBranchRefuses) {
    CompanyInfo.CO = QStringLiteral("09");
    EXPECT_FALSE(sli_LoadCompany());
    EXPECT_EQ(LastError, "Company Data NOT FOUND for Company: 09");
    EXPECT_FALSE(sli_LoadBranch());
    EXPECT_EQ(LastError, "Branch Data NOT FOUND for Branch : [09] - 001");

    // A quote in a code finds nothing.
    CompanyInfo.CO = QStringLiteral("01' OR '1'='1");
    // The code is matched as a literal value: the quoted text matches no row and appears unchanged
    // in the message.
    EXPECT_FALSE(sli_LoadCompany());
    EXPECT_EQ(LastError, "Company Data NOT FOUND for Company: 01' OR '1'='1");
}

// Today's accounting period, 2025/03/14 unless a case says otherwise.
struct TPeriodCase {
    // Becomes the suffix of the generated test name.
    const char *name;
    // Put into PgmModCode. SYS goes through the open and active checks, while UTL and MNU take
    // whatever period covers today.
    const char *module;
    const char *periods;     // SQL run on the store database
    // Expected return value of sli_GetPeriod.
    bool ok;
    const char *lastError;
    // 1 for the NOT OPEN and NOT ACTIVE refusals, 0 when no period of the company covers today.
    int periodError;
    // 1 means the sentinel set before the call was left alone, which every refusal expects.
    int ap;
    const char *from;
    const char *to;
    const char *flagsAfter;  // APActive || APOpen of 202503 afterwards
    const char *dialog;      // text of the message dialog, or empty
};

// Runs FindsOpensOrRefuses once per TPeriodCase, with the Session fixture's setup and teardown.
class SessionPeriod : public Session, public ::testing::WithParamInterface<TPeriodCase> {};

// A closed February row for company 01, used where a test needs an earlier period to exist so that
// March gets opened.
const char *kFeb = "INSERT INTO SysAP (CO, AP, FromDate, ToDate, APActive, APOpen) "
                   "VALUES ('01', 202502, '2025/02/01', '2025/02/28', 'N', 'N');";

TEST_P(SessionPeriod, FindsOpensOrRefuses) {
    const TPeriodCase &c = GetParam();
    PgmModCode = QString::fromUtf8(c.module);
    if (*c.periods)
        testenv::Exec(store, QString::fromUtf8(c.periods));
    // Sentinel values: a refusal must leave CurrentAP, CurrentAPFrom and CurrentAPTo as they were,
    // which the cases check as 1 and "before".
    CurrentAP = 1;
    CurrentAPFrom = QStringLiteral("before");
    CurrentAPTo = QStringLiteral("before");
    // An OK click is queued only for cases that expect the message dialog. Finish is asserted
    // after the call, and the dialog text is compared only when one is expected.
    ModalAnswerer ans;
    if (*c.dialog)
        ans.Then(ClickButton("OK"));
    EXPECT_EQ(sli_GetPeriod(), c.ok);
    ASSERT_TRUE(ans.Finish());
    if (*c.dialog) {
        ASSERT_EQ(ans.Count(), 1);
        EXPECT_EQ(ans[0].text, QString::fromUtf8(c.dialog));
    }
    EXPECT_EQ(LastError, c.lastError);
    EXPECT_EQ(PeriodError, c.periodError);
    EXPECT_EQ(CurrentAP, c.ap);
    EXPECT_EQ(CurrentAPFrom, c.from);
    EXPECT_EQ(CurrentAPTo, c.to);
    // Checks the stored flags, not only the return value. Opening writes Y and Y to the row, while
    // refusals and UTL/MNU leave the row as seeded.
    EXPECT_EQ(periodFlags(202503), c.flagsAfter);
}

// Builds company 01's March 2025 row by joining string literals, so active and open must be
// literals. Adjacent literals in a case append further inserts after it.
#define MARCH(active, open)                                                                                         \
    "INSERT INTO SysAP (CO, AP, FromDate, ToDate, APActive, APOpen) "                                              \
    "VALUES ('01', 202503, '2025/03/01', '2025/03/31', '" active "', '" open "');"

// Y/Y is accepted as it stands. A period that is not open is opened and activated when the company
// has an earlier period (202502 or 202412 here); otherwise it is refused with a dialog. Open but
// not active is refused without a dialog. Only a capital Y counts as set. With no row of the
// company, PeriodError stays 0. UTL and MNU accept any flags.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionPeriod,
    ::testing::Values(
        TPeriodCase{"OpenAndActive", "SYS", MARCH("Y", "Y"), true, "", 0, 202503, "2025/03/01", "2025/03/31", "YY",
                    ""},
        // Opened and activated; the log-in goes on though it was not active.
        TPeriodCase{"ClosedWithEarlierPeriod", "SYS", MARCH("N", "N") "INSERT INTO SysAP (CO, AP) VALUES ('01', 202502);",
                    true, "", 0, 202503, "2025/03/01", "2025/03/31", "YY", ""},
        TPeriodCase{"ClosedLowerCaseWithEarlierPeriod", "SYS", MARCH("Y", "y") "INSERT INTO SysAP (CO, AP) VALUES ('01', 202412);",
                    true, "", 0, 202503, "2025/03/01", "2025/03/31", "YY", ""},
        TPeriodCase{"ClosedWithoutEarlierPeriod", "SYS", MARCH("N", "N"), false,
                    "Accounting Period for : 2025/03/14 is NOT OPEN", 1, 1, "before", "before", "NN",
                    "Accounting Periods NOT Defined for : 202503 and After"},
        // Only the company's own periods count as earlier ones.
        TPeriodCase{"ClosedWithEarlierPeriodOfAnotherCompany", "SYS",
                    MARCH("Y", "N") "INSERT INTO SysAP (CO, AP) VALUES ('02', 202502);", false,
                    "Accounting Period for : 2025/03/14 is NOT OPEN", 1, 1, "before", "before", "YN",
                    "Accounting Periods NOT Defined for : 202503 and After"},
        TPeriodCase{"OpenNotActive", "SYS", MARCH("N", "Y"), false,
                    "Accounting Period for : 2025/03/14 is NOT ACTIVE", 1, 1, "before", "before", "NY", ""},
        TPeriodCase{"OpenActiveLowerCase", "SYS", MARCH("y", "Y"), false,
                    "Accounting Period for : 2025/03/14 is NOT ACTIVE", 1, 1, "before", "before", "yY", ""},
        TPeriodCase{"NotDefined", "SYS", "", false, "Accounting Period NOT Defined for Date : 2025/03/14", 0, 1,
                    "before", "before", "", ""},
        TPeriodCase{"OnlyAnotherCompanysPeriod", "SYS",
                    "INSERT INTO SysAP (CO, AP, FromDate, ToDate, APActive, APOpen) "
                    "VALUES ('02', 202503, '2025/03/01', '2025/03/31', 'Y', 'Y');",
                    false, "Accounting Period NOT Defined for Date : 2025/03/14", 0, 1, "before", "before", "", ""},
        // The menu and utility programs take the period as it is.
        TPeriodCase{"UtilityTakesAClosedPeriod", "UTL", MARCH("N", "N"), true, "", 0, 202503, "2025/03/01",
                    "2025/03/31", "NN", ""},
        TPeriodCase{"MenuTakesAClosedPeriod", "MNU", MARCH("N", "N"), true, "", 0, 202503, "2025/03/01",
                    "2025/03/31", "NN", ""},
        TPeriodCase{"UtilityWithoutPeriodTakesTheMonth", "UTL", "", true, "", 0, 202503, "2025/03/01", "2025/03/31",
                    "", ""},
        TPeriodCase{"MenuWithoutPeriodTakesTheMonth", "MNU", "", true, "", 0, 202503, "2025/03/01", "2025/03/31",
                    "", ""}),
    [](const ::testing::TestParamInfo<TPeriodCase> &i) { return std::string(i.param.name); });

// A UTL program with no SysAP rows gets the calendar month: AP is year times 100 plus month,
// running from the 1st to the month's last day. So February 2024 gives 202402, ending on the 29th,
// and December 2025 ends on the 31st.
TEST_F(Session, CalendarMonthStandInEndsOnTheMonthsLastDay) {
    PgmModCode = QStringLiteral("UTL");
    setToday(QDate(2024, 2, 10));
    ASSERT_TRUE(sli_GetPeriod());
    EXPECT_EQ(CurrentAP, 202402);
    EXPECT_EQ(CurrentAPFrom, "2024/02/01");
    EXPECT_EQ(CurrentAPTo, "2024/02/29");
    setToday(QDate(2025, 12, 31));
    ASSERT_TRUE(sli_GetPeriod());
    EXPECT_EQ(CurrentAP, 202512);
    EXPECT_EQ(CurrentAPFrom, "2025/12/01");
    EXPECT_EQ(CurrentAPTo, "2025/12/31");
}

// A one-day period from 2025/03/14 to 2025/03/14 matches on that day, so both ends are included.
// On the 15th no row covers today and the SYS lookup refuses.
TEST_F(Session, PeriodBoundariesAreInclusive) {
    addPeriod(202503, QStringLiteral("2025/03/14"), QStringLiteral("2025/03/14"), QStringLiteral("Y"),
              QStringLiteral("Y"));
    ASSERT_TRUE(sli_GetPeriod());
    EXPECT_EQ(CurrentAP, 202503);
    setToday(QDate(2025, 3, 15));
    EXPECT_FALSE(sli_GetPeriod());
}

// The trigger aborts every UPDATE on SysAP, so opening March (allowed because February exists)
// fails. The SQL error dialog is shown and answered, the call refuses as NOT OPEN with PeriodError
// 1, and the flags stay NN. The failed statement, with AP written as '202503', goes to the SQL
// error log in the test folder.
TEST_F(Session, AFailedOpeningUpdateRefusesAsNotOpen) {
    testenv::Exec(store, QString::fromUtf8(MARCH("N", "N")) + QString::fromUtf8(kFeb) +
                             QStringLiteral("CREATE TRIGGER NoOpen BEFORE UPDATE ON SysAP "
                                            "BEGIN SELECT RAISE(ABORT, 'period is locked'); END;"));
    ModalAnswerer ans{ClickButton("OK")};
    EXPECT_FALSE(sli_GetPeriod());
    ASSERT_TRUE(ans.Finish());
    ASSERT_EQ(ans.Count(), 1);
    EXPECT_TRUE(ans[0].text.startsWith("SQL Error")) << ans[0].text.toStdString();
    EXPECT_EQ(LastError, "Accounting Period for : 2025/03/14 is NOT OPEN");
    EXPECT_EQ(PeriodError, 1);
    EXPECT_EQ(periodFlags(202503), "NN");
    EXPECT_TRUE(folder.Read("SQL/SQLError-Orvanta.TXT").contains(
        "UPDATE SYSAP SET [Apactive] = 'Y',[Apopen] = 'Y' WHERE CO = '01' AND AP = '202503' ;"));
}

// The opening update is limited to CO 01 and AP 202503, so February of company 01 and March of
// company 02 keep their N/N flags.
TEST_F(Session, OpeningTouchesOnlyTheCompanysPeriod) {
    testenv::Exec(store, QString::fromUtf8(MARCH("N", "N")) + QString::fromUtf8(kFeb) +
                             QStringLiteral("INSERT INTO SysAP (CO, AP, APActive, APOpen) VALUES ('02', 202503, 'N', 'N');"));
    ASSERT_TRUE(sli_GetPeriod());
    EXPECT_EQ(testenv::Rows(store, "SELECT CO, AP, APActive, APOpen FROM SysAP ORDER BY CO, AP"),
              QStringList({"01|202502|N|N", "01|202503|Y|Y", "02|202503|N|N"}));
}

// With no SysBRShare rows, each module slot from shSTK to shVIP gets the session's own company and
// branch. The "x" fill shows that every slot is written.
TEST_F(Session, SharedBranches) {
    ShareCO.fill(QStringLiteral("x"));
    ShareBranch.fill(QStringLiteral("x"));
    ASSERT_TRUE(sli_SharedBranches());
    for (int m = shSTK; m <= shVIP; ++m) {
        EXPECT_EQ(ShareCO[m], "01");
        EXPECT_EQ(ShareBranch[m], "001");
    }

    // Only the row for branch 001 is read, so the "9" values of branch 002 must not appear. An
    // empty share column is copied as empty rather than replaced by the session branch, and
    // ShareCO stays "01" in all six slots.
    testenv::Exec(store, QStringLiteral("INSERT INTO SysBRShare (CO, Branch, SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP) "
                                        "VALUES ('01', '001', '010', '020', '', '040', '050', '060'), "
                                        "('01', '002', '9', '9', '9', '9', '9', '9');"));
    ASSERT_TRUE(sli_SharedBranches());
    EXPECT_EQ(QStringList(ShareBranch.begin(), ShareBranch.end()),
              QStringList({"010", "020", "", "040", "050", "060"}));
    EXPECT_EQ(QStringList(ShareCO.begin(), ShareCO.end()), QStringList(6, "01"));
}

// sli_LoadParams handles raw values differently: CO/30 is kept untrimmed, CO/29 is trimmed into
// CCYName, and CO/80 to CO/84 are trimmed. CO/40, GLG/29 and GLG/30 are trimmed and parsed as
// integers, while GLG/28 keeps its leading space.
TEST_F(Session, ParameterValuesTheSessionKeeps) {
    setParam("CO", 30, " thirty ");
    setParam("CO", 29, " Rand ");
    setParam("CO", 80, " a ");
    setParam("CO", 81, "b ");
    setParam("CO", 82, " c");
    setParam("CO", 83, "d");
    setParam("CO", 84, "  ");
    setParam("CO", 40, " 7 ");
    setParam("GLG", 28, " Y");
    setParam("GLG", 29, "6");
    setParam("GLG", 30, " 2 ");
    SessionFlags.fill(true);
    // From an all-true fill, SessionFlags[0] ends false and [1] ends true. All 11 stored rows land
    // in Parameters and the single SysTax row in VatRates. CCYCode stays empty because CO/32 is
    // absent.
    ASSERT_TRUE(sli_LoadParams());
    EXPECT_FALSE(SessionFlags[0]);
    EXPECT_TRUE(SessionFlags[1]);
    EXPECT_EQ(Parameters->Count(), 11);
    EXPECT_EQ(VatRates->Count(), 1);
    EXPECT_EQ(CompanyParams.CO30, " thirty ");
    EXPECT_EQ(CompanyParams.CCYName, "Rand");
    EXPECT_EQ(CompanyParams.CCYCode, "");
    EXPECT_EQ(QStringList({CompanyParams.CO80, CompanyParams.CO81, CompanyParams.CO82, CompanyParams.CO83,
                           CompanyParams.CO84}),
              QStringList({"a", "b", "c", "d", ""}));
    EXPECT_EQ(SessionGLParams.CO40, 7);
    EXPECT_EQ(SessionGLParams.GLG28, " Y");
    EXPECT_EQ(SessionGLParams.GLG29, 6);
    EXPECT_EQ(SessionGLParams.GLG30, 2);
}

// GLG/28 holding only a space becomes "N". Missing GLG/29 and GLG/30 become 4 and 0 whatever they
// held before (99 here). Only CO/40 keeps its previous value when its row is absent.
TEST_F(Session, GeneralLedgerDefaults) {
    setParam("GLG", 28, " ");
    SessionGLParams.GLG28 = QStringLiteral("x");
    SessionGLParams.GLG29 = 99;
    SessionGLParams.GLG30 = 99;
    SessionGLParams.CO40 = 3;
    ASSERT_TRUE(sli_LoadParams());
    EXPECT_EQ(SessionGLParams.GLG28, "N");
    EXPECT_EQ(SessionGLParams.GLG29, 4);
    EXPECT_EQ(SessionGLParams.GLG30, 0);
    EXPECT_EQ(SessionGLParams.CO40, 3);  // a missing CO/40 leaves it
}

// CO/40 is used only when its trimmed value is one character long. "7" gives 7, while "12" and a
// blank value leave the previous 3; " 7 " in the test above also gives 7.
TEST_F(Session, CO40OfOneCharacterOnly) {
    for (const auto &[value, expected] : {std::pair{"7", 7}, std::pair{"12", 3}, std::pair{"  ", 3}}) {
        testenv::Exec(store, QStringLiteral("DELETE FROM SYSParameter;"));
        setParam("CO", 40, value);
        SessionGLParams.CO40 = 3;
        ASSERT_TRUE(sli_LoadParams());
        EXPECT_EQ(SessionGLParams.CO40, expected) << value;
    }
}

// A non-integer in CO/40, GLG/29 or GLG/30 is not defaulted: the EConvertError escapes
// sli_LoadParams. The one-character "x" passes the CO/40 length rule and then fails conversion.
TEST_F(Session, NumbersThatAreNotWholeNumbersEndTheLoad) {
    for (const auto &[code, no, value] :
         {std::tuple{"CO", 40, "x"}, std::tuple{"GLG", 29, "4.5"}, std::tuple{"GLG", 30, "two"}}) {
        testenv::Exec(store, QStringLiteral("DELETE FROM SYSParameter;"));
        setParam(code, no, value);
        EXPECT_THROW(sli_LoadParams(), EConvertError) << code << "/" << no;
    }
}

// The trimmed CO/32 becomes CCYCode. The matching SysCurrencyMst row then replaces the CO/29 name
// and fills the symbol and numeric code.
TEST_F(Session, CurrencyFromTheDefaultCode) {
    testenv::Exec(store, QStringLiteral("INSERT INTO SysCurrencyMst (CCYCode, CCYName, CCYSymbol, CCYNumCode) "
                                        "VALUES ('ZAR', 'South African Rand', 'R', 710);"));
    setParam("CO", 29, "Rand");
    setParam("CO", 32, " ZAR ");
    ASSERT_TRUE(sli_LoadParams());
    EXPECT_EQ(CompanyParams.CCYCode, "ZAR");
    EXPECT_EQ(CompanyParams.CCYName, "South African Rand");
    EXPECT_EQ(CompanyParams.CCYSymbol, "R");
    EXPECT_EQ(CompanyParams.CCYNumCode, 710);

    // sli_LoadCCYDetails returns false for a code with no row and leaves the loaded details as
    // they were. The quoted code is matched literally and also finds nothing.
    CompanyParams.CCYCode = QStringLiteral("USD");
    EXPECT_FALSE(sli_LoadCCYDetails());
    EXPECT_EQ(CompanyParams.CCYName, "South African Rand");
    CompanyParams.CCYCode = QStringLiteral("ZAR' OR '1'='1");
    EXPECT_FALSE(sli_LoadCCYDetails());
}

// Without CO/32, the trimmed CO/29 stays as the currency name and the symbol is untouched, because
// no currency row has an empty code yet.
TEST_F(Session, NoCurrencyCodeKeepsTheNameParameter) {
    setParam("CO", 29, " Rand ");
    CompanyParams.CCYSymbol = QStringLiteral("old");
    ASSERT_TRUE(sli_LoadParams());
    EXPECT_EQ(CompanyParams.CCYName, "Rand");
    EXPECT_EQ(CompanyParams.CCYSymbol, "old");

    // The lookup still runs once with the empty code: a currency row with an
    // empty code is what it finds.
    testenv::Exec(store, QStringLiteral("INSERT INTO SysCurrencyMst (CCYCode, CCYName, CCYSymbol, CCYNumCode) "
                                        "VALUES ('', 'Blank Currency', 'B', 1);"));
    // Now the empty-code row matches, and its name replaces the CO/29 name.
    ASSERT_TRUE(sli_LoadParams());
    EXPECT_EQ(CompanyParams.CCYName, "Blank Currency");
}

// CO/69 names a bank in GLGBankMaster for the session company only. Its name, branch code and
// account number replace the company's, while the branch name and account name stay as SysCompany
// gave them. Company 02's row with the same code is not picked.
TEST_F(Session, DefaultBankThenBranchDetails) {
    ASSERT_TRUE(sli_LoadCompany());
    ASSERT_TRUE(sli_LoadBranch());
    testenv::Exec(store, QStringLiteral("INSERT INTO GLGBankMaster (CO, BankCode, BankName, BranchCode, BankAccNo) "
                                        "VALUES ('01', 'B1', 'First Bank', '250655', '62000001'), "
                                        "('02', 'B1', 'Other Company Bank', '1', '2');"));
    setParam("CO", 69, "B1");
    ASSERT_TRUE(sli_LoadParams());
    EXPECT_EQ(CompanyInfo.COBankName, "First Bank");
    EXPECT_EQ(CompanyInfo.COBranchCode, "250655");
    EXPECT_EQ(CompanyInfo.COAccNo, "62000001");
    EXPECT_EQ(CompanyInfo.COBranchName, "cbbranch");
    EXPECT_EQ(CompanyInfo.COAccName, "caccname");
    EXPECT_EQ(CompanyInfo.COName, "Orvanta Retail");

    // An unknown bank changes nothing.
    testenv::Exec(store, QStringLiteral("UPDATE SYSParameter SET ParamValue = 'B9' WHERE ParamNo = 69;"));
    // sli_LoadCompany is run again first because the previous load overwrote the bank fields in
    // CompanyInfo; without it, "First Bank" would still be there.
    ASSERT_TRUE(sli_LoadCompany());
    ASSERT_TRUE(sli_LoadParams());
    EXPECT_EQ(CompanyInfo.COBankName, "cbank");

    // "Y" puts the branch's details over the company's, the bank's too.
    testenv::Exec(store, QStringLiteral("UPDATE SYSParameter SET ParamValue = 'B1' WHERE ParamNo = 69;"));
    // BRANCH/149 = "Y" replaces name, addresses, phone, fax, e-mail, registration and VAT numbers,
    // web site and all five bank fields with the branch's. This holds even though CO/69 names a
    // known bank; only CO keeps the company value.
    setParam("BRANCH", 149, "Y");
    ASSERT_TRUE(sli_LoadCompany());
    ASSERT_TRUE(sli_LoadParams());
    const TCompanyInfo &c = CompanyInfo;
    EXPECT_EQ(QStringList({c.CO, c.COName, c.COBusAddress1, c.COBusAddress2, c.COBusAddress3, c.COBusAddress4,
                           c.COPostAddress1, c.COPostAddress2, c.COPostAddress3, c.COPostAddress4, c.COPhone, c.COFax,
                           c.COEMail, c.CORegNo, c.COVatNo, c.COWebSite, c.COBankName, c.COBranchName,
                           c.COBranchCode, c.COAccNo, c.COAccName}),
              QStringList({"01", "Main Branch", "bb1", "bb2", "bb3", "bb4", "bp1", "bp2", "bp3", "bp4", "btel", "bfax",
                           "bmail", "breg", "bvat", "bweb", "bbank", "bbbranch", "bbcode", "bacc", "baccname"}));
}

// Only an exact "Y" switches to branch details. Lower case, a blank, "N" and "Y " with a trailing
// space all keep the company's name and phone, so BRANCH/149 is compared without trimming.
TEST_F(Session, BranchDetailsOnlyForACapitalY) {
    for (const char *value : {"y", " ", "N", "Y "}) {
        testenv::Exec(store, QStringLiteral("DELETE FROM SYSParameter;"));
        setParam("BRANCH", 149, value);
        ASSERT_TRUE(sli_LoadCompany());
        ASSERT_TRUE(sli_LoadBranch());
        ASSERT_TRUE(sli_LoadParams());
        EXPECT_EQ(CompanyInfo.COName, "Orvanta Retail") << value;
        EXPECT_EQ(CompanyInfo.COPhone, "cphone") << value;
    }
}

// The left-over entry disappears, so the load replaces the list rather than adding to it. Entries
// are DisplayName values sorted alphabetically.
TEST_F(Session, ProgramListInNameOrder) {
    VisPrograms->append(QStringLiteral("left over"));
    sli_LoadVisProgs();
    EXPECT_EQ(*VisPrograms, QStringList({"Creditors", "Debtors", "Stock"}));
}

// sli_LoadCompanyData stops at the first refusal. The company has loaded (its name is set), the
// lookup of branch 009 fails, and the program list is never filled.
TEST_F(Session, TheWholeLoadStopsAtTheFirstRefusal) {
    testenv::Exec(store, QString::fromUtf8(MARCH("Y", "Y")));
    VisPrograms->clear();
    BranchInfo.Branch = QStringLiteral("009");
    EXPECT_FALSE(sli_LoadCompanyData());
    EXPECT_EQ(LastError, "Branch Data NOT FOUND for Branch : [01] - 009");
    EXPECT_EQ(CompanyInfo.COName, "Orvanta Retail");
    EXPECT_TRUE(VisPrograms->isEmpty());

    // Once the branch exists the whole chain succeeds: the March period, the shared branches and
    // all three programs are loaded.
    BranchInfo.Branch = QStringLiteral("001");
    LastError.clear();
    EXPECT_TRUE(sli_LoadCompanyData());
    EXPECT_EQ(CurrentAP, 202503);
    EXPECT_EQ(ShareBranch[shDEB], "001");
    EXPECT_EQ(VisPrograms->size(), 3);
}

// Database errors of the context's reads: the error box, then raised again.
struct TContextReadError {
    const char *name;
    // Chooses which database loses the table; only vcMainMenu lives in the common one.
    bool commonDb;
    const char *table;
    // Compared as text with the error number label of the box.
    const char *number;
    const char *message;
    // Program and routine names the box reports; the cases show "Uni" for some routines and
    // "SysLogIn" for others.
    const char *program;
    const char *routine;
    // Only the period read leaves PeriodError at 1.
    int periodError;
};

class SessionReadError : public Session, public ::testing::WithParamInterface<TContextReadError> {};

// Seeds an open March, a bank code and a currency code so the load reaches every read, then drops
// one table. The read of that table fails, the box is closed, and EDatabaseError leaves
// sli_LoadCompanyData.
TEST_P(SessionReadError, ShowsTheBoxAndRaises) {
    const TContextReadError &c = GetParam();
    testenv::Exec(store, QString::fromUtf8(MARCH("Y", "Y")));
    setParam("CO", 69, "B1");
    setParam("CO", 32, "ZAR");
    // The table name goes into the DROP statement as it stands in the case data.
    testenv::Exec(c.commonDb ? common : store, QStringLiteral("DROP TABLE %1;").arg(QLatin1String(c.table)));
    ModalAnswerer ans{ClickButton("Close")};
    EXPECT_THROW(sli_LoadCompanyData(), EDatabaseError);
    ASSERT_TRUE(ans.Finish());
    ASSERT_EQ(ans.Count(), 1);
    EXPECT_EQ(ans[0].Field("lblErrorNo"), c.number);
    // The message must begin with a newline, the case's prefix and another newline. The database's
    // own text after that is checked only for the table name, ignoring case.
    EXPECT_TRUE(ans[0].Field("edMessage").startsWith("\n" + QString::fromUtf8(c.message) + "\n"))
        << ans[0].Field("edMessage").toStdString();
    EXPECT_TRUE(ans[0].Field("edMessage").contains(QLatin1String(c.table), Qt::CaseInsensitive))
        << ans[0].Field("edMessage").toStdString();
    EXPECT_EQ(ans[0].Field("lblPrgName"), c.program);
    EXPECT_EQ(ans[0].Field("lblRoutine"), c.routine);
    EXPECT_EQ(PeriodError, c.periodError);
}

// One case for each read the load makes, covering the company, branch, period, shares, bank,
// currency and program list.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionReadError,
    ::testing::Values(
        TContextReadError{"Company", false, "SysCompany", "999999", "SQL Error on Table: SysCompany:", "Uni",
                          "sli_LoadCompany", 0},
        TContextReadError{"Branch", false, "SysBranch", "999999", "SQL Error on Table: SysBranch:", "Uni",
                          "sli_LoadBranch", 0},
        TContextReadError{"Period", false, "SysAP", "500009", "SQL Error on Table: SYSAP :-", "SysLogIn",
                          "sli_GetPeriod", 1},
        TContextReadError{"Shares", false, "SysBRShare", "500007", "SQL Error on Table: SysBRShare", "SysLogIn",
                          "sli_SharedBranches", 0},
        TContextReadError{"Bank", false, "GLGBankMaster", "999999", "SQL Error on Table: GLGBankMaster :-", "Uni",
                          "sli_LoadDefaultBank", 0},
        TContextReadError{"Currency", false, "SysCurrencyMst", "999999", "SQL Error on Table: SysCurrencyMst :-",
                          "Uni", "sli_LoadCCYDetails", 0},
        TContextReadError{"Programs", true, "vcMainMenu", "500008", "SQL Error on Table: vcMainMenu", "SysLogIn",
                          "sli_LoadVisProgs", 0}),
    [](const ::testing::TestParamInfo<TContextReadError> &i) { return std::string(i.param.name); });

} // namespace
