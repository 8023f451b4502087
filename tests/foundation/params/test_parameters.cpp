// System parameters on real common and store databases: definitions, the five
// priorities of stored values, the module arrays, the VAT rates, the lookup
// by code and number, and what a failed load leaves behind.
#include "foundation/params/parameters.h"
#include "foundation/state/globals.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace {

// Definitions for the common database. Each row's type picks the parameter's code: C gives CO, B
// gives BRANCH and U gives USER. M gives the row's module code, with ' SYS ' trimmed to SYS. A row
// with an empty type also takes its module code, as POS 9 shows. The row of the other suite must
// never load, because SetUp sets SuiteCode to the first suite.
const char *const Definitions = R"(
INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, ParmNo, ParmName, DefaultValue) VALUES
 ('ORVANTA', 'C', '', 12, 'Company twelve', 'c12-default'),
 ('ORVANTA', 'B', '', 12, 'Branch twelve', 'b12-default'),
 ('ORVANTA', 'C', '', 30, 'Company thirty', 'c30-default'),
 ('ORVANTA', 'U', '', 5, 'Group five', 'u5-default'),
 ('ORVANTA', 'M', 'SYS', 238, 'Gateway choice', 'S'),
 ('ORVANTA', 'M', ' SYS ', 99, 'Default sender', 'TESSARO'),
 ('ORVANTA', 'M', 'SYS', 0, 'Number zero', 'z-default'),
 ('ORVANTA', 'M', 'SYS', 301, 'Number 301', 'big-default'),
 ('ORVANTA', 'M', 'GLG', 28, 'Ledger 28', 'g28-default'),
 ('ORVANTA', 'M', 'STK', 7, 'Stock seven', 's7-default'),
 ('ORVANTA', 'M', 'CRD', 3, 'Creditors three', 'crd3-default'),
 ('ORVANTA', '', 'POS', 9, 'Untyped', 'pos9-default'),
 ('OTHER', 'C', '', 12, 'Another suite', 'other-suite');
)";

// Stored values and VAT rows for the store. Judging by the expectations, priority 1 is a company
// row with empty branch and module, and priority 2 is a branch row with empty module. Priority 3
// is a company-level module row, priority 4 a branch-level module row, and priority 5 a group row.
// Branch-level CRD rows, user-level rows, other companies and other branches must change nothing.
// Rows 77, 'sys' 238 and the branch row of 12 turn up again as extra entries with no name.
const char *const StoredValues = R"(
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES
 ('01', '',    '',     '',   12,  'co12'),
 ('01', '001', '',     '',   12,  'br12'),
 ('01', '',    '',     '',   30,  'co30'),
 ('01', '001', 'CO',   '',   30,  'co30-by-module'),
 ('01', '',    'GLG',  '',   28,  'glg28'),
 ('01', '001', 'STK',  '',   7,   'stk7'),
 ('01', '',    'STK',  '',   7,   'stk7-company-level'),
 ('01', '001', 'CRD',  '',   3,   'crd3-branch-level'),
 ('01', '001', 'SYS',  'U1', 238, 'user-level'),
 ('02', '001', 'STK',  '',   7,   'other-company'),
 ('01', '002', 'STK',  '',   7,   'other-branch'),
 ('01', '001', 'sys',  '',   238, 'lower-case-module'),
 ('01', '',    '',     '',   77,  'co77-undefined'),
 ('01', '001', 'SYS',  '',   0,   'sys0'),
 ('01', '001', 'SYS',  '',   301, 'sys301'),
 ('01', '001', 'USER', '',   5,   'user5-by-module');
INSERT INTO SYSGrpParam (CO, UserGroup, ParamNo, ParamValue) VALUES
 ('01', 'GRP',   5, 'grp5'),
 ('01', 'OTHER', 5, 'other-group'),
 ('02', 'GRP',   5, 'other-company');
INSERT INTO SysTax (SeqNo, TaxCode, TaxDesc, TaxRate, FromDate, ToDate) VALUES
 (2, 'Z', 'Zero rated', 0, '2020/01/01', '2099/12/31'),
 (1, 'S', 'Standard', 15.5, '2018/04/01', '2099/12/31');
)";

// Gives the position of a module code in ModuleParamCodes, which is the first index into
// ModuleParams; the callers here pass only codes from that list.
int ArrayOf(const QString &code) { return static_cast<int>(ModuleParamCodes.indexOf(code)); }
// Returns a reference, so a test can seed an entry before a load and read it back after, with the
// parameter number as the second index.
QString &ModuleParam(const QString &code, int no) {
    return ModuleParams[static_cast<size_t>(ArrayOf(code))][static_cast<size_t>(no)];
}

// Every parameter of the list as "code|no|name|value", in list order.
QStringList ParameterRows() {
    QStringList out;
    // The two-string arg fills name and value in one pass, so a '%1' inside a name would not be
    // substituted again by the value.
    for (const auto &p : *Parameters)
        out << QStringLiteral("%1|%2|%3|%4").arg(p->ParamCode).arg(p->ParamNo).arg(p->ParamName, p->ParamValue);
    return out;
}

// Each test gets new common and store databases in the fixture's folder, built from the two
// scripts above, and is connected to both.
class ParametersTest : public testenv::DatabaseTest {
protected:
    // The session globals outlive a test, and the failing-steps test calls SetUp again for each
    // case. So SetUp resets the codes par_LoadParameters reads, clears LastError and empties every
    // array entry. It clears the arrays because a load leaves unwritten entries untouched.
    void SetUp() override {
        common = testenv::MakeCommonDatabase(folder, QString::fromUtf8(Definitions));
        store = testenv::MakeStoreDatabase(folder, QString::fromUtf8(StoredValues));
        ASSERT_TRUE(testenv::ConnectCommon());
        ASSERT_TRUE(testenv::ConnectStore());
        SuiteCode = QStringLiteral("ORVANTA");
        // The user-level row carries this same user code, so the test shows such rows are ignored
        // even when they match.
        UserCode = QStringLiteral("U1");
        UserGroup = QStringLiteral("GRP");
        LastError.clear();
        for (auto &a : ModuleParams)
            a.fill(QString());
    }
};

TEST_F(ParametersTest, DefinitionsThenStoredValuesByPriority) {
    // Company '01' and branch '001' match most stored rows. Those of company '02' and branch '002'
    // are there to be skipped.
    ASSERT_TRUE(par_LoadParameters(QStringLiteral("01"), QStringLiteral("001"))) << LastError.toStdString();
    EXPECT_EQ(LastError, "");

    struct Case {
        const char *code;
        int no;
        const char *value;
        const char *why;
    };
    // Each case gives the code and number asked for, the value expected, and the reason printed on
    // failure. For example CO 30 first gets 'co30' at priority 1, then 'co30-by-module' at
    // priority 4, and the later one stays.
    const Case cases[] = {
        {"CO", 12, "co12", "priority 1 changes CO_12 only"},
        {"BRANCH", 12, "br12", "priority 2 changes BRANCH_12 only"},
        {"CO", 30, "co30-by-module", "a later priority (4, module code CO) replaces priority 1"},
        {"USER", 5, "grp5", "the group value (priority 5) comes last"},
        {"GLG", 28, "glg28", "company-level value of GLG (priority 3)"},
        {"STK", 7, "stk7", "branch-level value of STK (priority 4); company level and other branches ignored"},
        {"CRD", 3, "crd3-default", "a branch-level CRD value is no priority at all"},
        {"SYS", 238, "S", "user-level rows are ignored; the lower-case row does not reach SYS_238"},
        {"sys", 238, "S", "the lookup ignores letter case and takes the first match"},
        {"SYS", 99, "TESSARO", "the module code of a definition is trimmed"},
        {"POS", 9, "pos9-default", "a definition without a type belongs to its module"},
        {"CO", 77, "co77-undefined", "a stored value without a definition is added"},
        {"SYS", 0, "sys0", "number 0 is a parameter like any other"},
        {"SYS", 301, "sys301", "so is number 301"},
        {"CO", 13, "", "no such parameter"},
    };
    // sforv_GetParam returns an empty string when no parameter matches, as the CO 13 case expects.
    for (const Case &c : cases)
        EXPECT_EQ(sforv_GetParam(QString::fromLatin1(c.code), c.no), QString::fromUtf8(c.value)) << c.why;

    // Definitions are sorted by type, module and number before trimming. That is why ' SYS ' 99,
    // with its leading space, comes before CRD, GLG and STK, and the untyped POS comes first.
    // Stored values without a definition follow in the order of the priorities that found them: 1,
    // then 2, then 4.
    EXPECT_EQ(ParameterRows(), QStringList({
                                   // definitions, in the order of type, module and number
                                   "POS|9|Untyped|pos9-default",
                                   "BRANCH|12|Branch twelve|br12",
                                   "CO|12|Company twelve|co12",
                                   "CO|30|Company thirty|co30-by-module",
                                   "SYS|99|Default sender|TESSARO",
                                   "CRD|3|Creditors three|crd3-default",
                                   "GLG|28|Ledger 28|glg28",
                                   "STK|7|Stock seven|stk7",
                                   "SYS|0|Number zero|sys0",
                                   "SYS|238|Gateway choice|S",
                                   "SYS|301|Number 301|sys301",
                                   "USER|5|Group five|grp5",
                                   // stored values without a definition, in priority order
                                   "CO|77||co77-undefined",
                                   "|12||br12",
                                   "sys|238||lower-case-module",
                               }));
}

TEST_F(ParametersTest, ModuleArraysTakeNumbersOneTo300ByCode) {
    // No definition has number 300, so the seeded entry can only survive if a load leaves
    // untouched entries alone.
    ModuleParam("SYS", 300) = QStringLiteral("earlier");
    // Number 0 is set by a direct index because it is outside the range of numbers a load writes
    // into the arrays.
    ModuleParams[static_cast<size_t>(ArrayOf("SYS"))][0] = QStringLiteral("slot zero");
    ASSERT_TRUE(par_LoadParameters(QStringLiteral("01"), QStringLiteral("001"))) << LastError.toStdString();

    // Each parameter's value is copied into the array of its code at its number, for numbers 1 to
    // 300.
    EXPECT_EQ(ModuleParam("CO", 12), "co12");
    EXPECT_EQ(ModuleParam("BRANCH", 12), "br12");
    EXPECT_EQ(ModuleParam("GLG", 28), "glg28");
    EXPECT_EQ(ModuleParam("STK", 7), "stk7");
    EXPECT_EQ(ModuleParam("SYS", 99), "TESSARO");
    // Both SYS_238 and the parameter coded "sys" belong to the SYS array; the
    // later one in the list writes last.
    EXPECT_EQ(ModuleParam("SYS", 238), "lower-case-module");
    // Numbers 0 and 301 stay out of the arrays; entries nobody writes keep
    // what they held.
    EXPECT_EQ(ModuleParams[static_cast<size_t>(ArrayOf("SYS"))][0], "slot zero");
    EXPECT_EQ(ModuleParam("SYS", 300), "earlier");
    // "USER" has no array: its number 5 reaches none.
    for (const QString &code : ModuleParamCodes)
        EXPECT_EQ(ModuleParam(code, 5), "") << code.toStdString();
}

TEST_F(ParametersTest, SecondLoadReplacesListsAndKeepsUnwrittenArrayEntries) {
    ASSERT_TRUE(par_LoadParameters(QStringLiteral("01"), QStringLiteral("001")));
    // The first load gives 15 entries: 12 definitions plus 3 stored values without a definition.
    const int firstCount = Parameters->Count();
    // The common database loses the STK 7 definition and the store loses its STK rows, so no STK
    // entry of either kind can come back. The store also changes co12 and removes the Z tax rate.
    testenv::Exec(common, QStringLiteral("DELETE FROM vcSysParmControl WHERE ModCode = 'STK'"));
    testenv::Exec(store, QStringLiteral("DELETE FROM SYSParameter WHERE ModCode = 'STK';"
                                        "UPDATE SYSParameter SET ParamValue = 'co12-new' WHERE ParamValue = 'co12';"
                                        "DELETE FROM SysTax WHERE TaxCode = 'Z'"));

    ASSERT_TRUE(par_LoadParameters(QStringLiteral("01"), QStringLiteral("001"))) << LastError.toStdString();
    // Exactly one entry fewer: the list is built again from scratch, not added to.
    EXPECT_EQ(Parameters->Count(), firstCount - 1);
    EXPECT_EQ(sforv_GetParam(QStringLiteral("STK"), 7), "");
    // Nothing writes STK 7 on this load, so its array entry still holds the first load's value.
    EXPECT_EQ(ModuleParam("STK", 7), "stk7");
    EXPECT_EQ(ModuleParam("CO", 12), "co12-new");
    // The VAT list is refilled too: only S is left, not three rows.
    ASSERT_EQ(VatRates->Count(), 1);
    EXPECT_EQ((*VatRates)[0]->VATCode, "S");
}

TEST_F(ParametersTest, OtherCompanyBranchAndGroupSeeOnlyTheirValues) {
    UserGroup = QStringLiteral("OTHER");
    // Branch 002 has only an STK row of its own, and group OTHER has only its own group row.
    ASSERT_TRUE(par_LoadParameters(QStringLiteral("01"), QStringLiteral("002")));
    EXPECT_EQ(sforv_GetParam(QStringLiteral("USER"), 5), "other-group");
    EXPECT_EQ(sforv_GetParam(QStringLiteral("STK"), 7), "other-branch");
    // No branch 002 row exists for number 12, so BRANCH 12 falls back to its definition's default.
    EXPECT_EQ(sforv_GetParam(QStringLiteral("BRANCH"), 12), "b12-default");
    // The company row has an empty branch, so a change of branch does not affect it.
    EXPECT_EQ(sforv_GetParam(QStringLiteral("CO"), 12), "co12");

    // Letter case of the session's codes: the store compares them as SQL
    // Server does, without case.
    UserGroup = QStringLiteral("grp");
    ASSERT_TRUE(par_LoadParameters(QStringLiteral("01"), QStringLiteral("001")));
    EXPECT_EQ(sforv_GetParam(QStringLiteral("USER"), 5), "grp5");

    // The codes are bound as values: quotes in them are data, not SQL.
    testenv::Exec(store, QStringLiteral("INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue)"
                                        " VALUES ('0''1', '', '', '', 12, 'quoted company')"));
    // The company, branch and group codes are bound as values, so a quote in them only has to
    // match stored text.
    UserGroup = QStringLiteral("' OR ''='");
    ASSERT_TRUE(par_LoadParameters(QStringLiteral("0'1"), QStringLiteral("' OR ''='"))) << LastError.toStdString();
    // Only the row whose company is 0'1 with an embedded quote matches, and no other company's row
    // does.
    EXPECT_EQ(sforv_GetParam(QStringLiteral("CO"), 12), "quoted company");
    // No group or branch matches the quoted codes, so USER 5 keeps its default. This holds even
    // though branch 001 has a USER module row.
    EXPECT_EQ(sforv_GetParam(QStringLiteral("USER"), 5), "u5-default");
}

TEST_F(ParametersTest, VatRatesInSequence) {
    ASSERT_TRUE(par_LoadParameters(QStringLiteral("01"), QStringLiteral("001")));
    // Two rates: the tax table holds S and Z.
    ASSERT_EQ(VatRates->Count(), 2);
    // S was inserted second but has SeqNo 1, so the list follows SeqNo and not insertion order.
    const TVatRate *s = (*VatRates)[0];
    EXPECT_EQ(s->VATCode, "S");
    EXPECT_EQ(s->Description, "Standard");
    EXPECT_DOUBLE_EQ(s->VATRate, 15.5);
    EXPECT_EQ(s->FromDate, "2018/04/01");
    EXPECT_EQ(s->ToDate, "2099/12/31");
    EXPECT_EQ((*VatRates)[1]->VATCode, "Z");
}

TEST_F(ParametersTest, EmptyTaxTableFailsAfterParametersAndArraysAreLoaded) {
    testenv::Exec(store, QStringLiteral("DELETE FROM SysTax"));
    // With no tax rows the load reports failure, after the earlier steps have already run.
    EXPECT_FALSE(par_LoadParameters(QStringLiteral("01"), QStringLiteral("001")));
    EXPECT_EQ(LastError, "NO VAT Rates Found.");
    // Parameters and module arrays are filled before the VAT step, so they hold this load's values
    // in spite of the failure.
    EXPECT_EQ(sforv_GetParam(QStringLiteral("CO"), 12), "co12");
    EXPECT_EQ(ModuleParam("CO", 12), "co12");
    // The VAT list is emptied before reading, so a failed VAT step leaves it empty.
    EXPECT_EQ(VatRates->Count(), 0);
}

// A failed load: the text of the failing step, and the lists as far as the
// load had come; the arrays and VAT rates of the earlier load stay when the
// load stops before them.
TEST_F(ParametersTest, FailedStepsLeaveTheirTextAndConsistentLists) {
    // parameters is the list count expected after the failure. vatRatesKept tells whether the load
    // stopped before the array and VAT steps, leaving the earlier load's VAT rows and array
    // entries in place.
    struct Case {
        const char *what;
        QString db;
        const char *sql;
        const char *prefix;
        const char *reason;
        int parameters;
        const char *firstRow;  // nullptr: not checked
        bool vatRatesKept;
    };
    // Counts follow where each load stops. A missing definitions table gives 0. A bad number on
    // the second definition row stops after the first, which gives 1. A missing group table gives
    // the 12 definitions. A bad group number comes after all stored rows, which gives 12 + 3 = 15.
    // In STRICT tables an ANY column keeps 'abc' as text, so reading it as an integer fails.
    const Case cases[] = {
        {"definitions table missing", common, "DROP TABLE vcSysParmControl",
         "[SysLoadParams.par_Load_ParamControl] SQL Error reading \"vcSysParmControl\".\r\"", "no such table", 0, nullptr, true},
        {"definition number that is no integer", common,
         "DROP TABLE vcSysParmControl;"
         "CREATE TABLE vcSysParmControl (RecID INTEGER PRIMARY KEY, Suite TEXT, ParmType TEXT, ModCode TEXT,"
         " ParmNo ANY, ParmName TEXT, DefaultValue TEXT) STRICT;"
         "INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, ParmNo, ParmName, DefaultValue) VALUES"
         " ('ORVANTA', 'C', '', 1, 'One', 'v1'), ('ORVANTA', 'C', '', 'abc', 'Bad', 'v2'),"
         " ('ORVANTA', 'U', '', 3, 'Three', 'v3')",
         "[SysLoadParams.par_Load_ParamControl] SQL Error reading \"vcSysParmControl\".\r\"",
         "'abc' is not a valid integer value", 1, "CO|1|One|v1", true},
        {"group values table missing", store, "DROP TABLE SYSGrpParam",
         "[SysLoadParams.par_LoadAllParam_Overrides] SQL Error loading parameter overrides. \"", "no such table", 12,
         nullptr, true},
        {"stored number that is no integer", store,
         "DROP TABLE SYSGrpParam;"
         "CREATE TABLE SYSGrpParam (RecID INTEGER PRIMARY KEY, CO TEXT, UserGroup TEXT, ParamNo ANY,"
         " ParamValue TEXT) STRICT;"
         "INSERT INTO SYSGrpParam (CO, UserGroup, ParamNo, ParamValue) VALUES ('01', 'GRP', 'five', 'x')",
         "[SysLoadParams.par_LoadAllParam_Overrides] SQL Error loading parameter overrides. \"",
         "'five' is not a valid integer value", 15, nullptr, true},
        {"tax table missing", store, "DROP TABLE SysTax",
         "[SysLoadParams.par_LoadVATRates] SQL Error reading \"SysTax\".\r\"", "no such table", 15, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp is run again for each case so that each starts from rebuilt databases and cleared
        // globals, since each case drops or replaces a table.
        SetUp();
        ASSERT_TRUE(par_LoadParameters(QStringLiteral("01"), QStringLiteral("001")));
        // A marker placed after a good load shows whether the failing load got as far as rewriting
        // the arrays.
        ModuleParam("CO", 12) = QStringLiteral("from the earlier load");
        testenv::Exec(c.db, QString::fromUtf8(c.sql));

        EXPECT_FALSE(par_LoadParameters(QStringLiteral("01"), QStringLiteral("001")));
        // Each message has the step's prefix, the database's own reason somewhere after it, and a
        // closing quote and full stop.
        EXPECT_TRUE(LastError.startsWith(QString::fromUtf8(c.prefix))) << LastError.toStdString();
        EXPECT_TRUE(LastError.contains(QString::fromUtf8(c.reason))) << LastError.toStdString();
        EXPECT_TRUE(LastError.endsWith(QStringLiteral("\"."))) << LastError.toStdString();
        EXPECT_EQ(Parameters->Count(), c.parameters);
        if (c.firstRow)
            EXPECT_EQ(ParameterRows().value(0), QString::fromUtf8(c.firstRow));
        if (c.vatRatesKept) {
            EXPECT_EQ(VatRates->Count(), 2);
            EXPECT_EQ(ModuleParam("CO", 12), "from the earlier load");
        } else {
            EXPECT_EQ(VatRates->Count(), 0);
        }
    }
}

TEST_F(ParametersTest, ASecondDefinitionWithTheSameKeyGetsNoStoredValue) {
    // Type 'Company' with module 'X' is expected to land as a second CO 12 entry, after the first
    // one in the list.
    testenv::Exec(common, QStringLiteral("INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, ParmNo, ParmName,"
                                         " DefaultValue) VALUES ('ORVANTA', 'Company', 'X', 12, 'Twice', 'twice')"));
    ASSERT_TRUE(par_LoadParameters(QStringLiteral("01"), QStringLiteral("001")));
    QStringList co12;
    for (const auto &p : *Parameters)
        if (p->ParamCode == QLatin1String("CO") && p->ParamNo == 12)
            co12 << p->ParamName + QLatin1Char('=') + p->ParamValue;
    // Only the first entry with the key takes the stored co12. The second keeps its default.
    EXPECT_EQ(co12, QStringList({"Company twelve=co12", "Twice=twice"}));
}

} // namespace
