/*
 * Uploads the point-of-sale daily summaries of a trigger's company and branch to the head-office
 * table POSDailySummary, narrowed to one trading date when the trigger carries a key.
 * hs_Process_POSDailySummary hands a read step and an upsert step to hs_RunUpload. The read step
 * selects the source rows. The upsert step sends statements built by a TStatementBuilder over one
 * TUpsertShape. The shape holds an existence query with its key tests, the update's assignments
 * and keys, and the insert's columns and values, all fed from one measure list so update and
 * insert stay in step.
 */
#include "server/upload/posdailysummary.h"
#include "foundation/services/dates.h"
#include "foundation/services/sqltext.h"
#include "server/triggers/trigcontrol.h"
#include "server/upload/uploadpattern.h"

namespace {

// Table name and log lines that the shared read and send helpers use for this table.
const TUploadTexts kTexts = {
    .table = QStringLiteral("POSDailySummary"),
    .recordsLine = QStringLiteral("POSDailySummary Upload : Records : "),
    .progressLine = QStringLiteral("POSDailySummary Upload : Records Uploaded : "),
    .completeLine = QStringLiteral("POSDailySummary Upload : Complete"),
    .stopLine = QStringLiteral("POSDailySummary Upload - SQL Error. Process Stopped"),
};

// The summaries go to the head office in batches of 50 statements.
constexpr int kBatchSize = 50;

// Columns 4 to 78, the ones the update sets.
std::vector<TUploadValue> measures() {
    // Trantime is the only text measure and comes first, matching its place straight after the
    // three key columns in the insert list.
    std::vector<TUploadValue> out = {TUploadValue::text(QStringLiteral("Trantime"))};
    // Appends columns of one kind in the order given; the order matters because it must match the
    // insert column list position by position.
    auto add = [&out](std::initializer_list<const char *> columns, TUploadValue::Kind kind) {
        for (const char *c : columns)
            out.push_back({kind, QLatin1String(c), {}});
    };
    // Cash sales, cash returns, account sales and account returns: nine
    // figures each.
    for (const char *prefix : {"Cashsale", "Cashretn", "Accsale", "Accretn"})
        for (const char *ending : {"Excl", "Incl", "VAT", "CostExcl", "CostIncl", "prft", "gp", "Rebates", "netgp"})
            out.push_back(TUploadValue::floating(QLatin1String(prefix) + QLatin1String(ending)));
    // Worked count: 1 Trantime, 36 sale and return figures, then 4, 3, 2, 3 and 26 more give 75
    // columns, which is columns 4 to 78.
    add({"Accpayments", "Salesexempt", "SalesTaxable", "Discount"}, TUploadValue::Float);
    add({"Slipcnt", "Sliplines", "Slipitemcnt"}, TUploadValue::Integer);
    add({"SlipavgValue", "SlipavgProfit"}, TUploadValue::Float);
    add({"Lbcustcnt", "Lbnew", "Lbinvcnt"}, TUploadValue::Integer);
    add({"LbinvValue", "Lbpayments", "Roundingup", "Roundingdown", "Charity", "Stkreceipts", "StkReturns", "Stkadjust",
         "Debpayments", "Debbalgroup1", "Debbalgroup2", "Debbalgroup3", "Crdpayments", "Crdbalgroup1", "Crdbalgroup2",
         "Crdbalgroup3", "Cashonhand", "GlgbankTotal", "Glgcashclearing", "Glgcheqclearing", "Glgcardclearing",
         "Glgvouchclearing", "Glgtender1clearing", "Glgtender2clearing", "Glgtender3clearing", "Glgtender4clearing"},
        TUploadValue::Float);
    return out;
}

// The whole key comes from the source row.
std::vector<TUploadAssign> keyTests() {
    // Each test carries its own joining text, WHERE for the first and AND for the rest, so the
    // three read as one condition on CO, Branch and TranDate.
    return {
        {QStringLiteral(" WHERE CO = "), TUploadValue::text(QStringLiteral("CO"))},
        {QStringLiteral(" AND Branch = "), TUploadValue::text(QStringLiteral("Branch"))},
        {QStringLiteral(" AND TranDate = "), TUploadValue::text(QStringLiteral("TranDate"))},
    };
}

TUpsertShape shape() {
    TUpsertShape s;
    s.existsQuery = QStringLiteral("SELECT RECID FROM POSDailySummary");
    s.existsKeys = keyTests();
    s.table = QStringLiteral("POSDailySummary");
    s.updateKeys = keyTests();
    // The list opens with the three key columns, then the 75 measures in the order measures()
    // returns them; a change to either side must be made in both.
    s.insertColumns = QStringLiteral(
        "[CO], [Branch], [TranDate], [Trantime], [CashsaleExcl], [CashsaleIncl], [CashsaleVAT],  "
        "[CashsaleCostExcl], [CashsaleCostIncl], [Cashsaleprft], [Cashsalegp], [CashsaleRebates],  "
        "[Cashsalenetgp], [CashretnExcl], [CashretnIncl], [CashretnVAT], [CashretnCostExcl],  "
        "[CashretnCostIncl], [Cashretnprft], [Cashretngp], [CashretnRebates], [Cashretnnetgp],  "
        "[AccsaleExcl], [AccsaleIncl], [AccsaleVAT], [AccsaleCostExcl], [AccsaleCostIncl],  "
        "[Accsaleprft], [Accsalegp], [AccsaleRebates], [Accsalenetgp], [AccretnExcl],  "
        "[AccretnIncl], [AccretnVAT], [AccretnCostExcl], [AccretnCostIncl], [Accretnprft],  "
        "[Accretngp], [AccretnRebates], [Accretnnetgp], [Accpayments], [Salesexempt],  "
        "[SalesTaxable], [Discount], [Slipcnt], [Sliplines], [Slipitemcnt], [SlipavgValue],  "
        "[SlipavgProfit], [Lbcustcnt], [Lbnew], [Lbinvcnt], [LbinvValue], [Lbpayments],  "
        "[Roundingup], [Roundingdown], [Charity], [Stkreceipts], [StkReturns], [Stkadjust],  "
        "[Debpayments], [Debbalgroup1], [Debbalgroup2], [Debbalgroup3], [Crdpayments],  "
        "[Crdbalgroup1], [Crdbalgroup2], [Crdbalgroup3], [Cashonhand], [GlgbankTotal],  "
        "[Glgcashclearing], [Glgcheqclearing], [Glgcardclearing], [Glgvouchclearing],  "
        "[Glgtender1clearing], [Glgtender2clearing], [Glgtender3clearing], [Glgtender4clearing]   ");
    // The key fields come first so they line up with [CO], [Branch] and [TranDate]; the measures
    // follow in the loop below.
    s.insertValues = {TUploadValue::text(QStringLiteral("CO")), TUploadValue::text(QStringLiteral("Branch")),
                      TUploadValue::text(QStringLiteral("TranDate"))};
    // One pass feeds both statements, so each measure becomes an update assignment and an insert
    // value in the same order.
    for (const TUploadValue &v : measures()) {
        s.assignments.push_back({QLatin1Char('[') + v.field + QStringLiteral("] = "), v});
        s.insertValues.push_back(v);
    }
    return s;
}

// Blank means empty or made of blanks and control characters only.
bool isBlank(const QString &text) {
    // Any character with a code above the blank (32) makes the text non-blank; an empty string
    // returns true, as does one of only tabs or line breaks.
    for (QChar c : text)
        if (c.unicode() > u' ')
            return false;
    return true;
}

} // namespace

bool hs_Read_POSDailySummary() {
    // The appended AND below assumes the statement from hs_SourceStatement already has a WHERE
    // clause.
    QString sql = hs_SourceStatement(QStringLiteral("SELECT * FROM POSDailySummary"));
    // The key is the trading date as yyyymmdd, converted as it stands.
    if (!isBlank(TrigRow.StockCode))
        sql += QStringLiteral(" AND TranDate = ") + sg_QuotedStr(sg_YMDToDate(TrigRow.StockCode));
    // Rows are read in ascending TranDate order.
    sql += QStringLiteral(" ORDER BY TranDate ");
    return hs_ReadSource(sql, kTexts);
}

bool hs_Upsert_POSDailySummary() {
    // The shape is built on the first call only and kept for later runs; it holds no row data of
    // its own.
    static const TUpsertShape s = shape();
    TStatementBuilder builder(s);
    // Statements go out in batches of kBatchSize, fifty each.
    return hs_SendRows(builder, kTexts, kBatchSize);
}

bool hs_Process_POSDailySummary() {
    return hs_RunUpload(hs_Read_POSDailySummary, hs_Upsert_POSDailySummary, QStringLiteral("POSDailySummary"));
}
