/*
 * Turns a module's statement description into SQL and runs the read, build and send steps of an
 * upload. A TStatementBuilder flattens an update or update-or-insert shape once into pieces, each
 * holding literal text and optionally a value slot. Bind resolves every field slot to a column
 * index of the open source query, and Build then walks the pieces for each row, quoting every
 * value. hs_ReadSource opens the source rows in the shared store query, and hs_SendRows builds one
 * statement per row into the SQL buffer and executes the buffer at the head office in batches.
 * hs_RunUpload chains these steps, marks the trigger uploaded on success and closes both queries.
 */
#include "server/upload/uploadpattern.h"
#include "foundation/data/datamodules.h"
#include "foundation/services/runlog.h"
#include "foundation/services/sqlbuffer.h"
#include "foundation/services/sqltext.h"
#include "foundation/services/textutil.h"
#include "foundation/state/globals.h"
#include "server/triggers/trigcontrol.h"

// Evaluated when each statement is built, so the value follows whatever trigger row is current at
// that moment.
TUploadValue TUploadValue::trigCO() {
    return computed([] { return TrigRow.CO; });
}

TUploadValue TUploadValue::trigBranch() {
    return computed([] { return TrigRow.Branch; });
}

namespace {
// Formats a field by its kind. Computed has no field and yields an empty text, so callers evaluate
// computed values before they get here.
QString fieldText(const TDbField &f, TUploadValue::Kind kind) {
    switch (kind) {
    case TUploadValue::Text:
        return f.AsString();
    case TUploadValue::Integer:
        return QString::number(f.AsInteger());
    case TUploadValue::Float:
        return sg_FloatToStr(f.AsFloat());
    case TUploadValue::Computed:
        break;
    }
    return {};
}
} // namespace

// Computed values ignore the row. Other values look the field up by name on every call, whereas
// Build uses the index found by Bind.
QString hs_ValueText(const TDBQuery &row, const TUploadValue &value) {
    if (value.kind == TUploadValue::Computed)
        return value.fn();
    return fieldText(row.FieldByName(value.field), value.kind);
}

// ---- statement builder ------------------------------------------------------

TStatementBuilder::TStatementBuilder(const TUpsertShape &s) {
    // Every key, assignment and insert value becomes a value slot. AddLiteral merges the fixed
    // text that follows a slot until the next slot begins.
    AddLiteral(QStringLiteral("IF EXISTS ( ") + s.existsQuery);
    AddAssigns(s.existsKeys, QString());
    AddLiteral(QStringLiteral(" ) UPDATE ") + s.table + QStringLiteral(" SET "));
    AddAssigns(s.assignments, QStringLiteral(","));
    AddAssigns(s.updateKeys, QString());
    AddLiteral(QStringLiteral(" ELSE INSERT INTO ") + s.table + QStringLiteral(" ( ") + s.insertColumns +
               QStringLiteral(" ) VALUES ( "));
    // The first insert value gets no separator, each later one is preceded by ",", and the closing
    // ")" follows the last.
    for (size_t i = 0; i < s.insertValues.size(); ++i)
        AddValue(s.insertValues[i], i == 0 ? QString() : QStringLiteral(","));
    AddLiteral(QStringLiteral(")"));
}

TStatementBuilder::TStatementBuilder(const TUpdateShape &s) {
    // This statement has no EXISTS branch, so it updates matching rows only and inserts nothing
    // when none match.
    AddLiteral(QStringLiteral("UPDATE ") + s.table + QStringLiteral(" SET "));
    AddAssigns(s.assignments, QStringLiteral(","));
    AddAssigns(s.keys, QString());
}

// Appends to the last piece while that piece holds no value; otherwise it starts a new
// literal-only piece. A value's own piece carries only the text before it, so a literal that
// follows a value always opens a new piece.
void TStatementBuilder::AddLiteral(const QString &text) {
    if (!pieces_.empty() && pieces_.back().valueIndex < 0)
        pieces_.back().literal += text;
    else
        pieces_.push_back({text, -1});
}

// The slot index is the position in values_, assigned in call order, so each value piece points at
// its own value.
void TStatementBuilder::AddValue(const TUploadValue &value, const QString &before) {
    values_.push_back(value);
    pieces_.push_back({before, static_cast<int>(values_.size()) - 1});
}

// In the SET list, "," goes before every column text except the first. Key lists pass an empty
// separator because each key text carries its own " WHERE" or " AND".
void TStatementBuilder::AddAssigns(const std::vector<TUploadAssign> &assigns, const QString &separator) {
    for (size_t i = 0; i < assigns.size(); ++i)
        AddValue(assigns[i].value, (i == 0 ? QString() : separator) + assigns[i].column);
}

// Compares field names with the query's column names case-insensitively, and the first match wins;
// computed slots keep -1. Must run after the query is open and before any Build.
void TStatementBuilder::Bind(const TDBQuery &source) {
    fieldIndex_.assign(values_.size(), -1);
    const QStringList names = source.FieldNames();
    for (size_t i = 0; i < values_.size(); ++i) {
        if (values_[i].kind == TUploadValue::Computed)
            continue;
        for (int c = 0; c < names.size(); ++c) {
            if (names[c].compare(values_[i].field, Qt::CaseInsensitive) == 0) {
                fieldIndex_[i] = c;
                break;
            }
        }
        // A missing field raises EDatabaseError naming the field, before any statement is built.
        if (fieldIndex_[i] < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(values_[i].field));
    }
}

QString TStatementBuilder::Build(const TDBQuery &source) const {
    QString out;
    // Reserves the previous statement's length plus a margin, since statements for successive rows
    // tend to be about the same size. The first call reserves 1024 + 64 = 1088.
    out.reserve(lastSize_ + 64);
    for (const Piece &p : pieces_) {
        out += p.literal;
        if (p.valueIndex < 0)
            continue;
        const TUploadValue &v = values_[static_cast<size_t>(p.valueIndex)];
        // Field values are read by the index found in Bind and wrapped in an unnamed TDbField so
        // the kind formatting can be reused.
        const QString text =
            v.kind == TUploadValue::Computed
                ? v.fn()
                : fieldText(TDbField(QString(), source.ValueAt(fieldIndex_[static_cast<size_t>(p.valueIndex)])), v.kind);
        // Quoted in place: single quotes, each inner quote doubled.
        out += QLatin1Char('\'');
        // Each inner quote is doubled, so the text it's becomes 'it''s'. Numbers are quoted as
        // text as well.
        if (text.contains(QLatin1Char('\'')))
            out += QString(text).replace(QLatin1Char('\''), QLatin1String("''"));
        else
            out += text;
        out += QLatin1Char('\'');
    }
    lastSize_ = static_cast<int>(out.size());
    return out;
}

// ---- source statement -------------------------------------------------------

QString hs_SourceStatement(const QString &selectFrom) {
    // Company and branch come from the trigger row. The caller's text must stop before any WHERE
    // clause, since this adds one.
    return selectFrom + QStringLiteral(" WHERE CO = ") + sg_QuotedStr(TrigRow.CO) + QStringLiteral(" AND Branch = ") +
           sg_QuotedStr(TrigRow.Branch);
}

// For a six-character key ABCDEF, the term is " AND Period = 'ABCDEF'". For the key ABCDEFGH with
// a day column, the term adds " AND <dayColumn> = 'GH'" after Period 'ABCDEF'; without a day
// column, only the period term is returned.
QString hs_PeriodKeyTerm(const QString &key, const QString &dayColumn) {
    if (key.size() == 6)
        return QStringLiteral(" AND Period = ") + sg_QuotedStr(key);
    if (key.size() != 8)
        return QString();
    QString term = QStringLiteral(" AND Period = ") + sg_QuotedStr(key.left(6));
    if (!dayColumn.isEmpty())
        term += QStringLiteral(" AND ") + dayColumn + QStringLiteral(" = ") + sg_QuotedStr(key.right(2));
    return term;
}

// ---- the three steps ----------------------------------------------------------

bool hs_ReadSource(const QString &sql, const TUploadTexts &t) {
    // After a successful read the rows stay open in vQuery1, because hs_SendRows works on this
    // same query.
    TDBQuery &q = gData->vQuery1;
    try {
        q.Close();
        // The options are set while the query is closed, before the SQL text is loaded and the
        // query opened.
        q.SetOption(QStringLiteral("CursorType"), QStringLiteral("ctDefaultResultSet"));
        q.SetOption(QStringLiteral("FetchAll"), QStringLiteral("True"));
        q.SQL.clear();
        q.SQL << sql;
        q.Open();
    } catch (const std::exception &e) {
        // An EOrvError supplies its own message, and any other exception its what() text. The
        // message is logged and becomes the trigger's result text, and the query is closed.
        const QString message = dynamic_cast<const EOrvError *>(&e)
                                    ? static_cast<const EOrvError &>(e).Message()
                                    : QString::fromUtf8(e.what());
        const QString text = QStringLiteral("SQL Error Reading : ") + t.table + QLatin1Char('\r') + message;
        AddLogLine(text);
        TrigResultMsg = text;
        q.Close();
        return false;
    }
    // An empty result counts as a failure. With no overrides and table STKPrice, both the log line
    // and the result read "Source STKPrice Data not Found : " plus the trigger's stock code.
    if (q.Eof()) {
        const QString notFound =
            (t.notFoundText.isEmpty() ? QStringLiteral("Source ") + t.table + QStringLiteral(" Data not Found : ")
                                      : t.notFoundText) +
            TrigRow.StockCode;
        AddLogLine(QLatin1Char('[') + TrigRow.TxTp + QStringLiteral("] - ") +
                   (t.notFoundLine.isEmpty() ? notFound : t.notFoundLine));
        TrigResultMsg = t.notFoundMessage.isEmpty() ? notFound : t.notFoundMessage;
        return false;
    }
    AddLogLine(t.recordsLine + QString::number(q.RecordCount()));
    return true;
}

bool hs_SendRows(TStatementBuilder &builder, const TUploadTexts &t, int batchSize) {
    TDBQuery &q = gData->vQuery1;
    // Starts from an empty SQL buffer, and each row's statement is added to it.
    sg_ClearSQL();
    const int total = q.RecordCount();
    int done = 0;
    int batch = 0;
    auto progress = [&] {
        AddLogLine(t.progressLine + QString::number(done) + QLatin1Char('/') + QString::number(total));
    };
    auto stop = [&] {
        AddLogLine(t.stopLine);
        TrigResultMsg = LastError;
        return false;
    };
    // Rewinds to the first row and then binds once, so the column indexes hold for every row.
    q.First();
    builder.Bind(q);
    while (!q.Eof()) {
        sg_AddSQL(builder.Build(q), QString());
        ++done;
        ++batch;
        // The counter reaches batchSize after that many rows. With 100 statements per batch and
        // 250 rows, the buffer is executed after rows 100 and 200, and the last 50 are sent after
        // the loop.
        if (batch > batchSize - 1) {
            // A failed execute stops the step at once, and the result message is taken from
            // LastError. Batches that were already executed stay sent.
            if (!gData->rem_ExecSQL(1))
                return stop();
            progress();
            batch = 0;
        }
        q.Next();
    }
    // Runs even when no statement was added since the last batch, for example with exactly 200
    // rows or none at all.
    if (!gData->rem_ExecSQL(1))
        return stop();
    progress();
    AddLogLine(t.completeLine);
    return true;
}

bool hs_RunUpload(const std::function<bool()> &read, const std::function<bool()> &send,
                  const QString &failedTable) {
    // The two-step form, wrapped into the list form.
    return hs_RunUpload(std::vector<std::function<bool()>>{read, send}, failedTable);
}

bool hs_RunUpload(const std::vector<std::function<bool()>> &steps, const QString &failedTable) {
    // An empty step list is a failure, and it logs nothing.
    bool ok = !steps.empty();
    for (size_t i = 0; ok && i < steps.size(); ++i) {
        ok = steps[i]();
        // Only a failure of the last step logs the failed-to-add line here; an earlier failed step
        // gets no line from this loop.
        if (!ok && i + 1 == steps.size())
            AddLogLine(QLatin1Char('[') + TrigRow.TxTp + QStringLiteral("] - Failed to add ") + failedTable +
                       QStringLiteral(" data"));
    }
    if (ok)
        TrigRow.Status = TrigUploaded;
    // Both the store query and the head-office query are closed, whatever the outcome.
    gData->vQuery1.Close();
    gData->remQuery1.Close();
    return ok;
}
