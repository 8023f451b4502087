/*
 * Loads the session's access rights and report access levels at log-in and answers access checks
 * from the loaded list. acc_LoadAccess runs the steps in order: it reads the definitions into
 * AccessRules, then applies the stored group and user values through a key lookup built once over
 * those definitions, then reads the report levels into RepAccessRules. On a database error each
 * step sets LastError and returns false, which stops the whole load. Checks scan AccessRules and,
 * for the letters that ask for it, open a supervisor override dialog whose result decides the
 * right.
 */
#include "foundation/params/access.h"

#include "foundation/data/datamodules.h"
#include "foundation/dialogs/cmn900.h"
#include "foundation/dialogs/cmn901.h"
#include "foundation/services/errorbox.h"
#include "foundation/state/globals.h"

#include <memory>

namespace {

const QString UnitName = QStringLiteral("SysLoadAccess");

void BulkRead(TDBQuery &q) {
    q.SetOption(QStringLiteral("CursorType"), QStringLiteral("ctDefaultResultSet"));
    q.SetOption(QStringLiteral("FetchAll"), QStringLiteral("True"));
}

// Module "SYS" number 4 gives "SYS_4"; letter case counts, so "sys" 4 is a different key.
QString AccessKey(const QString &ModCode, int AccessNo) {
    return ModCode + QLatin1Char('_') + QString::number(AccessNo);
}

// The session's user starts with every UTL right when it is the service's
// system user or its privileged user. A setting that is not configured
// (empty) names nobody.
bool HoldsUtilityRights(const QString &User) {
    return (!SystemUserCode.isEmpty() && User == SystemUserCode) ||
           (!PrivilegedUserCode.isEmpty() && User == PrivilegedUserCode);
}

} // namespace

bool acc_LoadAccess(const QString &CO, const QString &Branch, const QString &UserCode) {
    if (!acc_Load_AccessControl())
        return false;
    TAccessLookup lookup;
    lookup.reserve(AccessRules->Count());
    for (const auto &r : *AccessRules) {
        const QString key = AccessKey(r->ModCode, r->AccessNo);
        // Only the first rule of a key enters the lookup, so when a definition appears twice the
        // stored values reach the first copy, which is also the one sforv_GetAccessValue finds.
        if (!lookup.contains(key))
            lookup.insert(key, r.get());
    }
    if (!acc_LoadAllAccess_Overrides(lookup, CO, Branch, UserCode, UserGroup))
        return false;
    // The lookup points into AccessRules and is not kept past this load.
    lookup.clear();
    return acc_Load_RepAccess(CO, Branch, UserCode);
}

bool acc_Load_AccessControl() {
    AccessRules->Clear();
    TDBQuery q(cData->OrvantaCommon);
    BulkRead(q);
    q.SQL << QStringLiteral(
        "SELECT * FROM vcSysAccess WITH (NOLOCK) WHERE [Suite] = :Suite ORDER BY [ModCode], [AccessNo]");
    q.ParamByName(QStringLiteral("Suite"), SuiteCode);
    // Worked out once before the loop; it reads the session's UserCode, not a parameter.
    const bool utility = HoldsUtilityRights(UserCode);
    try {
        q.Open();
        while (!q.Eof()) {
            auto r = std::make_unique<TAccessRule>();
            r->ModCode = q.FieldByName(QStringLiteral("ModCode")).AsString();
            r->AccessNo = q.FieldByName(QStringLiteral("AccessNo")).AsInteger();
            r->AccessName = q.FieldByName(QStringLiteral("AccessName")).AsString();
            // For the system user a UTL right starts at "Y" and an SYS right at "N"; stored values
            // applied later can still change either.
            r->AccessValue = (utility && r->ModCode == QLatin1String("UTL")) ? QStringLiteral("Y")
                                                                             : QStringLiteral("N");
            AccessRules->Add(std::move(r));
            q.Next();
        }
        q.Close();
        return true;
    } catch (const EOrvError &e) {
        LastError = QStringLiteral("[%1.acc_Load_AccessControl] SQL Error reading \"vcSysAccess\".\r\"%2\".")
                        .arg(UnitName, e.Message());
        return false;
    }
}

bool acc_LoadAllAccess_Overrides(TAccessLookup &Lookup, const QString &CO, const QString &Branch,
                                 const QString &UserCode, const QString &UserGroup) {
    TDBQuery q(gData->Orvanta);
    BulkRead(q);
    // Priority 1 rows are the group's values and priority 2 rows are the user's own. Ordering by
    // Priority applies the user's value after the group's, so for the same right the user's value
    // wins. Group rows match the company only; user rows match the company and the branch.
    q.SQL << QStringLiteral(
        "SELECT [ModCode], [AccessNo], [Options], 1 AS [Priority] FROM SYSGrpAccess WITH (NOLOCK)  "
        "WHERE [CO] = :CO AND [UserGroup] = :UserGroup  "
        "UNION ALL SELECT [ModCode], [AccessNo], [Options], 2 AS [Priority] FROM SYSUserAccess WITH (NOLOCK)  "
        "WHERE [CO] = :CO AND [Branch] = :Branch AND [UserCode] = :UserCode  ORDER BY [Priority]");
    q.ParamByName(QStringLiteral("CO"), CO);
    q.ParamByName(QStringLiteral("UserGroup"), UserGroup);
    q.ParamByName(QStringLiteral("Branch"), Branch);
    q.ParamByName(QStringLiteral("UserCode"), UserCode);
    try {
        q.Open();
        while (!q.Eof()) {
            const QString mod = q.FieldByName(QStringLiteral("ModCode")).AsString();
            const int no = q.FieldByName(QStringLiteral("AccessNo")).AsInteger();
            const QString value = q.FieldByName(QStringLiteral("Options")).AsString();
            acc_ApplyOverride(Lookup, mod, no, value);
            q.Next();
        }
        q.Close();
        return true;
    } catch (const EOrvError &e) {
        LastError = QStringLiteral("[%1.acc_LoadAllAccess_Overrides] SQL Error loading access overrides. \"%2\".")
                        .arg(UnitName, e.Message());
        return false;
    }
}

void acc_ApplyOverride(TAccessLookup &Lookup, const QString &ModCode, int AccessNo,
                       const QString &Value) {
    const QString key = AccessKey(ModCode, AccessNo);
    // A found rule takes the value, replacing what the definition or an earlier group row set.
    if (TAccessRule *r = Lookup.value(key)) {
        r->AccessValue = Value;
        return;
    }
    auto rec = std::make_unique<TAccessRule>();
    rec->ModCode = ModCode;
    rec->AccessNo = AccessNo;
    rec->AccessValue = Value;
    // Add returns the stored record. Entering it in the lookup makes a later row with the same key
    // (a user row after a group row) replace this value instead of adding a second rule.
    Lookup.insert(key, AccessRules->Add(std::move(rec)));
}

bool acc_Load_RepAccess(const QString &CO, const QString &Branch, const QString &UserCode) {
    RepAccessRules->Clear();
    TRepAccessLookup levels;
    TDBQuery q(gData->Orvanta);
    BulkRead(q);
    // Shared by the three queries: it sets LastError naming the table and returns false for the
    // caller to return.
    const auto fail = [](const QString &table, const EOrvError &e) {
        LastError = QStringLiteral("[%1.acc_Load_RepAccess] SQL Error on %2: %3").arg(UnitName, table, e.Message());
        return false;
    };

    q.SQL << QStringLiteral("SELECT * FROM SysRepAccessLevel WITH (NOLOCK) ORDER BY [AccessLevel]");
    try {
        q.Open();
        while (!q.Eof()) {
            const int level = q.FieldByName(QStringLiteral("AccessLevel")).AsInteger();
            auto r = std::make_unique<TRepAccessRule>();
            r->AccessLevel = level;
            r->Description = q.FieldByName(QStringLiteral("Description")).AsString();
            // A level may appear once; the list holds only levels the lookup holds.
            if (levels.contains(level))
                throw EOrvError(QStringLiteral("Duplicate report access level %1").arg(level));
            levels.insert(level, RepAccessRules->Add(std::move(r)));
            q.Next();
        }
        q.Close();
    } catch (const EOrvError &e) {
        return fail(QStringLiteral("SysRepAccessLevel"), e);
    }

    q.SQL.clear();
    q.SQL << QStringLiteral("SELECT [AccessLevel] FROM SYSGrpRepAccess WITH (NOLOCK) WHERE [UserGroup] = :UserGroup");
    q.ParamByName(QStringLiteral("UserGroup"), UserGroup);
    try {
        q.Open();
        while (!q.Eof()) {
            // A group row only grants; an AccessLevel that has no row in SysRepAccessLevel is
            // skipped.
            if (TRepAccessRule *r = levels.value(q.FieldByName(QStringLiteral("AccessLevel")).AsInteger()))
                r->Allowed = true;
            q.Next();
        }
        q.Close();
    } catch (const EOrvError &e) {
        return fail(QStringLiteral("SYSGrpRepAccess"), e);
    }

    q.SQL.clear();
    // Drops the :UserGroup binding of the previous statement before this one binds its own three
    // parameters.
    q.ClearParams();
    q.SQL << QStringLiteral("SELECT [AccessLevel], [AllowAccess] FROM SYSUserRepAccess WITH (NOLOCK) "
                            "WHERE [CO] = :CO AND [Branch] = :Branch AND [UserCode] = :UserCode");
    q.ParamByName(QStringLiteral("CO"), CO);
    q.ParamByName(QStringLiteral("Branch"), Branch);
    q.ParamByName(QStringLiteral("UserCode"), UserCode);
    try {
        q.Open();
        while (!q.Eof()) {
            const int level = q.FieldByName(QStringLiteral("AccessLevel")).AsInteger();
            const bool allow = q.FieldByName(QStringLiteral("AllowAccess")).AsInteger() == 1;
            // Runs after the group pass, so a user row decides either way: AllowAccess 1 allows,
            // any other number denies, even a level the group granted.
            if (TRepAccessRule *r = levels.value(level))
                r->Allowed = allow;
            q.Next();
        }
        q.Close();
    } catch (const EOrvError &e) {
        return fail(QStringLiteral("SYSUserRepAccess"), e);
    }
    return true;
}

QString sforv_GetAccessValue(const QString &ModCode, int AccessNo) {
    // A linear scan in load order; the comparison is exact, letter case included.
    for (const auto &r : *AccessRules)
        if (r->AccessNo == AccessNo && r->ModCode == ModCode)
            return r->AccessValue;
    return QString();
}

bool sforv_CheckUserAccess(const QString &ModCode, int AccessNo, const QString &ShowDenied) {
    const QString value = sforv_GetAccessValue(ModCode, AccessNo);
    // Letters are compared exactly, so "y" falls through to denial; an unknown right, with its
    // empty value, is denied too.
    if (value == QLatin1String("Y"))
        return true;
    // "F" opens the one-supervisor dialog and "W" the two-supervisor one; a dialog that does not
    // end with "OK" falls through to the denial below.
    if (value == QLatin1String("S") || value == QLatin1String("F") || value == QLatin1String("G")) {
        if (sforv_SupervisorOverride(ModCode, AccessNo))
            return true;
    } else if (value == QLatin1String("D") || value == QLatin1String("W") || value == QLatin1String("V")) {
        if (sforv_DoubleOverride(ModCode, AccessNo))
            return true;
    }
    // The box names the right by module and number, e.g. "SYS [4]".
    if (ShowDenied == QLatin1String("Y"))
        sg_ShowSecurityAccess(ModCode + QStringLiteral(" [") + QString::number(AccessNo) + QLatin1Char(']'),
                              QStringLiteral("SysFuncOrvanta"), QStringLiteral("sforv_CheckUserAccess"), 0);
    return false;
}

bool sforv_SupervisorOverride(const QString &ModCode, int AccessNo) {
    auto dlg = std::make_unique<TfrmCMN900>();
    dlg->xModCode = ModCode;
    dlg->xAccessNo = AccessNo;
    dlg->exec();
    // xReturn is read while the dialog still exists; the unique_ptr destroys it on return.
    const QString result = dlg->xReturn;
    return result == QLatin1String("OK");
}

bool sforv_DoubleOverride(const QString &ModCode, int AccessNo) {
    auto dlg = std::make_unique<TfrmCMN901>();
    dlg->xModCode = ModCode;
    dlg->xAccessNo = AccessNo;
    dlg->exec();
    const QString result = dlg->xReturn;
    return result == QLatin1String("OK");
}
