#pragma once
// The pattern every upload module follows: read the source rows of the
// trigger from the store, turn each row into one statement for the head
// office, and send the statements in batches, each batch one head-office
// transaction. A module describes its source query, its statement and its
// log texts; the pattern does the rest.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDBQuery;

// One value of a statement, taken from the current source row or from the
// session; written as a quoted text, numbers included.
class TUploadValue {
public:
    enum Kind { Text, Integer, Float, Computed };
    static TUploadValue text(const QString &field) { return {Text, field, {}}; }
    static TUploadValue integer(const QString &field) { return {Integer, field, {}}; }
    static TUploadValue floating(const QString &field) { return {Float, field, {}}; }
    static TUploadValue computed(std::function<QString()> fn) { return {Computed, QString(), std::move(fn)}; }
    static TUploadValue trigCO();
    static TUploadValue trigBranch();

    Kind kind;
    QString field;
    std::function<QString()> fn;
};

// One "[column] = value" or "column = value" piece.
struct TUploadAssign {
    QString column;     // the text before the value, e.g. "[SaleQty] = " or " AND StockCode = "
    TUploadValue value;
};

// The update-or-insert statement of one source row:
//   "IF EXISTS ( " + existsQuery + existsKeys + " ) " +
//   "UPDATE " + table + " SET " + assignments (joined by ",") + updateKeys +
//   " ELSE " + "INSERT INTO " + table + " ( " + insertColumns + " ) VALUES ( " +
//   values (each followed by ",", the last by ")")
// Key conditions are written as their pieces give them (" WHERE CO = ", " AND ...").
struct TUpsertShape {
    QString existsQuery;
    std::vector<TUploadAssign> existsKeys;
    QString table;
    std::vector<TUploadAssign> assignments;
    std::vector<TUploadAssign> updateKeys;
    QString insertColumns;
    std::vector<TUploadValue> insertValues;
};

// A plain update: "UPDATE " + table + " SET " + assignments + keys.
struct TUpdateShape {
    QString table;
    std::vector<TUploadAssign> assignments;
    std::vector<TUploadAssign> keys;
};

// The log and result texts of one upload step.
struct TUploadTexts {
    QString table;            // names the table in the not-found and read-error texts
    QString recordsLine;      // e.g. "STKDailyStats Upload : Records : "
    QString progressLine;     // e.g. "STKDailyStats Upload : Records Uploaded : "
    QString completeLine;     // e.g. "STKDailyStats Upload : Complete"
    QString stopLine;         // e.g. "STKDailyStats Upload - SQL Error. Process Stopped"
    // The not-found text before the key when it is not "Source <table> Data
    // not Found : ", e.g. "Source Data not Found : ".
    QString notFoundText = QString();
    // Full not-found texts where the line and the message differ from each
    // other or carry no key: the line logged after "[<type>] - " and the
    // result message. Each, when given, replaces the text above.
    QString notFoundLine = QString();
    QString notFoundMessage = QString();
};

// The source statement's select list and table followed by the trigger's
// company and branch: selectFrom + " WHERE CO = '..' AND Branch = '..'".
QString hs_SourceStatement(const QString &selectFrom);
// The period condition of a period key: six characters read the period
// (" AND Period = 'yyyymm'"); eight read the period and, when dayColumn is
// given, the day of its last two characters (" AND <dayColumn> = 'dd'");
// any other length gives no condition.
QString hs_PeriodKeyTerm(const QString &key, const QString &dayColumn = QString());

// The text of a value for the current row (unquoted).
QString hs_ValueText(const TDBQuery &row, const TUploadValue &value);

// A row's statement builder, bound to the source query's columns once.
class TStatementBuilder {
public:
    explicit TStatementBuilder(const TUpsertShape &shape);
    explicit TStatementBuilder(const TUpdateShape &shape);
    // Resolves the fields against the open query (raises for a missing column).
    void Bind(const TDBQuery &source);
    // The statement for the current row of the bound query.
    QString Build(const TDBQuery &source) const;

private:
    struct Piece {
        QString literal;   // text before the value
        int valueIndex;    // into values_, or -1 for a literal only
    };
    void AddAssigns(const std::vector<TUploadAssign> &assigns, const QString &separator);
    void AddLiteral(const QString &text);
    void AddValue(const TUploadValue &value, const QString &before);
    std::vector<Piece> pieces_;
    std::vector<TUploadValue> values_;
    std::vector<int> fieldIndex_;
    mutable int lastSize_ = 1024;
};

// Read step: opens the source statement in the store query vQuery1. True when
// rows were found; otherwise logs, sets TrigResultMsg and returns False.
bool hs_ReadSource(const QString &sql, const TUploadTexts &texts);
// Build-and-send step over the open rows of vQuery1, batchSize statements per
// head-office execute. True when every batch was executed.
bool hs_SendRows(TStatementBuilder &builder, const TUploadTexts &texts, int batchSize = 100);
// Run step: read, then send; on success TrigRow.Status := "9". A failed send
// logs "[<type>] - Failed to add <failedTable> data". Both queries are closed.
bool hs_RunUpload(const std::function<bool()> &read, const std::function<bool()> &send,
                  const QString &failedTable);
// Run step over several steps in order (read, send, read, send, ...): each
// runs only when the ones before it succeeded, and only a failure of the last
// step logs the failed-to-add line. Steps already executed stay committed.
bool hs_RunUpload(const std::vector<std::function<bool()>> &steps, const QString &failedTable);
