/*
 * Builds the session's parameter list at log-in and answers parameter lookups from it.
 * par_LoadParameters runs the steps in order. It reads the definitions with their defaults into
 * Parameters, then applies the stored values through a key lookup built once over those
 * definitions. It then copies the values into the per-module ModuleParams arrays and reads the VAT
 * rates into VatRates. Each database step sets LastError and returns false on an error, which
 * stops the load before the later steps run.
 */
#include "foundation/params/parameters.h"

#include "foundation/data/datamodules.h"
#include "foundation/services/sqltext.h"
#include "foundation/state/globals.h"
#include "foundation/state/inifile.h"

namespace {

const QString UnitName = QStringLiteral("SysLoadParams");

// The company and branch of the running (then the last) load; nothing reads
// them yet.
QString sLoadCO;
QString sLoadBranch;

// Letter case of ASCII letters ignored, every other character compared as it is.
bool SameText(const QString &a, const QString &b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        // "sys" and "SYS" match, but "é" and "É" do not, as only a to z are folded.
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - u'a' + u'A');
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - u'a' + u'A');
        if (x != y)
            return false;
    }
    return true;
}

void BulkRead(TDBQuery &q) {
    q.SetOption(QStringLiteral("CursorType"), QStringLiteral("ctDefaultResultSet"));
    q.SetOption(QStringLiteral("FetchAll"), QStringLiteral("True"));
}

// The code of a definition: its type's first letter names the company,
// branch and user-group parameters; every other type, an empty one too,
// belongs to the module of the row.
QString DefinitionCode(const QString &ParmType, const QString &ModCode) {
    // The test is case sensitive: "Branch" gives "BRANCH", while "branch" falls through to the
    // module code.
    if (ParmType.startsWith(QLatin1Char('B')))
        return QStringLiteral("BRANCH");
    if (ParmType.startsWith(QLatin1Char('C')))
        return QStringLiteral("CO");
    if (ParmType.startsWith(QLatin1Char('U')))
        return QStringLiteral("USER");
    return TrimBlanks(ModCode);
}

} // namespace

QString par_Key(const QString &ParamCode, int ParamNo) {
    return ParamCode + QLatin1Char('_') + QString::number(ParamNo);
}

bool par_LoadParameters(const QString &CO, const QString &Branch) {
    sLoadCO = CO;
    sLoadBranch = Branch;
    if (!par_Load_ParamControl())
        return false;

    TParamLookup lookup;
    lookup.reserve(Parameters->Count());
    for (const auto &p : *Parameters) {
        const QString key = par_Key(p->ParamCode, p->ParamNo);
        // Only the first parameter of a key enters the lookup, so stored values land on the first
        // copy of a duplicated definition and later copies keep their defaults.
        if (!lookup.contains(key))
            lookup.insert(key, p.get());
    }
    if (!par_LoadAllParam_Overrides(lookup, CO, Branch, UserCode, UserGroup))
        return false;
    // Runs after the stored values are applied, so ModuleParams gets the final values, not the
    // defaults.
    par_FillModuleArrays();
    // The lookup's pointers into Parameters are not kept past the load.
    lookup.clear();
    return par_LoadVATRates();
}

bool par_Load_ParamControl() {
    Parameters->Clear();
    TDBQuery q(cData->OrvantaCommon);
    BulkRead(q);
    q.SQL << QStringLiteral("SELECT * FROM vcSysParmControl WITH (NOLOCK)")
          << QStringLiteral(" WHERE [Suite] = ") + sg_QuotedStr(SuiteCode)
          << QStringLiteral(" ORDER BY [ParmType], [ModCode], [ParmNo]");
    try {
        q.Open();
        while (!q.Eof()) {
            // The record is complete before it joins the list, so a value
            // that does not convert leaves no half-filled parameter behind.
            auto p = std::make_unique<TParameter>();
            p->ParamCode = DefinitionCode(q.FieldByName(QStringLiteral("ParmType")).AsString(),
                                          q.FieldByName(QStringLiteral("ModCode")).AsString());
            p->ParamNo = q.FieldByName(QStringLiteral("ParmNo")).AsInteger();
            p->ParamName = q.FieldByName(QStringLiteral("ParmName")).AsString();
            p->ParamValue = q.FieldByName(QStringLiteral("DefaultValue")).AsString();
            Parameters->Add(std::move(p));
            q.Next();
        }
        q.Close();
        return true;
    } catch (const EOrvError &e) {
        LastError = QStringLiteral("[%1.par_Load_ParamControl] SQL Error reading \"vcSysParmControl\".\r\"%2\".")
                        .arg(UnitName, e.Message());
        return false;
    }
}

bool par_LoadAllParam_Overrides(TParamLookup &Lookup, const QString &CO, const QString &Branch,
                                const QString & /*UserCode*/, const QString &UserGroup) {
    TDBQuery q(gData->Orvanta);
    BulkRead(q);
    // There are five sources in rising priority: company-wide values (code "CO"), branch values
    // ("BRANCH"), company-wide values of modules CRD, GSM and GLG, branch values of every other
    // module, and the user group's values ("USER"). Rows are applied in that order, so a later row
    // with the same code and number replaces an earlier one. Rows within one priority come in no
    // set order.
    q.SQL << QStringLiteral(
        "SELECT 'CO' AS [ParamCode], [ParamNo], [ParamValue], 1 AS [Priority]   FROM SYSParameter WITH (NOLOCK)  "
        "WHERE [CO] = :CO AND [Branch] = '' AND [ModCode] = '' AND UserCode = ''  "
        "UNION ALL SELECT 'BRANCH' AS [ParamCode], [ParamNo], [ParamValue], 2 AS [Priority]   FROM SYSParameter WITH (NOLOCK)  "
        "WHERE [CO] = :CO AND [Branch] = :Branch AND [ModCode] = '' AND [UserCode] = ''  "
        "UNION ALL SELECT [ModCode], [ParamNo], [ParamValue], 3 AS [Priority]   FROM SYSParameter WITH (NOLOCK)  "
        "WHERE [CO] = :CO AND [Branch] = '' AND [ModCode] IN ( 'CRD','GSM','GLG') AND [UserCode] = ''  "
        "UNION ALL SELECT [ModCode], [ParamNo], [ParamValue], 4 AS [Priority]   FROM SYSParameter WITH (NOLOCK)  "
        "WHERE [CO] = :CO AND [Branch] = :Branch AND [ModCode] NOT IN ( 'CRD','GSM','GLG')  AND [UserCode] = ''  "
        "UNION ALL SELECT 'USER' AS [ParamCode], [ParamNo], [ParamValue], 5 AS [Priority]   FROM SYSGrpParam WITH (NOLOCK)  "
        "WHERE [CO] = :CO AND [UserGroup] = :UserGroup  ORDER BY [Priority]");
    q.ParamByName(QStringLiteral("CO"), CO);
    q.ParamByName(QStringLiteral("Branch"), Branch);
    q.ParamByName(QStringLiteral("UserGroup"), UserGroup);
    try {
        q.Open();
        while (!q.Eof()) {
            // The row is read whole before anything is applied.
            const QString code = q.FieldByName(QStringLiteral("ParamCode")).AsString();
            const int no = q.FieldByName(QStringLiteral("ParamNo")).AsInteger();
            const QString value = q.FieldByName(QStringLiteral("ParamValue")).AsString();
            // A row whose code and number match no definition becomes a new parameter without a
            // name.
            par_ApplyOverride(Lookup, code, no, value);
            q.Next();
        }
        q.Close();
        return true;
    } catch (const EOrvError &e) {
        LastError = QStringLiteral("[%1.par_LoadAllParam_Overrides] SQL Error loading parameter overrides. \"%2\".")
                        .arg(UnitName, e.Message());
        return false;
    }
}

void par_ApplyOverride(TParamLookup &Lookup, const QString &ParamCode, int ParamNo,
                       const QString &Value) {
    const QString key = par_Key(ParamCode, ParamNo);
    if (TParameter *p = Lookup.value(key)) {
        p->ParamValue = Value;
        return;
    }
    auto rec = std::make_unique<TParameter>();
    rec->ParamCode = ParamCode;
    rec->ParamNo = ParamNo;
    rec->ParamValue = Value;
    // Add returns the stored record; entering it in the lookup lets a later row with the same key
    // replace this value rather than add a second parameter.
    Lookup.insert(key, Parameters->Add(std::move(rec)));
}

void par_FillModuleArrays() {
    for (const auto &p : *Parameters) {
        // The number is the index into the module's array, so parameter 5 of "SYS" lands at
        // ModuleParams[m][5], where m is the position of "SYS" in ModuleParamCodes.
        if (p->ParamNo < 1 || p->ParamNo > 300)
            continue;
        for (int m = 0; m < ModuleParamCodes.size(); ++m) {
            if (SameText(p->ParamCode, ModuleParamCodes[m])) {
                ModuleParams[static_cast<size_t>(m)][static_cast<size_t>(p->ParamNo)] = p->ParamValue;
                // The first matching code wins; a parameter whose code is in no entry of
                // ModuleParamCodes is not copied.
                break;
            }
        }
    }
}

bool par_LoadVATRates() {
    VatRates->Clear();
    TDBQuery q(gData->Orvanta);
    BulkRead(q);
    q.SQL << QStringLiteral("SELECT * FROM SysTax WITH (NOLOCK) ORDER BY [SeqNo]");
    try {
        q.Open();
        // An empty SysTax fails the load rather than leaving an empty list.
        if (q.Eof()) {
            LastError = QStringLiteral("NO VAT Rates Found.");
            return false;
        }
        while (!q.Eof()) {
            auto r = std::make_unique<TVatRate>();
            r->VATCode = q.FieldByName(QStringLiteral("TaxCode")).AsString();
            r->Description = q.FieldByName(QStringLiteral("TaxDesc")).AsString();
            r->VATRate = q.FieldByName(QStringLiteral("TaxRate")).AsFloat();
            r->FromDate = q.FieldByName(QStringLiteral("FromDate")).AsString();
            r->ToDate = q.FieldByName(QStringLiteral("ToDate")).AsString();
            VatRates->Add(std::move(r));
            q.Next();
        }
        q.Close();
        return true;
    } catch (const EOrvError &e) {
        LastError = QStringLiteral("[%1.par_LoadVATRates] SQL Error reading \"SysTax\".\r\"%2\".")
                        .arg(UnitName, e.Message());
        return false;
    }
}

QString sforv_GetParam(const QString &ParamCode, int ParamNo) {
    // A linear scan in load order with ASCII case ignored, so "sys" 4 finds the parameter "SYS" 4.
    for (const auto &p : *Parameters)
        if (p->ParamNo == ParamNo && SameText(p->ParamCode, ParamCode))
            return p->ParamValue;
    return QString();
}
