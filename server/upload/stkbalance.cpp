/*
 * Uploads the stock balance rows of a trigger's company and branch to the head-office table
 * STKBalance, matched on stock code and warehouse. hs_Process_STKBalance passes a read step and an
 * upsert step to hs_RunUpload. The upsert step sends statements from a TStatementBuilder in
 * batches of 100. balanceColumns supplies the 56 non-key columns twice, once as update assignments
 * and once as insert values, so both share one order. Its four who-changed columns are computed
 * when called rather than read from the row, and the machine label tells an update from an insert.
 */
#include "server/upload/stkbalance.h"
#include "foundation/services/dates.h"
#include "foundation/state/globals.h"
#include "server/triggers/trigcontrol.h"
#include "server/upload/uploadpattern.h"

namespace {

// Besides the usual log lines, this table supplies a not-found line and message.
const TUploadTexts kTexts = {
    .table = QStringLiteral("STKBalance"),
    .recordsLine = QStringLiteral("STKBalance Upload : Records : "),
    .progressLine = QStringLiteral("STKBalance Upload : Records Uploaded : "),
    .completeLine = QStringLiteral("STKBalance Upload : Complete"),
    .stopLine = QStringLiteral("STKBalance Upload - SQL Error. Process Stopped"),
    .notFoundLine = QStringLiteral("Source Data not Found"),
    .notFoundMessage = QStringLiteral("Source Balance Data not Found"),
};

// A column name with the kind its value is read as.
struct Column {
    QString name;
    TUploadValue::Kind kind;
};

// Columns 7 to 62 of the head-office row but the four who-changed columns,
// which stand between Binloc5 and Onhand01: first the part before them...
std::vector<Column> columnsBefore() {
    std::vector<Column> c;
    // The eight quantity columns, all read as floating values; Damaged is not among them here but
    // comes after Onhand31.
    for (const char *name : {"Onhand", "SalesOrder", "PurOrder", "Laybye", "Dispatch", "Consignment", "Unpacked",
                             "Intransit"})
        c.push_back({QLatin1String(name), TUploadValue::Float});
    c.push_back({QStringLiteral("Lastsupplier"), TUploadValue::Text});
    c.push_back({QStringLiteral("LastQuantity"), TUploadValue::Float});
    c.push_back({QStringLiteral("LastCostExcl"), TUploadValue::Float});
    c.push_back({QStringLiteral("Lastinvoiceno"), TUploadValue::Text});
    // LastGRVNo is read as an integer, unlike the other last-receipt columns.
    c.push_back({QStringLiteral("LastGRVNo"), TUploadValue::Integer});
    for (int i = 1; i <= 5; ++i)
        c.push_back({QStringLiteral("Binloc%1").arg(i), TUploadValue::Text});
    return c;
}

// ...then the part after them.
std::vector<Column> columnsAfter() {
    std::vector<Column> c;
    // The day is padded to two digits with zeros: day 1 gives Onhand01 and day 31 gives Onhand31,
    // matching the insert list.
    for (int day = 1; day <= 31; ++day)
        c.push_back({QStringLiteral("Onhand%1").arg(day, 2, 10, QLatin1Char('0')), TUploadValue::Float});
    c.push_back({QStringLiteral("Damaged"), TUploadValue::Float});
    c.push_back({QStringLiteral("Cases"), TUploadValue::Integer});
    c.push_back({QStringLiteral("Weight"), TUploadValue::Float});
    return c;
}

// Wraps a constant as a computed value so it can stand beside the other who-changed values; the
// text is copied into the closure.
TUploadValue fixed(const QString &text) {
    return TUploadValue::computed([text] { return text; });
}

// Columns 7 to 62 with their values; DTOMacID tells an update from an insert.
// The date and time are taken afresh for each part of a statement.
template <typename Add> void balanceColumns(Add add, const QString &macID) {
    // The add callback decides where each name and value lands; shape() passes one callback that
    // makes assignments and one that makes insert values.
    for (const Column &c : columnsBefore())
        add(c.name, TUploadValue{c.kind, c.name, {}});
    // These lambdas capture nothing and read the date, time and UserCode only when called, so a
    // shape built once still yields current values.
    add(QStringLiteral("DTODate"), TUploadValue::computed([] { return sg_GetDate(0); }));
    add(QStringLiteral("DTOTime"), TUploadValue::computed([] { return sg_GetTime(); }));
    add(QStringLiteral("DTOUser"), TUploadValue::computed([] { return UserCode; }));
    add(QStringLiteral("DTOMacID"), fixed(macID));
    for (const Column &c : columnsAfter())
        add(c.name, TUploadValue{c.kind, c.name, {}});
}

std::vector<TUploadAssign> keyTests() {
    return {
        {QStringLiteral(" WHERE CO = "), TUploadValue::trigCO()},
        {QStringLiteral(" AND Branch = "), TUploadValue::trigBranch()},
        {QStringLiteral(" AND StockCode = "), TUploadValue::text(QStringLiteral("StockCode"))},
        {QStringLiteral(" AND WH = "), TUploadValue::text(QStringLiteral("WH"))},
    };
}

TUpsertShape shape() {
    TUpsertShape s;
    // The WITH (NOLOCK) hint lets the existence check read without waiting on locks held by other
    // writers.
    s.existsQuery = QStringLiteral("SELECT RecID FROM STKBalance WITH (NOLOCK)");
    s.existsKeys = keyTests();
    s.table = QStringLiteral("STKBalance");
    // First pass: each column becomes a "[Name] = " assignment of the update, with the update
    // label.
    balanceColumns(
        [&s](const QString &name, TUploadValue v) {
            s.assignments.push_back({QLatin1Char('[') + name + QStringLiteral("] = "), std::move(v)});
        },
        QStringLiteral("QXServer Update"));
    s.updateKeys = keyTests();
    // Six key columns, then the 56 columns of balanceColumns in the same order; this list and that
    // function must change together.
    s.insertColumns =
        QStringLiteral("[CO], [Branch], [StockCode], [LinkCode], [AP], [Wh], [Onhand], [SalesOrder],  "
                       "[PurOrder], [Laybye], [Dispatch], [Consignment], [Unpacked], [Intransit], [Lastsupplier],  "
                       "[LastQuantity], [LastCostExcl], [Lastinvoiceno], [LastGRVNo], [Binloc1], [Binloc2],  "
                       "[Binloc3], [Binloc4], [Binloc5], [DTODate], [DTOTime], [DTOUser], [DTOMacID],  "
                       "[Onhand01], [Onhand02], [Onhand03], [Onhand04], [Onhand05], [Onhand06], [Onhand07],  "
                       "[Onhand08], [Onhand09], [Onhand10], [Onhand11], [Onhand12], [Onhand13], [Onhand14],  "
                       "[Onhand15], [Onhand16], [Onhand17], [Onhand18], [Onhand19], [Onhand20], [Onhand21],  "
                       "[Onhand22], [Onhand23], [Onhand24], [Onhand25], [Onhand26], [Onhand27], [Onhand28],  "
                       "[Onhand29], [Onhand30], [Onhand31], [Damaged], [Cases], [Weight]   ");
    // Key values head the insert in the order [CO] to [Wh]; AP alone is read as an integer.
    s.insertValues = {TUploadValue::text(QStringLiteral("CO")),        TUploadValue::text(QStringLiteral("Branch")),
                      TUploadValue::text(QStringLiteral("StockCode")), TUploadValue::text(QStringLiteral("LinkCode")),
                      TUploadValue::integer(QStringLiteral("AP")),     TUploadValue::text(QStringLiteral("WH"))};
    // Second pass: the same 56 values follow the keys with the insert label; the name is ignored,
    // since the column list above already names them.
    balanceColumns([&s](const QString &, TUploadValue v) { s.insertValues.push_back(std::move(v)); },
                   QStringLiteral("QXServer Insert"));
    return s;
}

} // namespace

bool hs_Read_STKBalance() {
    // No key filter is added, so every row the source statement selects is sent.
    return hs_ReadSource(hs_SourceStatement(QStringLiteral("SELECT * FROM STKBalance WITH (NOLOCK) ")), kTexts);
}

bool hs_Upsert_STKBalance() {
    static const TUpsertShape s = shape();
    TStatementBuilder builder(s);
    // Balances go out 100 statements per batch.
    return hs_SendRows(builder, kTexts, 100);
}

bool hs_Process_STKBalance() {
    return hs_RunUpload(hs_Read_STKBalance, hs_Upsert_STKBalance, QStringLiteral("STKBalance"));
}
