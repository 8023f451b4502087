#pragma once
// The log-in (unit SysLogIn): reads the database settings row of the common
// database, connects the store database with it, verifies the user, checks
// the user's right to the company and branch, loads the session context and
// opens the session. Refusals come back as False with the reason in
// LastError; database errors of the reads are shown in the error box.
#include <QString>

// ---- Log-in fields of the unit -------------------------------------------
inline QString LogUserCode;     // user code given to the log-in
inline QString LogUserPswd;     // password given to the log-in; never logged or shown
inline int SettingsRecID = 0;   // RecID of the database settings row
inline QString LogCO;           // company to log in to
inline QString LogBranch;       // branch to log in to
inline QString DefHQBranch;     // the settings row's head-office branch
inline QString DBDisplayName;   // the settings row's display name
inline QString UserDefCO;       // the user's default company
inline QString UserDefBranch;   // the user's default branch

// The build text that every log-in records.
inline const QString kLogInBuildVersion = QStringLiteral("14.47.41");

// The whole log-in; True when the session is open. The company and branch
// replace the settings row's defaults only when both are given.
// Connection failures and the database errors of the settings and company
// rights reads are raised to the caller.
bool sli_LogIn(const QString &UserCode, const QString &Password, int SettingsRecID, const QString &CO,
               const QString &Branch);

// The settings row SettingsRecID into CompanyDBSettings, then the store
// database connected with it.
bool sli_GetCompanySettings();

// User, group, password, status, the user's session fields and cash-office
// till.
bool sli_VerifyUser();

// The user's right to LogCO / LogBranch; sets the session's company and
// branch codes.
bool sli_VerifyUserCompany();

// Releases the unit's own texts at program end.
void SysLogIn_Finalize();
