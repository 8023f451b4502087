/*
 * Uploads stock balance history to the head-office table STKBalHist, keyed by company, branch,
 * stock code, AP and warehouse, and narrowed to one AP when the trigger carries a key.
 * hs_Process_STKBalHist hands a read step and an upsert step to hs_RunUpload. The upsert step
 * builds statements from one TUpsertShape through a TStatementBuilder, 100 per batch. measures()
 * is called twice, with the update label and with the insert label. The update keeps whole
 * assignments, while the insert keeps only their values, so both statements carry the columns in
 * one order.
 */
#include "server/upload/stkbalhist.h"
#include "foundation/services/dates.h"
#include "foundation/services/sqltext.h"
#include "foundation/state/globals.h"
#include "server/triggers/trigcontrol.h"
#include "server/upload/uploadpattern.h"

namespace {

const TUploadTexts kTexts = {
    .table = QStringLiteral("STKBalHist"),
    .recordsLine = QStringLiteral("STKBalHist Upload : Records : "),
    .progressLine = QStringLiteral("STKBalHist Upload : Records Uploaded : "),
    .completeLine = QStringLiteral("STKBalHist Upload : Complete"),
    .stopLine = QStringLiteral("STKBalHist Upload - SQL Error. Process Stopped"),
    .notFoundText = QStringLiteral("Source Data not Found : "),
};

// Wraps a constant label as a computed value; the text is copied into the closure, so the
// temporary passed in may go away.
TUploadValue fixed(const QString &text) {
    return TUploadValue::computed([text] { return text; });
}

// Columns 7 to 62, as the update assigns them and the insert writes them;
// only the machine label differs between the two.
std::vector<TUploadAssign> measures(const QString &macLabel) {
    std::vector<TUploadAssign> out;
    // Builds the "[Column] = " prefix the update needs; the insert pass later discards it.
    auto add = [&out](const QString &column, TUploadValue value) {
        out.push_back({QLatin1Char('[') + column + QStringLiteral("] = "), std::move(value)});
    };
    // Reads the value from the source column of the same name.
    auto addField = [&add](const char *column, TUploadValue::Kind kind) {
        add(QLatin1String(column), TUploadValue{kind, QLatin1String(column), {}});
    };
    // Here Damaged sits among the quantities after Consignment, as it does in the insert list
    // below.
    for (const char *c : {"Onhand", "SalesOrder", "PurOrder", "Laybye", "Dispatch", "Consignment", "Damaged", "Unpacked",
                          "Intransit"})
        addField(c, TUploadValue::Float);
    addField("Lastsupplier", TUploadValue::Text);
    addField("LastQuantity", TUploadValue::Float);
    addField("LastCostExcl", TUploadValue::Float);
    addField("Lastinvoiceno", TUploadValue::Text);
    addField("LastGRVNo", TUploadValue::Integer);
    for (const char *c : {"Binloc1", "Binloc2", "Binloc3", "Binloc4", "Binloc5"})
        addField(c, TUploadValue::Text);
    // Who changed the row: the server's date, the local time, the session's
    // user, and whether this upload inserted or updated it.
    add(QStringLiteral("DTODate"), TUploadValue::computed([] { return sg_GetDate(0); }));
    // Each lambda reads its value when called, not when the shape is built, so the static shape in
    // hs_Upsert_STKBalHist still gives the current time and user.
    add(QStringLiteral("DTOTime"), TUploadValue::computed([] { return sg_GetTime(); }));
    add(QStringLiteral("DTOUser"), TUploadValue::computed([] { return UserCode; }));
    add(QStringLiteral("DTOMacID"), fixed(macLabel));
    // Onhand01 to Onhand31, with the day padded to two digits.
    for (int day = 1; day <= 31; ++day) {
        const QString column = QStringLiteral("Onhand%1").arg(day, 2, 10, QLatin1Char('0'));
        add(column, TUploadValue::floating(column));
    }
    addField("Cases", TUploadValue::Integer);
    addField("Weight", TUploadValue::Float);
    return out;
}

// The existence check and the update share these five tests, so both find a row by the same key.
std::vector<TUploadAssign> keyTests() {
    return {
        {QStringLiteral(" WHERE CO = "), TUploadValue::trigCO()},
        {QStringLiteral(" AND Branch = "), TUploadValue::trigBranch()},
        {QStringLiteral(" AND StockCode = "), TUploadValue::text(QStringLiteral("StockCode"))},
        {QStringLiteral(" AND AP = "), TUploadValue::text(QStringLiteral("AP"))},
        {QStringLiteral(" AND WH = "), TUploadValue::text(QStringLiteral("WH"))},
    };
}

TUpsertShape shape() {
    TUpsertShape s;
    s.existsQuery = QStringLiteral("SELECT RecID FROM STKBalHist");
    s.existsKeys = keyTests();
    s.table = QStringLiteral("STKBalHist");
    // The first pass keeps whole assignments for the update.
    s.assignments = measures(QStringLiteral("QXServer Update"));
    s.updateKeys = keyTests();
    // Six key columns, then the 56 measures in measures() order; the two must change together.
    s.insertColumns =
        QStringLiteral("[CO], [Branch], [StockCode], [LinkCode], [AP], [Wh], [Onhand], [SalesOrder],  "
                       "[PurOrder], [Laybye], [Dispatch], [Consignment], [Damaged], [Unpacked], [Intransit],  "
                       "[Lastsupplier], [LastQuantity], [LastCostExcl], [Lastinvoiceno], [LastGRVNo],  "
                       "[Binloc1], [Binloc2], [Binloc3], [Binloc4], [Binloc5], [DTODate], [DTOTime],  "
                       "[DTOUser], [DTOMacID], [Onhand01], [Onhand02], [Onhand03], [Onhand04], [Onhand05],  "
                       "[Onhand06], [Onhand07], [Onhand08], [Onhand09], [Onhand10], [Onhand11], [Onhand12],  "
                       "[Onhand13], [Onhand14], [Onhand15], [Onhand16], [Onhand17], [Onhand18], [Onhand19],  "
                       "[Onhand20], [Onhand21], [Onhand22], [Onhand23], [Onhand24], [Onhand25], [Onhand26],  "
                       "[Onhand27], [Onhand28], [Onhand29], [Onhand30], [Onhand31], [Cases], [Weight]   ");
    s.insertValues = {TUploadValue::text(QStringLiteral("CO")),        TUploadValue::text(QStringLiteral("Branch")),
                      TUploadValue::text(QStringLiteral("StockCode")), TUploadValue::text(QStringLiteral("LinkCode")),
                      TUploadValue::integer(QStringLiteral("AP")),     TUploadValue::text(QStringLiteral("Wh"))};
    // The second pass keeps only the values; the prefixes are dropped because the insert names its
    // columns in the list above.
    for (TUploadAssign &a : measures(QStringLiteral("QXServer Insert")))
        s.insertValues.push_back(std::move(a.value));
    return s;
}

} // namespace

bool hs_Read_STKBalHist() {
    QString sql = hs_SourceStatement(QStringLiteral("SELECT * FROM STKBalHist"));
    // Only an empty key skips the filter; a key made of blanks is still quoted and compared with
    // AP.
    if (!TrigRow.StockCode.isEmpty())
        sql += QStringLiteral(" AND AP = ") + sg_QuotedStr(TrigRow.StockCode);
    return hs_ReadSource(sql, kTexts);
}

bool hs_Upsert_STKBalHist() {
    static const TUpsertShape s = shape();
    TStatementBuilder builder(s);
    // History rows go out 100 statements per batch.
    return hs_SendRows(builder, kTexts, 100);
}

bool hs_Process_STKBalHist() {
    return hs_RunUpload(hs_Read_STKBalHist, hs_Upsert_STKBalHist, QStringLiteral("STKBalHist"));
}
