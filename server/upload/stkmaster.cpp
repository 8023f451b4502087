/*
 * Uploads two parts of the stock data for one trigger and runs them in order through the shared
 * upload pattern. First, the store's stock master costs are read for the trigger's company and
 * branch, narrowed to one stock code when the trigger carries one. Each cost row becomes a plain
 * UPDATE of the head-office row, keyed by company, branch, stock code and link code. Then the
 * branch's price table is read whole, and each price row becomes an IF EXISTS update-or-insert
 * that is also keyed by price code. Each shape is built once into a function static, and each call
 * wraps it in a new statement builder. A read step must run before its send step, because both
 * work on the same store query.
 */
#include "server/upload/stkmaster.h"
#include "foundation/services/dates.h"
#include "foundation/services/sqltext.h"
#include "foundation/state/globals.h"
#include "server/triggers/trigcontrol.h"
#include "server/upload/uploadpattern.h"

namespace {

// The cost step sets no not-found override, so an empty read logs "Source STKMaster Data not Found
// : " followed by the trigger's stock code.
const TUploadTexts kMasterTexts = {
    QStringLiteral("STKMaster"),
    QStringLiteral("STKMaster Upload - Records: "),
    QStringLiteral("STKMaster Upload - Records Uploaded : "),
    QStringLiteral("STKMaster Upload : Complete"),
    QStringLiteral("STKMaster Upload - SQL Error. Process Stopped"),
};

const TUploadTexts kPriceTexts = {
    QStringLiteral("STKPrice"),
    QStringLiteral("STKPrice Upload : Records : "),
    QStringLiteral("STKPrice Upload - Records Uploaded : "),
    QStringLiteral("STKPrice Upload : Complete"),
    QStringLiteral("STKPrice Upload - SQL Error. Process Stopped"),
};

// Builds one SET or key piece: the column in brackets followed by " = ". For example,
// assign("Excl", v) writes "[Excl] = " before the quoted value of v.
TUploadAssign assign(const char *column, TUploadValue value) {
    return {QLatin1Char('[') + QLatin1String(column) + QStringLiteral("] = "), std::move(value)};
}

// Who changed the row: each value is taken afresh wherever it stands, so the
// update and the insert part of a statement ask the server date separately.
TUploadValue dtoDate() { return TUploadValue::computed([] { return sg_GetDate(0); }); }
TUploadValue dtoTime() { return TUploadValue::computed([] { return sg_GetTime(); }); }
TUploadValue dtoUser() { return TUploadValue::computed([] { return UserCode; }); }
TUploadValue dtoMacID() { return TUploadValue::computed([] { return PCName; }); }

// Each of the eight cost columns has a source field of the same name, and each is sent as a float.
const char *const kCosts[] = {"LastCostExcl", "LastCostIncl", "AvgCostExcl",   "AvgCostIncl",
                              "BuyCostExcl",  "BuyCostIncl",  "RebateAvgExcl", "RebateLastExcl"};

// Each cost assignment reads the source field named like its column, and the four who-changed
// values follow. A row's SET list therefore has twelve assignments, followed by four key
// conditions.
TUpdateShape masterShape() {
    TUpdateShape s;
    s.table = QStringLiteral("STKMaster");
    for (const char *c : kCosts)
        s.assignments.push_back(assign(c, TUploadValue::floating(QLatin1String(c))));
    s.assignments.push_back(assign("DTODate", dtoDate()));
    s.assignments.push_back(assign("DTOTime", dtoTime()));
    s.assignments.push_back(assign("DTOUser", dtoUser()));
    s.assignments.push_back(assign("DTOMacID", dtoMacID()));
    // Company and branch come from the trigger row, while stock code and link code come from the
    // current source row. The statement updates only a matching head-office row and never inserts
    // one.
    s.keys = {
        {QStringLiteral(" WHERE CO = "), TUploadValue::trigCO()},
        {QStringLiteral(" AND Branch = "), TUploadValue::trigBranch()},
        {QStringLiteral(" AND StockCode = "), TUploadValue::text(QStringLiteral("StockCode"))},
        {QStringLiteral(" AND LinkCode = "), TUploadValue::text(QStringLiteral("LinkCode"))},
    };
    return s;
}

// The price columns after the key, in the head office's order; the four
// who-changed columns stand between Defaultgp and Version.
struct PriceColumn {
    const char *name;
    TUploadValue::Kind kind;
};
// These are the sixteen columns after the five key columns. With the four who-changed columns and
// Version they make the 21 columns, 6 to 26, that priceColumns emits.
const PriceColumn kPriceBefore[] = {
    {"Description", TUploadValue::Text}, {"FromDate", TUploadValue::Text},   {"ToDate", TUploadValue::Text},
    {"Excl", TUploadValue::Float},       {"Incl", TUploadValue::Float},      {"Mup", TUploadValue::Float},
    {"Gp", TUploadValue::Float},         {"Discp", TUploadValue::Float},     {"Discv", TUploadValue::Float},
    {"Maxdiscp", TUploadValue::Float},   {"Maxdiscv", TUploadValue::Float},  {"Mingp", TUploadValue::Float},
    {"Pricerule", TUploadValue::Text},   {"Rounding", TUploadValue::Text},   {"Defaultmup", TUploadValue::Float},
    {"Defaultgp", TUploadValue::Float},
};

// Reads the source field of the same name with the listed kind; the function part is left empty.
TUploadValue column(const PriceColumn &c) { return {c.kind, QLatin1String(c.name), {}}; }

// The price columns 6 to 26 with their values, who-changed values fresh.
template <typename Add> void priceColumns(Add add) {
    // Calls add once per column in a fixed order. The SET list and the VALUES list both use this
    // one sequence, so both stay aligned with insertColumns.
    for (const PriceColumn &c : kPriceBefore)
        add(c.name, column(c));
    add("DTODate", dtoDate());
    add("DTOTime", dtoTime());
    add("DTOUser", dtoUser());
    add("DTOMacID", dtoMacID());
    add("Version", TUploadValue::text(QStringLiteral("Version")));
}

// The same five conditions serve the EXISTS test and the UPDATE's WHERE, so each statement carries
// them twice, with each value evaluated where it stands.
std::vector<TUploadAssign> priceKeys() {
    return {
        {QStringLiteral(" WHERE CO = "), TUploadValue::trigCO()},
        {QStringLiteral(" AND Branch = "), TUploadValue::trigBranch()},
        {QStringLiteral(" AND StockCode = "), TUploadValue::text(QStringLiteral("StockCode"))},
        {QStringLiteral(" AND LinkCode = "), TUploadValue::text(QStringLiteral("LinkCode"))},
        {QStringLiteral(" AND PriceCode = "), TUploadValue::text(QStringLiteral("PriceCode"))},
    };
}

TUpsertShape priceShape() {
    TUpsertShape s;
    s.existsQuery = QStringLiteral("SELECT RECID FROM STKPrice WITH (NOLOCK)");
    s.existsKeys = priceKeys();
    s.table = QStringLiteral("STKPrice");
    priceColumns([&s](const char *name, TUploadValue v) { s.assignments.push_back(assign(name, std::move(v))); });
    s.updateKeys = priceKeys();
    // The insert column list must match insertValues one to one: the five keys, then the 21
    // columns of priceColumns in the same order.
    s.insertColumns = QStringLiteral("[CO], [Branch], [StockCode], [LinkCode], [PriceCode], [Description], [FromDate],  "
                                     "[ToDate], [Excl], [Incl], [Mup], [Gp], [Discp], [Discv], [Maxdiscp], [Maxdiscv],  "
                                     "[Mingp], [Pricerule], [Rounding], [Defaultmup], [Defaultgp], [DTODate], [DTOTime],  "
                                     "[DTOUser], [DTOMacID], [Version]   ");
    // Unlike in the WHERE conditions, the inserted CO and Branch are read from the source row's
    // own fields, not from the trigger row.
    for (const char *key : {"CO", "Branch", "StockCode", "LinkCode", "PriceCode"})
        s.insertValues.push_back(TUploadValue::text(QLatin1String(key)));
    // The column name is ignored here; only the values are appended, in the order of
    // insertColumns.
    priceColumns([&s](const char *, TUploadValue v) { s.insertValues.push_back(std::move(v)); });
    return s;
}

} // namespace

// The select list carries exactly the fields that the update shape binds. Bind raises an error for
// any field that is missing.
bool hs_Read_STKMaster() {
    QString sql = hs_SourceStatement(QStringLiteral("SELECT StockCode, LinkCode, LastCostExcl, LastCostIncl, "
                                                    " AvgCostExcl, AvgCostIncl, BuyCostExcl, BuyCostIncl, "
                                                    " RebateAvgExcl, RebateLastExcl "
                                                    " FROM STKMaster WITH (NOLOCK)"));
    // hs_SourceStatement already ends with the WHERE clause, so the stock filter is added as a
    // further AND condition. An empty trigger stock code reads every row of the branch.
    if (!TrigRow.StockCode.isEmpty())
        sql += QStringLiteral(" AND StockCode = ") + sg_QuotedStr(TrigRow.StockCode);
    return hs_ReadSource(sql, kMasterTexts);
}

bool hs_Update_STKMaster() {
    // The shape is built on the first call and reused by every later call.
    static const TUpdateShape s = masterShape();
    TStatementBuilder builder(s);
    // Sends the rows that hs_Read_STKMaster left open in the store query, 100 statements per
    // head-office execute.
    return hs_SendRows(builder, kMasterTexts, 100);
}

bool hs_Read_STKPrice() {
    // SELECT * supplies every field the upsert shape binds, including the key fields that the
    // insert reads from the source row.
    return hs_ReadSource(hs_SourceStatement(QStringLiteral("SELECT * FROM STKPrice WITH (NOLOCK)")), kPriceTexts);
}

bool hs_Upsert_STKPrice() {
    static const TUpsertShape s = priceShape();
    TStatementBuilder builder(s);
    return hs_SendRows(builder, kPriceTexts, 100);
}

// Each of the four steps runs only after the previous one succeeded. The failed-to-add line names
// STKPrice because only a failure of the last step logs it.
bool hs_Process_STKMaster() {
    return hs_RunUpload({hs_Read_STKMaster, hs_Update_STKMaster, hs_Read_STKPrice, hs_Upsert_STKPrice},
                        QStringLiteral("STKPrice"));
}
