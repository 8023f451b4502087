/*
 * The log-in runs as a chain of steps over global state: the settings read connects the store
 * database, the user check fills the user and session globals, the company check fixes
 * CompanyInfo.CO and BranchInfo.Branch, and sli_LoadCompanyData reads the rest. Each step reads
 * what the one before set (LogCO, UserCode, UserDefCO), so their order in sli_LogIn is required.
 * Refusals set LastError, and the password and status refusals also show a modal box; sli_LogIn
 * turns any False into LogInResult "1".
 */
#include "server/login/login.h"

#include "foundation/data/datamodules.h"
#include "foundation/params/access.h"
#include "foundation/services/errorbox.h"
#include "foundation/services/sqltext.h"
#include "foundation/state/globals.h"
#include "foundation/state/inifile.h"
#include "platform/errors.h"
#include "server/login/session.h"

#include <QMessageBox>

#include "server/login/birthdays.h"

namespace {

// Program name the error box receives for the settings read.
const QString kUnit = QStringLiteral("SysLogIn");

// A query of its own on a connection. The texts carry quoted values only, so
// a colon in a value is taken literally.
struct TReadQuery : TDBQuery {
    explicit TReadQuery(TDBConnection *c) : TDBQuery(c) { ParamCheck = false; }
};

// Modal: returns only after the user presses OK, so the log-in waits on it.
void LogInBox(const QString &text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Log-in Process"), text, QMessageBox::Ok);
    box.exec();
}

// The named column of the query's current row, as text.
QString Text(const TDBQuery &q, const char *column) { return q.FieldByName(QLatin1String(column)).AsString(); }

// The user row into the session, in the order of the log-in's copy table.
void CopyUserRow(const TDBQuery &q) {
    // Fills both the unit's own globals (UserCode, UserName, UserDefCO and the like) and the
    // shared UserSession; the global UserCode later names the session and selects the till row.
    TUserSession &s = UserSession;
    UserCode = Text(q, "UserCode");
    s.UserCode = UserCode;
    UserName = Text(q, "UserName");
    // The password kept is the one given to the log-in, blanks included, not the stored column.
    UserPswd = LogUserPswd;
    UserDefCO = Text(q, "DefCO");
    UserDefBranch = Text(q, "DefBranch");
    s.DefWH = Text(q, "DefWH");
    s.DefSalesRep = Text(q, "DefSalesRep");
    s.DefAccount = Text(q, "DefAccount");
    s.DefTillNo = Text(q, "DefTillNo");
    UserEMail = Text(q, "EMail");
    UserCellNo = Text(q, "CellNo");
    s.UserID = q.FieldByName(QStringLiteral("UserID")).AsInteger();
    s.Supervisor = Text(q, "Supervisor");
    s.SuperCardNo = Text(q, "SuperCardNo");

    // Each pair names a text column and the session member it fills; the loop below copies them in
    // table order, so a further tender right needs only another row here.
    static const std::pair<const char *, QString TUserSession::*> texts[] = {
        {"AllowCash", &TUserSession::AllowCash},
        {"AllowCheques", &TUserSession::AllowCheques},
        {"AllowCreditCards", &TUserSession::AllowCreditCards},
        {"AllowVouchers", &TUserSession::AllowVouchers},
        {"AllowTransfers", &TUserSession::AllowTransfers},
        {"AllowTenderType1", &TUserSession::AllowTenderType1},
        {"AllowTenderType2", &TUserSession::AllowTenderType2},
        {"AllowTenderType3", &TUserSession::AllowTenderType3},
        {"AllowTenderType4", &TUserSession::AllowTenderType4},
        {"TenderType1", &TUserSession::TenderType1},
        {"TenderType2", &TUserSession::TenderType2},
        {"TenderType3", &TUserSession::TenderType3},
        {"TenderType4", &TUserSession::TenderType4},
    };
    for (const auto &[column, member] : texts)
        s.*member = Text(q, column);

    // The same scheme for the limits, read as floating-point numbers.
    static const std::pair<const char *, double TUserSession::*> limits[] = {
        {"LimitCash", &TUserSession::LimitCash},
        {"LimitCreditCards", &TUserSession::LimitCreditCards},
        {"LimitVouchers", &TUserSession::LimitVouchers},
        {"LimitTransfers", &TUserSession::LimitTransfers},
        {"LimitTenderType1", &TUserSession::LimitTenderType1},
        {"LimitTenderType2", &TUserSession::LimitTenderType2},
        {"LimitTenderType3", &TUserSession::LimitTenderType3},
        {"LimitTenderType4", &TUserSession::LimitTenderType4},
    };
    for (const auto &[column, member] : limits)
        s.*member = q.FieldByName(QLatin1String(column)).AsFloat();

    s.TenderForm1 = Text(q, "TenderForm1");
    s.TenderForm2 = Text(q, "TenderForm2");
    s.TenderForm3 = Text(q, "TenderForm3");
    s.TenderForm4 = Text(q, "TenderForm4");
    // The user's own view rights replace the group's.
    s.AllowViewCost = Text(q, "AllowViewCost");
    s.AllowViewProfit = Text(q, "AllowViewProfit");
    s.ProfitCalcCost = Text(q, "ProfitCalcCost");
    s.PswdDate = Text(q, "PswdDate");
    UseSession = Text(q, "UseSession");
    DefaultPrinter = Text(q, "DefaultPrinter");
    if (DefaultPrinter.isEmpty())
        DefaultPrinter = QStringLiteral("Generic / Text Only");
}

} // namespace

bool sli_LogIn(const QString &UserCode, const QString &Password, int SettingsRecID, const QString &CO,
               const QString &Branch) {
    // Resets the outcome first, so no reason from an earlier log-in survives; a successful run
    // leaves LogInResult at "0".
    LastError.clear();
    LogInResult = QStringLiteral("0");
    BuildVersion = kLogInBuildVersion;

    LogUserCode = UserCode;
    LogUserPswd = Password;
    ::SettingsRecID = SettingsRecID;
    // Cleared so a failed settings read leaves these empty instead of holding the previous
    // log-in's values.
    UserDefCO.clear();
    UserDefBranch.clear();
    LogCO.clear();
    LogBranch.clear();
    DefHQBranch.clear();

    // Every refusal returns through this lambda, which marks the result "1"; exceptions raised by
    // the steps pass through without setting it.
    const auto refuse = [] {
        LogInResult = QStringLiteral("1");
        return false;
    };

    if (!sli_GetCompanySettings())
        return refuse();
    // Taken right after the settings step, which is what connects the store database.
    StoreSPID = gData->ORV_GetSPID();
    // sli_VerifyUser reads the user group under LogCO, which here still holds the settings row's
    // default company because the command-line company and branch are applied only after it.
    if (!sli_VerifyUser())
        return refuse();

    // The command line's company and branch count only together.
    if (!TrimBlanks(CO).isEmpty() && !TrimBlanks(Branch).isEmpty()) {
        LogCO = CO;
        LogBranch = Branch;
    }
    if (!sli_VerifyUserCompany())
        return refuse();
    if (!sli_LoadCompanyData())
        return refuse();

    // The MNU, SYS and TSH programs skip the module check; any other PgmModCode needs
    // sforv_CheckUserAccess to pass for PgmAccessNo.
    if (PgmModCode != QLatin1String("MNU") && PgmModCode != QLatin1String("SYS") &&
        PgmModCode != QLatin1String("TSH")) {
        if (!sforv_CheckUserAccess(PgmModCode, PgmAccessNo, QStringLiteral("N"))) {
            LastError = QStringLiteral("Access DENIED to this Module");
            return refuse();
        }
    }

    // Still the session file of the company and branch; the session is
    // named after the user below.
    sg_WriteSessionIni(QStringLiteral("DBDisplayName"), CompanyDBSettings.DisplayName);
    // ::UserCode is the global copied from the user row, not the parameter of the same name;
    // company "01", branch "HQ" and user "U1" give "01-HQ-U1", with only the company and branch
    // trimmed.
    SessionName = TrimBlanks(CompanyInfo.CO) + QLatin1Char('-') + TrimBlanks(BranchInfo.Branch) +
                  QLatin1Char('-') + ::UserCode;

    // Its result is ignored, so the messages never refuse the log-in, but a database error of its
    // employee read still propagates out of sli_LogIn.
    sli_Process_Birthday_SMSs();
    return true;
}

bool sli_GetCompanySettings() {
    // The query belongs to cData and is reused, so it is closed and its text cleared before the
    // new read.
    TDBQuery &q = cData->vcLoadQuery1;
    try {
        q.Close();
        q.SQL.clear();
        q.SQL << QStringLiteral("SELECT * FROM vcSettings WITH (NOLOCK) ")
              << QStringLiteral(" WHERE [RecID] = ") + sg_QuotedStr(QString::number(SettingsRecID));
        q.Open();
        if (q.Eof()) {
            q.Close();
            LastError = QStringLiteral("Database Settings NOT FOUND for : ") + CompanyDBSettings.DBDBase;
            return false;
        }
        TCompanyDBSettings &s = CompanyDBSettings;
        s.RecID = q.FieldByName(QStringLiteral("RecID")).AsInteger();
        s.DisplayName = Text(q, "DisplayName");
        CoDBConnector = Text(q, "DBConnector");
        s.DBHost = Text(q, "DBHost");
        s.DBDBase = Text(q, "DBDBase");
        s.DBUser = Text(q, "DBUser");
        s.DBPswd = Text(q, "DBPswd");
        s.DBOnAzure = Text(q, "DBOnAzure");
        s.DefCO = Text(q, "DefCO");
        s.DefBranch = Text(q, "DefBranch");
        s.DefHQBranch = Text(q, "DefHQBranch");
        // The settings row's defaults become the log-in company and branch; sli_LogIn replaces
        // them only when both command-line values are present.
        LogCO = s.DefCO;
        LogBranch = s.DefBranch;
        DefHQBranch = s.DefHQBranch;
        DBDisplayName = s.DisplayName;
        q.Close();
    } catch (const EDatabaseError &e) {
        const QString reason = e.Message();
        sg_ShowError(QStringLiteral("500004"), QStringLiteral("SQL Error on Table: vcSettings\r") + reason, kUnit,
                     QStringLiteral("sli_GetCompanySettings"));
        // The box clears the last error; the reason is set after it.
        LastError = QStringLiteral("SQL Error read table : vcSettings\r") + reason;
        throw;
    }
    const TCompanyDBSettings &s = CompanyDBSettings;
    // Runs outside the try, so a connection failure is not reported as a vcSettings error; its
    // result becomes the function's result.
    return gData->ConnectDB_ORV(CoDBConnector, s.DBHost, s.DBDBase, s.DBUser, s.DBPswd, s.DBOnAzure);
}

bool sli_VerifyUser() {
    // Both queries use the store connection; read errors here are shown and answered with False,
    // not raised again.
    TReadQuery user(gData->Orvanta);
    TReadQuery group(gData->Orvanta);

    user.SQL << QStringLiteral("SELECT * FROM SysUser WITH (NOLOCK) ")
             << QStringLiteral(" WHERE [UserCode] = ") + sg_QuotedStr(LogUserCode);
    try {
        user.Open();
    } catch (const EDatabaseError &e) {
        sg_ShowError(QStringLiteral("999999"), QStringLiteral("SQL Error reading Table: SysUser\r") + e.Message(),
                     QueryUnitName, QStringLiteral("sli_VerifyUser"));
        return false;
    }
    if (user.Eof()) {
        LastError = QStringLiteral("The User Code is INVALID");
        return false;
    }
    // The user's group selects the group row read next.
    UserGroup = Text(user, "UserGroup");

    // LogCO is still the settings row's default company here.
    group.SQL << QStringLiteral("SELECT * FROM SysUserGroup WITH (NOLOCK) ")
              << QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(LogCO)
              << QStringLiteral(" AND [UserGroup] = ") + sg_QuotedStr(UserGroup);
    try {
        group.Open();
    } catch (const EDatabaseError &e) {
        sg_ShowError(QStringLiteral("999999"),
                     QStringLiteral("SQL Error reading Table: SysUserGroup\r") + e.Message(), QueryUnitName,
                     QStringLiteral("sli_VerifyUser"));
        return false;
    }
    if (group.Eof()) {
        LastError = QStringLiteral("User Group : [") + LogCO + QStringLiteral("] ") + UserGroup +
                    QStringLiteral(" for User : ") + LogUserCode + QStringLiteral(" WAS NOT FOUND");
        return false;
    }
    // The group's view rights are stored first; CopyUserRow later overwrites the same three fields
    // with the user row's.
    UserSession.AllowViewCost = Text(group, "AllowViewCost");
    UserSession.AllowViewProfit = Text(group, "AllowViewProfit");
    UserSession.ProfitCalcCost = Text(group, "ProfitCalcCost");
    UserSession.PswdExp = Text(group, "PswdExp");
    UserSession.PswdExpDays = group.FieldByName(QStringLiteral("PswdExpDays")).AsInteger();

    // The stored password as it stands against the given one without its
    // surrounding blanks; letter case counts.
    if (Text(user, "UserPswd") != TrimBlanks(LogUserPswd)) {
        LastError = QStringLiteral("Password INVALID");
        LogInBox(QStringLiteral("Password is INVALID"));
        return false;
    }
    // Any status other than "A" refuses the log-in with a box.
    if (Text(user, "Status") != QLatin1String("A")) {
        LogInBox(QStringLiteral("The User as marked as INACTIVE"));
        return false;
    }

    // Copied only after the password and status checks have passed.
    CopyUserRow(user);
    // Cleared so a user with no till row carries no till from an earlier log-in.
    UserSession.COFTillNo.clear();
    UserSession.COFTillName.clear();
    // A blank default till becomes "999".
    if (TrimBlanks(UserSession.DefTillNo).isEmpty())
        UserSession.DefTillNo = QStringLiteral("999");

    // The user query is reused for the till read; closing it drops the user row, so everything
    // needed from it has to be copied before this point.
    user.Close();
    user.SQL.clear();
    // The till assigned to this user in the user's own default company and branch, not LogCO and
    // LogBranch.
    user.SQL << QStringLiteral("SELECT * FROM POSCOFTillMst WITH (NOLOCK) ")
             << QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(UserDefCO)
             << QStringLiteral(" AND [Branch] = ") + sg_QuotedStr(UserDefBranch)
             << QStringLiteral(" AND [VisUser] = ") + sg_QuotedStr(UserCode);
    try {
        user.Open();
    } catch (const EDatabaseError &e) {
        sg_ShowError(QStringLiteral("999999"),
                     QStringLiteral("SQL Error on Table: POSCOFTillMst :-\r") + e.Message(),
                     QStringLiteral("MAIN000"), QStringLiteral("Get_CashOffice_Data"));
        return false;
    }
    // No row leaves both till fields empty and still succeeds.
    if (!user.Eof()) {
        UserSession.COFTillNo = Text(user, "COFTillNo");
        UserSession.COFTillName = Text(user, "Name");
    }
    return true;
}

bool sli_VerifyUserCompany() {
    // For UTL the company and branch are taken as given, with no rights read, and LogInCO and
    // LogInBranch are left as they were.
    if (PgmModCode == QLatin1String("UTL")) {
        CompanyInfo.CO = LogCO;
        BranchInfo.Branch = LogBranch;
        return true;
    }
    TReadQuery q(gData->Orvanta);
    // Access needs a SysUserComp row for exactly this user, company and branch.
    q.SQL << QStringLiteral("SELECT * FROM SysUserComp WITH (NOLOCK) ") + QStringLiteral(" WHERE [UserCode] = ") +
                 sg_QuotedStr(UserCode) + QStringLiteral(" AND [CO] = ") + sg_QuotedStr(LogCO) +
                 QStringLiteral(" AND [Branch] = ") + sg_QuotedStr(LogBranch);
    try {
        q.Open();
    } catch (const EDatabaseError &e) {
        sg_ShowError(QStringLiteral("999999"),
                     QStringLiteral("SQL Error reading Table: SysUserComp\r") + e.Message(), QueryUnitName,
                     QStringLiteral("sli_VerifyUserCompany"));
        // Raised again, unlike the read errors of sli_VerifyUser.
        throw;
    }
    if (q.Eof()) {
        LastError = QStringLiteral("This User is NOT Allowed Access to :-") + QLatin1Char('\r') +
                    QStringLiteral("Company : ") + LogCO + QStringLiteral(" - Branch : ") + LogBranch;
        return false;
    }
    // Taken from the row, so the stored form of the codes becomes the session's.
    CompanyInfo.CO = Text(q, "CO");
    BranchInfo.Branch = Text(q, "Branch");
    LogInCO = CompanyInfo.CO;
    LogInBranch = BranchInfo.Branch;
    return true;
}

void SysLogIn_Finalize() {
    for (QString *s : {&LogUserCode, &LogUserPswd, &LogCO, &LogBranch, &DefHQBranch, &DBDisplayName, &UserDefCO,
                       &UserDefBranch})
        s->clear();
    SettingsRecID = 0;
}
