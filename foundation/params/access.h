#pragma once
// Access rights (unit SysLoadAccess) and the access checks of unit
// SysFuncOrvanta.
//
// A right is numbered within its module ("SYS" 4). Definitions live in
// vcSysAccess of the common database; the store database keeps the values a
// user group (SYSGrpAccess) or a single user (SYSUserAccess) holds. The load
// at log-in starts every defined right at "N", applies the group's and then
// the user's values, and loads the report access levels. The value letter
// decides a check:
//   "Y"              granted
//   "S", "F", "G"    granted when one supervisor confirms (TfrmCMN900)
//   "D", "W", "V"    granted when two different supervisors confirm (TfrmCMN901)
//   anything else    denied
#include <QHash>
#include <QString>

struct TAccessRule;
struct TRepAccessRule;

// Key ModCode + "_" + the decimal AccessNo (letter case counts) to a rule of
// AccessRules; not owning, for one load.
using TAccessLookup = QHash<QString, TAccessRule *>;
// Report access level to its rule of RepAccessRules; not owning, for one load.
using TRepAccessLookup = QHash<int, TRepAccessRule *>;

// The whole load, with the session's SuiteCode and UserGroup. False:
// LastError holds the reason.
bool acc_LoadAccess(const QString &CO, const QString &Branch, const QString &UserCode);

// The definitions of the suite into AccessRules (cleared first), each at
// "N"; the rights of module "UTL" start at "Y" for the service's system user
// and its privileged user.
bool acc_Load_AccessControl();

// The group's values for the company, then the user's own for the company
// and branch, applied through the lookup.
bool acc_LoadAllAccess_Overrides(TAccessLookup &Lookup, const QString &CO, const QString &Branch,
                                 const QString &UserCode, const QString &UserGroup);

// One stored value: replaces the value of the rule the key finds, or adds a
// rule without a name (and enters it in the lookup).
void acc_ApplyOverride(TAccessLookup &Lookup, const QString &ModCode, int AccessNo,
                       const QString &Value);

// The report access levels into RepAccessRules (cleared first): every level,
// allowed when the session's group holds it, then the user's own rows allow
// or deny.
bool acc_Load_RepAccess(const QString &CO, const QString &Branch, const QString &UserCode);

// The value letter of the first rule with exactly this module code and
// number; an empty text when none.
QString sforv_GetAccessValue(const QString &ModCode, int AccessNo);

// Decides the right, with the supervisor dialogs where its letter asks for
// them. A denial shows the security-access box when ShowDenied is "Y".
bool sforv_CheckUserAccess(const QString &ModCode, int AccessNo, const QString &ShowDenied);

// One supervisor (TfrmCMN900), two supervisors (TfrmCMN901): True when the
// dialog ends with "OK".
bool sforv_SupervisorOverride(const QString &ModCode, int AccessNo);
bool sforv_DoubleOverride(const QString &ModCode, int AccessNo);
