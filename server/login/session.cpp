/*
 * Loads the session context for the company and branch the log-in chose: company and branch rows,
 * the accounting period, shared branches, parameters, access, currency, default bank and the
 * visible program list, all into globals. sli_LoadCompanyData runs the steps in a fixed order
 * because later ones read what earlier ones stored (CompanyInfo.CO, BranchInfo.Branch,
 * CompanyParams.CCYCode). Read errors are shown in the error box and raised again through
 * ReadFailed; a missing required row returns False with the reason in LastError.
 */
#include "server/login/session.h"

#include "foundation/data/datamodules.h"
#include "foundation/params/access.h"
#include "foundation/params/parameters.h"
#include "foundation/services/dates.h"
#include "foundation/services/errorbox.h"
#include "foundation/services/lookups.h"
#include "foundation/services/sqlbuffer.h"
#include "foundation/services/sqltext.h"
#include "foundation/state/globals.h"
#include "foundation/state/inifile.h"
#include "platform/application.h"
#include "platform/errors.h"

#include <QDate>
#include <utility>
#include <vector>

namespace {

// Program name for the errors of the period, shared-branch and program-list reads.
const QString kUnit = QStringLiteral("SysLogIn");

// A query of its own on a connection. The texts carry quoted values only, so
// a colon in a value is taken literally.
struct TReadQuery : TDBQuery {
    explicit TReadQuery(TDBConnection *c) : TDBQuery(c) { ParamCheck = false; }
};

// Shows a failed read in the error box and raises the error again.
[[noreturn]] void ReadFailed(const EDatabaseError &e, const QString &number, const QString &message,
                             const QString &program, const QString &routine) {
    // Must be called from inside a catch handler: the bare throw raises the exception being
    // handled, and with none active it ends the program through std::terminate.
    sg_ShowError(number, message + QLatin1Char('\r') + e.Message(), program, routine);
    throw;
}

// A list of column names, each paired with the QString member of Record it fills.
template <typename Record> using TColumnMap = std::vector<std::pair<const char *, QString Record::*>>;

// The columns of a row copied into the members of the same name.
template <typename Record> void CopyColumns(const TDBQuery &q, Record &to, const TColumnMap<Record> &map) {
    // Copies in table order, every column read as text.
    for (const auto &[column, member] : map)
        to.*member = q.FieldByName(QLatin1String(column)).AsString();
}

const TColumnMap<TCompanyInfo> &CompanyColumns() {
    // Built once on first use; each entry maps a SysCompany column to its CompanyInfo member.
    static const TColumnMap<TCompanyInfo> map = {
        {"CO", &TCompanyInfo::CO},
        {"COName", &TCompanyInfo::COName},
        {"COBusAddress1", &TCompanyInfo::COBusAddress1},
        {"COBusAddress2", &TCompanyInfo::COBusAddress2},
        {"COBusAddress3", &TCompanyInfo::COBusAddress3},
        {"COBusAddress4", &TCompanyInfo::COBusAddress4},
        {"COPostAddress1", &TCompanyInfo::COPostAddress1},
        {"COPostAddress2", &TCompanyInfo::COPostAddress2},
        {"COPostAddress3", &TCompanyInfo::COPostAddress3},
        {"COPostAddress4", &TCompanyInfo::COPostAddress4},
        {"COPhone", &TCompanyInfo::COPhone},
        {"COFax", &TCompanyInfo::COFax},
        {"COEMail", &TCompanyInfo::COEMail},
        {"CORegNo", &TCompanyInfo::CORegNo},
        {"COVatNo", &TCompanyInfo::COVatNo},
        {"COWebSite", &TCompanyInfo::COWebSite},
        {"COBankName", &TCompanyInfo::COBankName},
        {"COBranchName", &TCompanyInfo::COBranchName},
        {"COBranchCode", &TCompanyInfo::COBranchCode},
        {"COAccNo", &TCompanyInfo::COAccNo},
        {"COAccName", &TCompanyInfo::COAccName},
    };
    return map;
}

const TColumnMap<TBranchInfo> &BranchColumns() {
    // The same for SysBranch columns and BranchInfo.
    static const TColumnMap<TBranchInfo> map = {
        {"Branch", &TBranchInfo::Branch},
        {"BRName", &TBranchInfo::BRName},
        {"ShortName", &TBranchInfo::ShortName},
        {"BRBusAddress1", &TBranchInfo::BRBusAddress1},
        {"BRBusAddress2", &TBranchInfo::BRBusAddress2},
        {"BRBusAddress3", &TBranchInfo::BRBusAddress3},
        {"BRBusAddress4", &TBranchInfo::BRBusAddress4},
        {"BRPostAddress1", &TBranchInfo::BRPostAddress1},
        {"BRPostAddress2", &TBranchInfo::BRPostAddress2},
        {"BRPostAddress3", &TBranchInfo::BRPostAddress3},
        {"BRPostAddress4", &TBranchInfo::BRPostAddress4},
        {"BRTel", &TBranchInfo::BRTel},
        {"BRFax", &TBranchInfo::BRFax},
        {"BREmail", &TBranchInfo::BREmail},
        {"BRWebSite", &TBranchInfo::BRWebSite},
        {"BRRegNo", &TBranchInfo::BRRegNo},
        {"BRVATNo", &TBranchInfo::BRVATNo},
        {"Online", &TBranchInfo::Online},
        {"BranchType", &TBranchInfo::BranchType},
        {"TradingBranch", &TBranchInfo::TradingBranch},
        {"BranchCategory", &TBranchInfo::BranchCategory},
        {"BRStatusBarColor", &TBranchInfo::BRStatusBarColor},
        {"BRBankName", &TBranchInfo::BRBankName},
        {"BRBranchName", &TBranchInfo::BRBranchName},
        {"BRBranchCode", &TBranchInfo::BRBranchCode},
        {"BRAccNo", &TBranchInfo::BRAccNo},
        {"BRAccName", &TBranchInfo::BRAccName},
    };
    return map;
}

// A whole number: an optional sign and decimal digits, nothing else.
// Anything else raises the integer-conversion error.
int ToInteger(const QString &text) {
    bool ok = false;
    int value = 0;
    // A leading sign is skipped before the digit scan.
    qsizetype i = (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) ? 1 : 0;
    // Starts false when nothing follows the sign, so "", "+" and "-" all fail; "-12" passes the
    // scan and toInt gives -12, while "1 2" or "1.0" fail.
    bool digits = i < text.size();
    for (; i < text.size(); ++i)
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            digits = false;
    if (digits)
        value = text.toInt(&ok, 10);
    // toInt also reports failure on overflow, which ends in the same error.
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// The menu and utility programs work without a period of their own.
bool PeriodFree() { return PgmModCode == QLatin1String("UTL") || PgmModCode == QLatin1String("MNU"); }

} // namespace

bool sli_LoadCompanyData() {
    // Each of the first four steps stops the chain on False; CompanyInfo.CO and BranchInfo.Branch
    // must be set by the company check before this runs.
    if (!sli_LoadCompany())
        return false;
    if (!sli_LoadBranch())
        return false;
    if (!sli_GetPeriod())
        return false;
    if (!sli_SharedBranches())
        return false;
    // sli_LoadParams only returns True and sli_LoadVisProgs returns nothing, so neither can
    // refuse.
    sli_LoadParams();
    sli_LoadVisProgs();
    return true;
}

bool sli_LoadCompany() {
    TReadQuery q(gData->Orvanta);
    q.SQL << QStringLiteral("SELECT * FROM SysCompany WITH (NOLOCK) ")
          << QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(CompanyInfo.CO);
    try {
        q.Open();
        if (q.Eof()) {
            LastError = QStringLiteral("Company Data NOT FOUND for Company: ") + CompanyInfo.CO;
            return false;
        }
        // Overwrites CompanyInfo.CO as well, with the row's stored form.
        CopyColumns(q, CompanyInfo, CompanyColumns());
    } catch (const EDatabaseError &e) {
        ReadFailed(e, QStringLiteral("999999"), QStringLiteral("SQL Error on Table: SysCompany:"), QueryUnitName,
                   QStringLiteral("sli_LoadCompany"));
    }
    return true;
}

bool sli_LoadBranch() {
    TReadQuery q(gData->Orvanta);
    q.SQL << QStringLiteral("SELECT * FROM SysBranch WITH (NOLOCK) ")
          << QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(CompanyInfo.CO)
          << QStringLiteral(" AND [Branch] = ") + sg_QuotedStr(BranchInfo.Branch);
    try {
        q.Open();
        if (q.Eof()) {
            LastError = QStringLiteral("Branch Data NOT FOUND for Branch : [") + CompanyInfo.CO +
                        QStringLiteral("] - ") + BranchInfo.Branch;
            return false;
        }
        CopyColumns(q, BranchInfo, BranchColumns());
    } catch (const EDatabaseError &e) {
        ReadFailed(e, QStringLiteral("999999"), QStringLiteral("SQL Error on Table: SysBranch:"), QueryUnitName,
                   QStringLiteral("sli_LoadBranch"));
    }
    return true;
}

bool sli_GetPeriod() {
    // sg_GetDate(0) must give "yyyy/MM/dd" text for the fallback parse below to yield a valid
    // date.
    const QString today = sg_GetDate(0);

    TReadQuery q(gData->Orvanta);
    q.SQL << QStringLiteral("SELECT * FROM SYSAP WITH (NOLOCK) ")
          << QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(CompanyInfo.CO)
          << QStringLiteral(" AND [FromDate] <= ") + sg_QuotedStr(today)
          << QStringLiteral(" AND [ToDate] >= ") + sg_QuotedStr(today);
    // Held in locals so the checks below decide before any period global is written.
    bool found = false;
    int ap = 0;
    QString fromDate, toDate, apOpen, apActive;
    try {
        q.Open();
        if (!q.Eof()) {
            found = true;
            ap = q.FieldByName(QStringLiteral("AP")).AsInteger();
            fromDate = q.FieldByName(QStringLiteral("FromDate")).AsString();
            toDate = q.FieldByName(QStringLiteral("ToDate")).AsString();
            apOpen = q.FieldByName(QStringLiteral("APOpen")).AsString();
            apActive = q.FieldByName(QStringLiteral("APActive")).AsString();
        }
    } catch (const EDatabaseError &e) {
        // Set before the error is raised again, so the caller finds it even through the exception.
        PeriodError = 1;
        ReadFailed(e, QStringLiteral("500009"), QStringLiteral("SQL Error on Table: SYSAP :-"), kUnit,
                   QStringLiteral("sli_GetPeriod"));
    }

    if (!found) {
        // Only UTL and MNU may go on without a period; every other program is refused.
        if (!PeriodFree()) {
            LastError = QStringLiteral("Accounting Period NOT Defined for Date : ") + today;
            return false;
        }
        // The calendar month stands in for the missing period.
        const QDate d = QDate::fromString(today, QStringLiteral("yyyy/MM/dd"));
        // The first of today's month; CurrentAPTo is the first of the next month less one day, so
        // a 30-day month ends on day 30.
        const QDate first(d.year(), d.month(), 1);
        // The first six characters of sg_DateToYMD's text, taken as a number.
        CurrentAP = sg_DateToYMD(today).left(6).toInt();
        CurrentAPFrom = first.toString(QStringLiteral("yyyy/MM/dd"));
        CurrentAPTo = first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy/MM/dd"));
        return true;
    }

    // UTL and MNU take the found period as it stands, open or not.
    if (!PeriodFree()) {
        // A closed period is opened on the spot; only a failure to open stops the log-in.
        if (apOpen != QLatin1String("Y")) {
            if (!sli_OpenPeriod(ap)) {
                LastError = QStringLiteral("Accounting Period for : ") + today + QStringLiteral(" is NOT OPEN");
                PeriodError = 1;
                return false;
            }
            // Opened and activated just now.
            apActive = QStringLiteral("Y");
        }
        // A period marked open but not active still refuses.
        if (apActive != QLatin1String("Y")) {
            PeriodError = 1;
            LastError = QStringLiteral("Accounting Period for : ") + today + QStringLiteral(" is NOT ACTIVE");
            return false;
        }
    }
    CurrentAP = ap;
    CurrentAPFrom = fromDate;
    CurrentAPTo = toDate;
    return true;
}

bool sli_OpenPeriod(int AP) {
    // When sld_GetPrevAP gives 0 for AP and 1, a dialog is shown and nothing is written.
    if (sld_GetPrevAP(AP, 1) == 0) {
        platform::ShowErrorDialog(QStringLiteral("Accounting Periods NOT Defined for : ") + QString::number(AP) +
                                  QStringLiteral(" and After"));
        return false;
    }
    // Sets both flags in one update, queued under "NEW" and run by orv_ExecSQL(1), whose result is
    // returned.
    sg_AddSQL(QStringLiteral("UPDATE SYSAP SET ") + QStringLiteral("[Apactive] = ") + QStringLiteral("'Y'") +
                  QStringLiteral(",") + QStringLiteral("[Apopen] = ") + QStringLiteral("'Y'") +
                  QStringLiteral(" WHERE CO = ") + sg_QuotedStr(CompanyInfo.CO) + QStringLiteral(" AND AP = ") +
                  sg_QuotedStr(QString::number(AP)),
              QStringLiteral("NEW"));
    return gData->orv_ExecSQL(1);
}

bool sli_SharedBranches() {
    // Every module starts with the session's own branch; a SysBRShare row replaces the branch per
    // module, while ShareCO keeps the own company.
    ShareCO.fill(CompanyInfo.CO);
    ShareBranch.fill(BranchInfo.Branch);

    TReadQuery q(gData->Orvanta);
    q.SQL << QStringLiteral("SELECT * FROM SysBRShare WITH (NOLOCK) ")
          << QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(CompanyInfo.CO)
          << QStringLiteral(" AND [Branch] = ") + sg_QuotedStr(BranchInfo.Branch);
    try {
        q.Open();
        if (!q.Eof()) {
            // Each share module index paired with its SysBRShare column.
            static const std::pair<TShareModule, const char *> columns[] = {
                {shSTK, "SHSTK"}, {shCRD, "SHCRD"}, {shDEB, "SHDEB"},
                {shGLG, "SHGLG"}, {shPUR, "SHPUR"}, {shVIP, "SHVIP"},
            };
            for (const auto &[module, column] : columns)
                ShareBranch[module] = q.FieldByName(QLatin1String(column)).AsString();
        }
    } catch (const EDatabaseError &e) {
        ReadFailed(e, QStringLiteral("500007"), QStringLiteral("SQL Error on Table: SysBRShare"), kUnit,
                   QStringLiteral("sli_SharedBranches"));
    }
    // Also True when no share row exists, the own branch then standing for every module.
    return true;
}

bool sli_LoadParams() {
    SessionFlags[0] = false;

    // Parameters and access are loaded before any sforv_GetParam call below depends on them.
    par_LoadParameters(CompanyInfo.CO, BranchInfo.Branch);
    acc_LoadAccess(CompanyInfo.CO, BranchInfo.Branch, UserCode);

    const QString co40 = TrimBlanks(sforv_GetParam(QStringLiteral("CO"), 40));
    // Converted only when exactly one character remains after trimming: "7" gives 7, a longer text
    // leaves CO40 as it was, and a single non-digit raises EConvertError.
    if (!co40.isEmpty() && co40.size() < 2)
        SessionGLParams.CO40 = ToInteger(co40);

    CompanyParams.CO30 = sforv_GetParam(QStringLiteral("CO"), 30);
    CompanyParams.CCYCode = TrimBlanks(sforv_GetParam(QStringLiteral("CO"), 32));
    // A first currency name from the parameters; sli_LoadCCYDetails replaces it when a currency
    // row matches CCYCode.
    CompanyParams.CCYName = TrimBlanks(sforv_GetParam(QStringLiteral("CO"), 29));
    CompanyParams.CO80 = TrimBlanks(sforv_GetParam(QStringLiteral("CO"), 80));
    CompanyParams.CO81 = TrimBlanks(sforv_GetParam(QStringLiteral("CO"), 81));
    CompanyParams.CO82 = TrimBlanks(sforv_GetParam(QStringLiteral("CO"), 82));
    CompanyParams.CO83 = TrimBlanks(sforv_GetParam(QStringLiteral("CO"), 83));
    CompanyParams.CO84 = TrimBlanks(sforv_GetParam(QStringLiteral("CO"), 84));

    sli_LoadCCYDetails();

    // Defaults, each replaced by its parameter only when that is not blank; GLG28 is then stored
    // as read, blanks included.
    SessionGLParams.GLG28 = QStringLiteral("N");
    SessionGLParams.GLG29 = 4;
    SessionGLParams.GLG30 = 0;
    const QString glg28 = sforv_GetParam(QStringLiteral("GLG"), 28);
    if (!TrimBlanks(glg28).isEmpty())
        SessionGLParams.GLG28 = glg28;
    const QString glg29 = TrimBlanks(sforv_GetParam(QStringLiteral("GLG"), 29));
    if (!glg29.isEmpty())
        SessionGLParams.GLG29 = ToInteger(glg29);
    const QString glg30 = TrimBlanks(sforv_GetParam(QStringLiteral("GLG"), 30));
    if (!glg30.isEmpty())
        SessionGLParams.GLG30 = ToInteger(glg30);

    // The same parameter gives the bank code read by sli_LoadDefaultBank.
    if (!TrimBlanks(sforv_GetParam(QStringLiteral("CO"), 69)).isEmpty())
        sli_LoadDefaultBank();

    if (!TrimBlanks(CompanyParams.CCYCode).isEmpty())
        sli_LoadCCYDetails();

    // The company's name, addresses, contact and bank fields take the branch's values; this runs
    // after the default bank read, so the bank fields it set are replaced too.
    if (sforv_GetParam(QStringLiteral("BRANCH"), 149) == QLatin1String("Y")) {
        TCompanyInfo &c = CompanyInfo;
        const TBranchInfo &b = BranchInfo;
        c.COName = b.BRName;
        c.COBusAddress1 = b.BRBusAddress1;
        c.COBusAddress2 = b.BRBusAddress2;
        c.COBusAddress3 = b.BRBusAddress3;
        c.COBusAddress4 = b.BRBusAddress4;
        c.COPostAddress1 = b.BRPostAddress1;
        c.COPostAddress2 = b.BRPostAddress2;
        c.COPostAddress3 = b.BRPostAddress3;
        c.COPostAddress4 = b.BRPostAddress4;
        c.COPhone = b.BRTel;
        c.COFax = b.BRFax;
        c.COEMail = b.BREmail;
        c.COWebSite = b.BRWebSite;
        c.CORegNo = b.BRRegNo;
        c.COVatNo = b.BRVATNo;
        c.COBankName = b.BRBankName;
        c.COBranchName = b.BRBranchName;
        c.COBranchCode = b.BRBranchCode;
        c.COAccNo = b.BRAccNo;
        c.COAccName = b.BRAccName;
    }
    return true;
}

bool sli_LoadCCYDetails() {
    TReadQuery q(gData->Orvanta);
    q.SQL << QStringLiteral("SELECT * FROM SysCurrencyMst WITH (NOLOCK) ")
          << QStringLiteral(" WHERE [CCYCode] = ") + sg_QuotedStr(CompanyParams.CCYCode);
    try {
        q.Open();
        // No matching currency row returns False and leaves the currency fields as they were; the
        // callers ignore the result.
        if (q.Eof())
            return false;
        // Read into locals first, so the three fields change only after every read has succeeded.
        const QString name = q.FieldByName(QStringLiteral("CCYName")).AsString();
        const QString symbol = q.FieldByName(QStringLiteral("CCYSymbol")).AsString();
        const int numCode = q.FieldByName(QStringLiteral("CCYNumCode")).AsInteger();
        CompanyParams.CCYName = name;
        CompanyParams.CCYSymbol = symbol;
        CompanyParams.CCYNumCode = numCode;
    } catch (const EDatabaseError &e) {
        ReadFailed(e, QStringLiteral("999999"), QStringLiteral("SQL Error on Table: SysCurrencyMst :-"),
                   QueryUnitName, QStringLiteral("sli_LoadCCYDetails"));
    }
    return true;
}

void sli_LoadDefaultBank() {
    TReadQuery q(gData->Orvanta);
    q.SQL << QStringLiteral("SELECT * FROM GLGBankMaster WITH (NOLOCK) ")
          << QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(CompanyInfo.CO)
          << QStringLiteral(" AND [BankCode] = ") + sg_QuotedStr(sforv_GetParam(QStringLiteral("CO"), 69));
    try {
        q.Open();
        // No bank row leaves the company's bank fields unchanged.
        if (q.Eof())
            return;
        const QString bankName = q.FieldByName(QStringLiteral("BankName")).AsString();
        const QString branchCode = q.FieldByName(QStringLiteral("BranchCode")).AsString();
        const QString accNo = q.FieldByName(QStringLiteral("BankAccNo")).AsString();
        CompanyInfo.COBankName = bankName;
        CompanyInfo.COBranchCode = branchCode;
        CompanyInfo.COAccNo = accNo;
    } catch (const EDatabaseError &e) {
        ReadFailed(e, QStringLiteral("999999"), QStringLiteral("SQL Error on Table: GLGBankMaster :-"),
                   QueryUnitName, QStringLiteral("sli_LoadDefaultBank"));
    }
}

void sli_LoadVisProgs() {
    // Emptied first so a repeated load does not append to the previous list.
    VisPrograms->clear();
    // Read from the common connection, not the store one; rows come sorted by PgmName, but the
    // display name is what is kept.
    TReadQuery q(cData->OrvantaCommon);
    q.SQL << QStringLiteral("SELECT * FROM vcMainMenu WITH (NOLOCK) ") << QStringLiteral("ORDER BY [PgmName] ");
    try {
        q.Open();
        for (; !q.Eof(); q.Next())
            VisPrograms->append(q.FieldByName(QStringLiteral("DisplayName")).AsString());
    } catch (const EDatabaseError &e) {
        ReadFailed(e, QStringLiteral("500008"), QStringLiteral("SQL Error on Table: vcMainMenu"), kUnit,
                   QStringLiteral("sli_LoadVisProgs"));
    }
}
