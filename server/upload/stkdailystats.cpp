/*
 * Uploads daily stock statistics to the head-office table STKDailyStats, one row per company,
 * branch, stock code, link code, period and day, carrying 22 measures. The read step builds its
 * own statement, with an explicit column list and a filter on the trigger row's company and
 * branch. The trigger key narrows that filter to a period, or to a period and day. The upsert step
 * builds statements from a TUpsertShape through a TStatementBuilder, 100 per batch. Each measure
 * is read under its source name and written under its head-office name.
 */
#include "server/upload/stkdailystats.h"
#include "foundation/services/sqltext.h"
#include "server/triggers/trigcontrol.h"
#include "server/upload/uploadpattern.h"

namespace {

const TUploadTexts kTexts = {
    QStringLiteral("STKDailyStats"),
    QStringLiteral("STKDailyStats Upload : Records : "),
    QStringLiteral("STKDailyStats Upload : Records Uploaded : "),
    QStringLiteral("STKDailyStats Upload : Complete"),
    QStringLiteral("STKDailyStats Upload - SQL Error. Process Stopped"),
};

// The 22 measures: source column, head-office column, kind.
struct Measure {
    // Column name as read from the source row.
    const char *source;
    // Column name at the head office; it differs from the source only in letter case, e.g.
    // SaleCostEx becomes SaleCostex.
    const char *target;
    TUploadValue::Kind kind;
};
// This order sets the order of the update assignments and of the insert values after the six keys;
// it must follow the insert column list.
const Measure kMeasures[] = {
    {"SaleQty", "SaleQty", TUploadValue::Float},         {"SaleCostEx", "SaleCostex", TUploadValue::Float},
    {"SaleExcl", "SaleExcl", TUploadValue::Float},       {"RebateExcl", "RebateExcl", TUploadValue::Float},
    {"LinkQty", "LinkQty", TUploadValue::Float},         {"Onhand", "Onhand", TUploadValue::Float},
    {"GRVQty", "GrvQty", TUploadValue::Float},           {"GRVlinkQty", "GrvlinkQty", TUploadValue::Float},
    {"GRVTotalExcl", "GrvTotalExcl", TUploadValue::Float}, {"GRVRebAmnt", "GrvRebAmnt", TUploadValue::Float},
    {"ReturnQty", "ReturnQty", TUploadValue::Float},     {"ReturnCostEx", "ReturnCostex", TUploadValue::Float},
    {"ReturnExcl", "ReturnExcl", TUploadValue::Float},   {"PromoQty", "PromoQty", TUploadValue::Float},
    {"PromoLinkQty", "PromolinkQty", TUploadValue::Float}, {"PromoCost", "PromoCost", TUploadValue::Float},
    {"PromoSale", "Promosale", TUploadValue::Float},     {"InterQty", "InterQty", TUploadValue::Float},
    {"InterLinkQty", "InterlinkQty", TUploadValue::Float}, {"InterCost", "InterCost", TUploadValue::Float},
    {"InterSale", "Intersale", TUploadValue::Float},     {"Units", "Units", TUploadValue::Integer},
};

// The value is read under the source spelling; the target spelling appears only in the update
// prefix.
TUploadValue measure(const Measure &m) { return {m.kind, QLatin1String(m.source), {}}; }

// The day column is a parameter because the existence check and the update spell it differently;
// both compare it with the row's DayNo.
std::vector<TUploadAssign> keyTests(const char *dayColumn) {
    return {
        {QStringLiteral(" WHERE CO = "), TUploadValue::trigCO()},
        {QStringLiteral(" AND Branch = "), TUploadValue::trigBranch()},
        {QStringLiteral(" AND StockCode = "), TUploadValue::text(QStringLiteral("StockCode"))},
        {QStringLiteral(" AND LinkCode = "), TUploadValue::text(QStringLiteral("LinkCode"))},
        {QStringLiteral(" AND Period = "), TUploadValue::integer(QStringLiteral("Period"))},
        {QStringLiteral(" AND ") + QLatin1String(dayColumn) + QStringLiteral(" = "),
         TUploadValue::integer(QStringLiteral("DayNo"))},
    };
}

TUpsertShape shape() {
    TUpsertShape s;
    s.existsQuery = QStringLiteral("SELECT * FROM STKDailyStats");
    s.existsKeys = keyTests("DayNo");
    s.table = QStringLiteral("STKDailyStats");
    for (const Measure &m : kMeasures)
        s.assignments.push_back({QLatin1Char('[') + QLatin1String(m.target) + QStringLiteral("] = "), measure(m)});
    s.updateKeys = keyTests("Dayno");
    // Six key columns, then the 22 target columns in kMeasures order.
    s.insertColumns =
        QStringLiteral("[CO], [Branch], [StockCode], [LinkCode], [Period], [Dayno], [SaleQty], [SaleCostex],  "
                       "[SaleExcl], [RebateExcl], [LinkQty], [Onhand], [GrvQty], [GrvlinkQty], [GrvTotalExcl], "
                       "[GrvRebAmnt], [ReturnQty], [ReturnCostex], [ReturnExcl], [PromoQty], [PromolinkQty],  "
                       "[PromoCost], [Promosale], [InterQty], [InterlinkQty], [InterCost], [Intersale],  "
                       "[Units]   ");
    s.insertValues = {TUploadValue::text(QStringLiteral("CO")), TUploadValue::text(QStringLiteral("Branch")),
                      TUploadValue::text(QStringLiteral("StockCode")), TUploadValue::text(QStringLiteral("LinkCode")),
                      TUploadValue::integer(QStringLiteral("Period")), TUploadValue::integer(QStringLiteral("DayNo"))};
    for (const Measure &m : kMeasures)
        s.insertValues.push_back(measure(m));
    return s;
}

} // namespace

bool hs_Read_STKDailyStats() {
    QString sql = QStringLiteral(
        "SELECT [CO], [Branch], [StockCode], [LinkCode], [Period], [DayNo], [SaleQty], [SaleCostEx],  "
        "[SaleExcl], [RebateExcl], [LinkQty], [Onhand], [GRVQty], [GRVlinkQty], [GRVTotalExcl],  "
        "[GRVRebAmnt], [ReturnQty], [ReturnCostEx], [ReturnExcl], [PromoQty], [PromoLinkQty],  "
        "[PromoCost], [PromoSale], [InterQty], [InterLinkQty], [InterCost], [InterSale],  "
        "[Units]  FROM STKDailyStats");
    // Company and branch are taken from the trigger row and quoted with sg_QuotedStr, rather than
    // through hs_SourceStatement.
    sql += QStringLiteral(" WHERE CO = ") + sg_QuotedStr(TrigRow.CO) + QStringLiteral(" AND Branch = ") +
           sg_QuotedStr(TrigRow.Branch);
    const QString key = TrigRow.StockCode;
    // Key length picks the filter: six characters compare Period; eight, e.g. 12345678, give
    // Period '123456' and DayNo '78'; any other length, empty included, adds nothing, so every row
    // of the company and branch is read.
    if (key.size() == 6) {
        sql += QStringLiteral(" AND Period = ") + sg_QuotedStr(key);
    } else if (key.size() == 8) {
        sql += QStringLiteral(" AND Period = ") + sg_QuotedStr(key.left(6)) + QStringLiteral(" AND DayNo = ") +
               sg_QuotedStr(key.right(2));
    }
    return hs_ReadSource(sql, kTexts);
}

bool hs_Upsert_STKDailyStats() {
    static const TUpsertShape s = shape();
    TStatementBuilder builder(s);
    // Statistics go out 100 statements per batch.
    return hs_SendRows(builder, kTexts, 100);
}

bool hs_Process_STKDailyStats() {
    return hs_RunUpload(hs_Read_STKDailyStats, hs_Upsert_STKDailyStats, QStringLiteral("STKDailyStats"));
}
