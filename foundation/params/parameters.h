#pragma once
// System parameters (unit SysLoadParams) and the parameter lookup
// sforv_GetParam.
//
// A parameter is a numbered value grouped by a code: "CO" (company),
// "BRANCH" (branch), "USER" (user group) or a module code such as "SYS".
// The definitions with their defaults live in vcSysParmControl of the common
// database; the store database keeps the values that a company, a branch, a
// module or a user group sets (SYSParameter, SYSGrpParam). The load at log-in
// builds Parameters from the definitions, applies the stored values in their
// order of priority, copies the values into ModuleParams and loads VatRates.
#include <QHash>
#include <QString>

struct TParameter;

// Key ParamCode + "_" + the decimal ParamNo (letter case counts) to a
// parameter of Parameters. It does not own the parameters and lives for one
// load only.
using TParamLookup = QHash<QString, TParameter *>;

// The lookup key of a parameter.
QString par_Key(const QString &ParamCode, int ParamNo);

// The whole load for the company and branch, with the session's SuiteCode,
// UserCode and UserGroup. False: LastError holds the reason.
bool par_LoadParameters(const QString &CO, const QString &Branch);

// The definitions of the session's suite into Parameters (cleared first).
bool par_Load_ParamControl();

// The stored values, in their five priorities, applied to Parameters through
// the lookup. UserCode is accepted and not used.
bool par_LoadAllParam_Overrides(TParamLookup &Lookup, const QString &CO, const QString &Branch,
                                const QString &UserCode, const QString &UserGroup);

// One stored value: replaces the value of the parameter the key finds, or
// adds a parameter without a name (and enters it in the lookup).
void par_ApplyOverride(TParamLookup &Lookup, const QString &ParamCode, int ParamNo,
                       const QString &Value);

// Copies the values of Parameters numbered 1 to 300 into the ModuleParams
// array of their code (letter case ignored). Entries that no parameter
// writes keep what they held.
void par_FillModuleArrays();

// The VAT rates of the store database into VatRates (cleared first); False
// with "NO VAT Rates Found." when there is none.
bool par_LoadVATRates();

// The value of the first parameter whose code equals ParamCode (ASCII letter
// case ignored) and whose number is ParamNo; an empty text when none does.
QString sforv_GetParam(const QString &ParamCode, int ParamNo);
