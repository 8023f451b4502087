/*
 * Uploads daily stock costs to the head-office table STKDailyCosts, one row per company, branch,
 * stock code, link code and period, with six cost figures for each of 31 days. The column values
 * and the insert's column list are both generated from kDayCosts, day by day, so their orders
 * agree. The update assigns those same values, key columns included. hs_Process_STKDailyCosts
 * passes the read and upsert steps to hs_RunUpload, and the upsert step sends 100 statements per
 * batch.
 */
#include "server/upload/stkdailycosts.h"
#include "foundation/services/runlog.h"
#include "server/triggers/trigcontrol.h"
#include "server/upload/uploadpattern.h"

namespace {

const TUploadTexts kTexts = {
    .table = QStringLiteral("STKDailyCosts"),
    .recordsLine = QStringLiteral("STKDailyCosts : Source Data : "),
    .progressLine = QStringLiteral("STKDailyCosts Upload : Records Uploaded : "),
    .completeLine = QStringLiteral("STKDailyCosts Upload : Complete"),
    .stopLine = QStringLiteral("STKDailyCosts Upload - SQL Error. Process Stopped"),
};

// The six cost figures of each day, in their order within the day.
const char *const kDayCosts[] = {"LastCost", "BaseCost", "AvgCost", "BuyCost", "Reblast", "Rebavg"};

// Pads the day to two digits: ("AvgCost", 7) gives AvgCost07.
QString dayColumn(const char *name, int day) {
    return QLatin1String(name) + QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
}

// All 192 columns, key columns included: the update writes every one of them.
std::vector<TUploadValue> columnValues() {
    std::vector<TUploadValue> out = {
        TUploadValue::text(QStringLiteral("CO")),       TUploadValue::text(QStringLiteral("Branch")),
        TUploadValue::text(QStringLiteral("StockCode")), TUploadValue::text(QStringLiteral("LinkCode")),
        TUploadValue::integer(QStringLiteral("Period")), TUploadValue::text(QStringLiteral("Description2")),
    };
    // Day is the outer loop, so each day's six costs stay together: LastCost01 to Rebavg01, then
    // LastCost02 onward; 6 keys plus 31 times 6 gives 192.
    for (int day = 1; day <= 31; ++day)
        for (const char *cost : kDayCosts)
            out.push_back(TUploadValue::floating(dayColumn(cost, day)));
    return out;
}

// The insert's column list: a line break of the list (comma and two blanks)
// after each LastCost column, three blanks after the last column.
QString insertColumns() {
    QString list = QStringLiteral("[CO], [Branch], [StockCode], [LinkCode], [Period], [Description2], ");
    for (int day = 1; day <= 31; ++day) {
        for (const char *cost : kDayCosts) {
            list += QLatin1Char('[') + dayColumn(cost, day) + QLatin1Char(']');
            // The pointer comparison holds because cost walks the elements of kDayCosts itself;
            // Rebavg31 alone ends in three blanks, each LastCost in a comma and two blanks.
            if (day == 31 && cost == kDayCosts[5])
                list += QStringLiteral("   ");
            else if (cost == kDayCosts[0])
                list += QStringLiteral(",  ");
            else
                list += QStringLiteral(", ");
        }
    }
    return list;
}

std::vector<TUploadAssign> keyTests() {
    return {
        {QStringLiteral(" WHERE CO = "), TUploadValue::trigCO()},
        {QStringLiteral(" AND Branch = "), TUploadValue::trigBranch()},
        {QStringLiteral(" AND StockCode = "), TUploadValue::text(QStringLiteral("StockCode"))},
        {QStringLiteral(" AND LinkCode = "), TUploadValue::text(QStringLiteral("LinkCode"))},
        {QStringLiteral(" AND Period = "), TUploadValue::integer(QStringLiteral("Period"))},
    };
}

TUpsertShape shape() {
    TUpsertShape s;
    s.existsQuery = QStringLiteral("SELECT RECID FROM STKDailyCosts");
    s.existsKeys = keyTests();
    s.table = QStringLiteral("STKDailyCosts");
    s.insertValues = columnValues();
    // Assignments are made from the insert values, so every column, keys included, is set by the
    // update.
    for (const TUploadValue &v : s.insertValues)
        s.assignments.push_back({QLatin1Char('[') + v.field + QStringLiteral("] = "), v});
    s.updateKeys = keyTests();
    s.insertColumns = insertColumns();
    return s;
}

} // namespace

bool hs_Read_STKDailyCosts() {
    // Logs the trigger type in brackets before reading, e.g. "[GSMSDC] - Reading Source Data".
    AddLogLine(QLatin1Char('[') + TrigRow.TxTp + QStringLiteral("] - Reading Source Data"));
    // An eight-character key is a period with a day; the day takes no part.
    const QString sql =
        hs_SourceStatement(QStringLiteral("SELECT * FROM STKDailyCosts")) + hs_PeriodKeyTerm(TrigRow.StockCode);
    return hs_ReadSource(sql, kTexts);
}

bool hs_Upsert_STKDailyCosts() {
    static const TUpsertShape s = shape();
    TStatementBuilder builder(s);
    // Costs go out 100 statements per batch.
    return hs_SendRows(builder, kTexts, 100);
}

bool hs_Process_STKDailyCosts() {
    return hs_RunUpload(hs_Read_STKDailyCosts, hs_Upsert_STKDailyCosts, QStringLiteral("STKDailyCosts"));
}
