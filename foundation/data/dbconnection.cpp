/*
 * Resolves a connection string into a target — an embedded SQLite file reached directly or through
 * ODBC, or a SQL Server reached through ODBC — opens it with Qt SQL, and runs text batches and
 * queries on it. ExecuteBatch and Fetch connect on demand, wrap their work in WithReconnect, and
 * pass it to RunOne. RunOne sends T-SQL targets straight to RawExec; for embedded targets it first
 * rewrites the text with TSqlAdaptBatch and decides conditional pieces with an EXISTS probe.
 * RawExec uses the engine's own sqlite3 handle for embedded statements without bound parameters,
 * uses QSqlQuery otherwise, and fills a TResultSet. TDBQuery holds text, parameters and one
 * fetched result with a row cursor, and TDbField converts single values. The last two functions
 * create embedded database files and run schema scripts on them through the SQLite library
 * directly.
 */
#include "foundation/data/dbconnection.h"
#include "foundation/data/tsqladapter.h"
#include "foundation/services/textutil.h"
#include "foundation/state/globals.h"
#include "foundation/state/serviceconfig.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <sqlite3.h>

namespace {

const QString kEmbeddedPrefix = QStringLiteral("sqlite:");
const QString kEmbeddedOdbcPrefix = QStringLiteral("sqliteodbc:");
// Seconds used when the string gives no time-out, an unreadable one, or one that is zero or below.
constexpr int kDefaultLoginTimeout = 15;

// Connection numbers of the embedded engine, as @@SPID reads them.
int nextEmbeddedSpid = 51;

// The pairs of a connection string: "Key=Value;" pieces, where a value may
// stand in double quotes (inner quotes doubled) so that ";" can be part of it.
QHash<QString, QString> connectionPairs(const QString &cs) {
    // Keys are trimmed and lower-cased; values are not trimmed, and a later duplicate key replaces
    // an earlier one. For example, Password="x;""y"";z" yields x;"y";z. Parsing stops once no "="
    // remains.
    QHash<QString, QString> pairs;
    qsizetype i = 0;
    const qsizetype n = cs.size();
    while (i < n) {
        qsizetype eq = cs.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = cs.mid(i, eq - i).trimmed().toLower();
        QString value;
        qsizetype j = eq + 1;
        if (j < n && cs[j] == QLatin1Char('"')) {
            ++j;
            while (j < n) {
                if (cs[j] == QLatin1Char('"')) {
                    if (j + 1 < n && cs[j + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += cs[j++];
            }
            // Anything after the closing quote, up to the next ";", is dropped.
            while (j < n && cs[j] != QLatin1Char(';'))
                ++j;
        } else {
            qsizetype end = cs.indexOf(QLatin1Char(';'), j);
            if (end < 0)
                end = n;
            value = cs.mid(j, end - j);
            j = end;
        }
        pairs.insert(key, value);
        // Moves past the ";", or past the end of the string.
        i = j + 1;
    }
    return pairs;
}

// An ODBC attribute value in braces, so that ";" and "}" inside it are data.
QString odbcValue(const QString &v) {
    // For example, a}b becomes {a}}b}.
    QString s = v;
    s.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + s + QLatin1Char('}');
}

// The database's own text is preferred; the driver's text is used only when the database text is
// empty.
QString errorText(const QSqlError &err) {
    QString db = err.databaseText().trimmed();
    QString drv = err.driverText().trimmed();
    if (db.isEmpty())
        return drv;
    return db;
}

// An empty spec means the program folder, and a relative spec is joined to EXEPath. The result is
// normalised by cleanPath.
QString embeddedFolder(const QString &spec) {
    QString folder = spec.trimmed();
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    if (QDir::isRelativePath(folder))
        folder = EXEPath + folder;
    return QDir::cleanPath(folder);
}

} // namespace

QString DbOdbcDriverName() {
    return sg_ServiceODBCDriver();
}

// For example, Server=sqlite:data;Database=Store opens the file data/Store.db under EXEPath
// directly through SQLite, with the text adapted. Server and Database are required for every
// target.
TDbTarget DbResolveTarget(const QString &cs) {
    TDbTarget t;
    const QHash<QString, QString> pairs = connectionPairs(cs);
    const QString host = pairs.value(QStringLiteral("server"));
    const QString db = pairs.value(QStringLiteral("database"));
    const QString user = pairs.value(QStringLiteral("user id"));
    const QString pswd = pairs.value(QStringLiteral("password"));
    const QString timeout = pairs.value(QStringLiteral("connect timeout"));
    t.database = db;
    bool ok = false;
    int secs = timeout.trimmed().toInt(&ok);
    // A time-out of 0 would wait for ever on a host that does not answer and
    // freeze the program's only thread; it stands for the default instead.
    t.loginTimeoutSecs = (ok && secs > 0) ? secs : kDefaultLoginTimeout;

    const QString h = host.trimmed();
    const bool embedded = h.startsWith(kEmbeddedPrefix, Qt::CaseInsensitive);
    // "sqliteodbc:" does not match the "sqlite:" prefix, because its seventh character is "o", so
    // the two checks never both hold.
    const bool embeddedOdbc = h.startsWith(kEmbeddedOdbcPrefix, Qt::CaseInsensitive);
    if (embedded || embeddedOdbc) {
        const QString spec = h.mid(embedded ? kEmbeddedPrefix.size() : kEmbeddedOdbcPrefix.size());
        if (db.trimmed().isEmpty())
            throw EDatabaseError(QStringLiteral("No database name given for the embedded engine"));
        t.dialect = TDbDialect::Adapted;
        t.file = embeddedFolder(spec) + QLatin1Char('/') + db.trimmed() + QStringLiteral(".db");
        if (embedded) {
            t.transport = TDbTransport::Sqlite;
        } else {
            t.transport = TDbTransport::Odbc;
            // NoCreat stops the ODBC driver from creating a missing file. Timeout waits up to 5000
            // ms on a locked file.
            t.odbcConnectString = QStringLiteral("DRIVER={SQLite3};Database=") + t.file +
                                  QStringLiteral(";NoCreat=1;Timeout=5000");
        }
        return t;
    }

    if (h.isEmpty())
        throw EDatabaseError(QStringLiteral("No database server given"));
    t.transport = TDbTransport::Odbc;
    t.dialect = TDbDialect::TSql;
    const QString driver = DbOdbcDriverName();
    QString server = h;
    QString port;
    // For example, "host,1435" becomes SERVER={host};PORT=1435. A comma in first place does not
    // split, and other drivers keep "host,port" whole in SERVER.
    if (driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive)) {
        // FreeTDS takes the port apart from the host ("host,port" in SQL Server's form).
        qsizetype comma = server.indexOf(QLatin1Char(','));
        if (comma > 0) {
            port = server.mid(comma + 1).trimmed();
            server = server.left(comma).trimmed();
        }
    }
    QString odbc = QStringLiteral("DRIVER=") + odbcValue(driver) + QStringLiteral(";SERVER=") + odbcValue(server);
    if (!port.isEmpty())
        odbc += QStringLiteral(";PORT=") + port;
    else if (driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive))
        odbc += QStringLiteral(";PORT=1433");
    odbc += QStringLiteral(";DATABASE=") + odbcValue(db) + QStringLiteral(";UID=") + odbcValue(user) +
            QStringLiteral(";PWD=") + odbcValue(pswd);
    if (driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive))
        odbc += QStringLiteral(";ClientCharset=UTF-8;TDS_Version=7.4");
    t.odbcConnectString = odbc;
    return t;
}

// ---------------------------------------------------------------------------

TDBConnection::TDBConnection(const QString &name, QObject *owner)
    : QObject(owner), name_(name),
      qtName_(name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    // The Qt registry name adds a UUID to the given name, so connections sharing a name never
    // share a QSqlDatabase entry.
    setObjectName(name);
}

TDBConnection::~TDBConnection() {
    Disconnect();
    // The handle is released before removeDatabase, because Qt expects no QSqlDatabase copies to
    // be in use when a connection is removed.
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(qtName_))
        QSqlDatabase::removeDatabase(qtName_);
}


// Always drops the old link and resolves ConnectString again. Any throw below leaves connected_
// false.
void TDBConnection::Connect() {
    Disconnect();
    target_ = DbResolveTarget(ConnectString);
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(qtName_))
        QSqlDatabase::removeDatabase(qtName_);

    // An embedded file must already exist, because opening a missing file through the SQLite
    // driver would create an empty one.
    if (target_.dialect == TDbDialect::Adapted) {
        QFileInfo fi(target_.file);
        if (!fi.exists())
            throw EDatabaseError(QStringLiteral("Database file \"%1\" does not exist").arg(target_.file));
        if (!fi.isFile())
            throw EDatabaseError(QStringLiteral("\"%1\" is not a database file").arg(target_.file));
    }

    QSqlDatabase db;
    if (target_.transport == TDbTransport::Sqlite) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName_);
        db.setDatabaseName(target_.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), qtName_);
        db.setDatabaseName(target_.odbcConnectString);
        // The same number of seconds limits both the login and the connection.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1")
                                 .arg(target_.loginTimeoutSecs));
    }
    // isValid is false when the Qt driver plugin could not be loaded.
    if (!db.isValid())
        throw EDatabaseError(QStringLiteral("The database driver for %1 is not installed")
                                 .arg(target_.transport == TDbTransport::Sqlite ? QStringLiteral("SQLite")
                                                                               : QStringLiteral("ODBC")));
    // On failure the registry entry is removed, so the next Connect starts clean.
    if (!db.open()) {
        QString reason = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(qtName_);
        throw EDatabaseError(reason.isEmpty() ? QStringLiteral("The connection was refused") : reason);
    }
    if (target_.dialect == TDbDialect::Adapted) {
        // Opening a file that is not a database succeeds; the first read tells.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            QString reason = errorText(probe.lastError());
            probe = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(qtName_);
            throw EDatabaseError(QStringLiteral("\"%1\" is not a database: %2").arg(target_.file, reason));
        }
        // Embedded numbers start at 51 and rise with each successful connect, so a reconnect gets
        // a new number.
        spid_ = nextEmbeddedSpid++;
    } else {
        spid_ = 0;
    }
    db_ = db;
    connected_ = true;
    broken_ = false;
}

// Rolls back only while the link is alive. Clearing broken_ lets a later Connect start fresh.
void TDBConnection::Disconnect() {
    if (db_.isValid()) {
        if (inTransaction_ && db_.isOpen() && !broken_)
            db_.rollback();
        db_.close();
    }
    inTransaction_ = false;
    connected_ = false;
    broken_ = false;
}

// connected_ stays true, so later calls see broken_ and raise errors flagged as lost, which
// WithReconnect can handle.
void TDBConnection::BreakConnection() {
    if (!connected_)
        return;
    db_.close();
    broken_ = true;
}

// Only errors flagged as lost are handled; the handler is consulted only when LocalFailover is
// set. rmRaise disconnects and rethrows. rmReconnect reconnects and rethrows, leaving a working
// link for the caller's next try. rmReconnectExecute reconnects, restarts an open transaction, and
// runs fn once more; a second failure propagates.
template <typename Fn>
auto TDBConnection::WithReconnect(TConnLostCause cause, Fn &&fn) -> decltype(fn()) {
    try {
        return fn();
    } catch (const EDatabaseError &e) {
        if (!e.ConnectionLost())
            throw;
        TRetryMode mode = TRetryMode::rmRaise;
        if (LocalFailover && OnConnectionLost)
            OnConnectionLost(*this, cause, mode);
        if (mode == TRetryMode::rmRaise) {
            Disconnect();
            throw;
        }
        // Read before Connect, because Connect's Disconnect clears inTransaction_.
        const bool hadTransaction = inTransaction_;
        Connect();
        if (mode == TRetryMode::rmReconnect)
            throw;
        if (hadTransaction)
            StartTransaction();
        return fn();
    }
}

[[noreturn]] void TDBConnection::RaiseFromQuery(const QSqlError &err) {
    // A broken link: the handle is gone, or the driver reports a communication
    // failure (SQLSTATE class 08). The embedded driver marks every failed
    // statement as a connection error, so its error type is no guide.
    const QString raw = err.text();
    // Text checks for a link failure apply only to SQL Server over ODBC.
    const bool linkFailure = target_.transport == TDbTransport::Odbc && target_.dialect == TDbDialect::TSql &&
                             (raw.contains(QLatin1String("08S01")) || raw.contains(QLatin1String("08001")) ||
                              raw.contains(QLatin1String("Communication link failure"), Qt::CaseInsensitive));
    const bool lost = broken_ || !db_.isOpen() || linkFailure;
    QString text = errorText(err);
    // The generic lost-connection text replaces the driver's only when the handle was deliberately
    // broken.
    if (lost && broken_)
        text = QStringLiteral("The connection to the database was lost");
    throw EDatabaseError(text.isEmpty() ? QStringLiteral("Unknown database error") : text, lost);
}

// Connects if needed. A start that fails because the link was lost is retried under the execute
// policy.
void TDBConnection::StartTransaction() {
    if (!connected_)
        Connect();
    WithReconnect(TConnLostCause::clExecute, [&] {
        if (broken_)
            throw EDatabaseError(QStringLiteral("The connection to the database was lost"), true);
        QSqlDatabase db = db_;
        if (!db.transaction())
            RaiseFromQuery(db.lastError());
        inTransaction_ = true;
    });
}

// Commit has no reconnect. A lost link raises with the lost flag, and inTransaction_ stays true
// until the caller rolls back.
void TDBConnection::Commit() {
    if (broken_)
        throw EDatabaseError(QStringLiteral("The connection to the database was lost"), true);
    // A refused commit leaves the transaction open for the caller's rollback.
    if (!db_.commit())
        throw EDatabaseError(errorText(db_.lastError()));
    inTransaction_ = false;
}

// Never contacts a broken link, and always clears the transaction flag.
void TDBConnection::Rollback() {
    if (inTransaction_ && !broken_)
        db_.rollback();
    inTransaction_ = false;
}

void TDBConnection::RawExec(const QString &statement, const QHash<QString, QVariant> &params,
                            bool paramCheck, TResultSet *out) {
    if (broken_)
        throw EDatabaseError(QStringLiteral("The connection to the database was lost"), true);
    // The direct embedded path is used unless parameters must be bound, that is, unless ParamCheck
    // is on and parameters were given.
    if (target_.transport == TDbTransport::Sqlite && !(paramCheck && !params.isEmpty())) {
        RawExecEmbedded(statement, out);
        return;
    }
    QSqlDatabase db = db_;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok;
    if (paramCheck && !params.isEmpty()) {
        if (!q.prepare(statement))
            RaiseFromQuery(q.lastError());
        // Only parameters whose ":name" occurs in the statement, matched case-insensitively, are
        // bound.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (statement.contains(QLatin1Char(':') + it.key(), Qt::CaseInsensitive))
                q.bindValue(QLatin1Char(':') + it.key(), it.value());
        ok = q.exec();
    } else {
        ok = q.exec(statement);
    }
    if (!ok)
        RaiseFromQuery(q.lastError());
    // A result is kept only for a select, read forward once. A read error raised after the loop
    // still discards the rows gathered so far.
    if (out && q.isSelect()) {
        out->fields.clear();
        out->rows.clear();
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            out->fields << rec.fieldName(i);
        while (q.next()) {
            std::vector<QVariant> row;
            row.reserve(static_cast<size_t>(rec.count()));
            for (int i = 0; i < rec.count(); ++i)
                row.push_back(q.value(i));
            out->rows.push_back(std::move(row));
        }
        if (q.lastError().isValid())
            RaiseFromQuery(q.lastError());
    }
    if (target_.transport == TDbTransport::Odbc && target_.dialect == TDbDialect::TSql) {
        // SQL Server reports an error of a later statement of a batch with that
        // statement's result: walk every result so that none goes unseen.
        while (q.nextResult()) {
        }
        if (q.lastError().isValid())
            RaiseFromQuery(q.lastError());
    }
}

// Statements without parameters go to the embedded engine's own handle: the
// same engine and connection, without a query object per statement.
void TDBConnection::RawExecEmbedded(const QString &statement, TResultSet *out) {
    // The handle is used only when the driver reports it as "sqlite3*". Anything else counts as a
    // lost link.
    const QVariant handle = db_.driver() ? db_.driver()->handle() : QVariant();
    sqlite3 *db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                      ? *static_cast<sqlite3 *const *>(handle.constData())
                      : nullptr;
    if (!db || !db_.isOpen())
        throw EDatabaseError(QStringLiteral("The connection to the database was lost"), true);
    auto fail = [&](sqlite3_stmt *st) {
        const QString message = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(db)));
        sqlite3_finalize(st);
        throw EDatabaseError(message.isEmpty() ? QStringLiteral("Unknown database error") : message);
    };
    // Each prepare consumes one statement and tail points past it. The length is passed in bytes,
    // which is two per UTF-16 unit.
    const char16_t *sql = reinterpret_cast<const char16_t *>(statement.utf16());
    const char16_t *end = sql + statement.size();
    while (sql < end) {
        sqlite3_stmt *st = nullptr;
        const void *tail = nullptr;
        if (sqlite3_prepare16_v2(db, sql, static_cast<int>((end - sql) * 2), &st, &tail) != SQLITE_OK)
            fail(st);
        sql = static_cast<const char16_t *>(tail);
        if (!st)
            continue; // only blanks or a comment was left
        const int columns = sqlite3_column_count(st);
        // A statement without columns leaves out untouched. Each statement that has columns clears
        // it, so only the last such statement's rows remain.
        const bool keep = out && columns > 0;
        if (keep) {
            out->fields.clear();
            out->rows.clear();
            for (int i = 0; i < columns; ++i)
                out->fields << QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_name16(st, i)));
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (!keep)
                continue;
            std::vector<QVariant> row;
            row.reserve(static_cast<size_t>(columns));
            for (int i = 0; i < columns; ++i) {
                // The type is read per value, so one column can hold integers in some rows and
                // text in others.
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    row.emplace_back(static_cast<qlonglong>(sqlite3_column_int64(st, i)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(st, i));
                    break;
                case SQLITE_NULL:
                    row.emplace_back();
                    break;
                case SQLITE_BLOB:
                    row.emplace_back(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)),
                                                sqlite3_column_bytes(st, i)));
                    break;
                default:
                    // bytes16 counts bytes, so halving it gives the number of UTF-16 units.
                    row.emplace_back(QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_text16(st, i)),
                                                        sqlite3_column_bytes16(st, i) / 2));
                }
            }
            out->rows.push_back(std::move(row));
        }
        // Statements earlier in the text have already run by the time a later one fails here.
        if (rc != SQLITE_DONE)
            fail(st);
        sqlite3_finalize(st);
    }
}

namespace {
// Plain statements run in order. For a conditional piece, its test is wrapped in EXISTS: a first
// value that is not zero means found, and negate flips that. The chosen then or else part is run
// in the same way, so pieces can nest. For example, a matching test row with negate off runs the
// then part.
void runAdapted(const std::vector<TAdaptedStatement> &stmts,
                const std::function<void(const QString &, TDBConnection::TResultSet *)> &exec,
                TDBConnection::TResultSet *out) {
    for (const TAdaptedStatement &st : stmts) {
        if (st.kind == TAdaptedStatement::Plain) {
            exec(st.sql, out);
            continue;
        }
        TDBConnection::TResultSet probe;
        exec(QStringLiteral("SELECT EXISTS ( ") + st.test + QStringLiteral(" ) AS Found"), &probe);
        // An empty probe result counts as not found.
        bool exists = !probe.rows.empty() && probe.rows.front().front().toInt() != 0;
        if (st.negate)
            exists = !exists;
        runAdapted(exists ? st.thenPart : st.elsePart, exec, out);
    }
}
} // namespace

void TDBConnection::RunOne(const QString &text, const QHash<QString, QVariant> &params, bool paramCheck,
                           TResultSet *out) {
    if (target_.dialect == TDbDialect::TSql) {
        RawExec(text, params, paramCheck, out);
        return;
    }
    TAdaptContext ctx;
    // The adapter is given this connection's number and the engine's current time.
    ctx.spid = spid_;
    ctx.now = platform::EngineNow();
    const std::vector<TAdaptedStatement> stmts = TSqlAdaptBatch(text, ctx);
    runAdapted(stmts,
               [&](const QString &sql, TResultSet *o) { RawExec(sql, params, paramCheck, o); }, out);
}

void TDBConnection::ExecuteBatch(const QString &text) {
    if (!connected_)
        Connect();
    // Called outside WithReconnect, so a retried batch is reported only once.
    if (OnBatch)
        OnBatch(text);
    WithReconnect(TConnLostCause::clExecute, [&] { RunOne(text, {}, false, nullptr); });
}

TDBConnection::TResultSet TDBConnection::Fetch(const QString &text, const QHash<QString, QVariant> &params,
                                               bool paramCheck) {
    if (!connected_)
        Connect();
    // Under the open policy a lost link reconnects and still raises, so the caller sees the error
    // with the link ready again.
    return WithReconnect(TConnLostCause::clOpen, [&] {
        TResultSet rs;
        RunOne(text, params, paramCheck, &rs);
        return rs;
    });
}

// ---------------------------------------------------------------------------

QString TDbField::AsString() const {
    // A null value gives an empty string. Dates use yyyy/MM/dd, with HH:mm:ss added for
    // date-times.
    if (value_.isNull())
        return {};
    switch (value_.typeId()) {
    case QMetaType::QDateTime:
        return value_.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case QMetaType::QDate:
        return value_.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        return sg_FloatToStr(value_.toDouble());
    default:
        return value_.toString();
    }
}

// A null value gives 0. Values of other types are parsed from trimmed text, so " 42 " gives 42,
// while a double such as 4.5 is parsed from "4.5" and throws EConvertError.
int TDbField::AsInteger() const {
    if (value_.isNull())
        return 0;
    bool ok = false;
    int v = 0;
    switch (value_.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        v = value_.toInt(&ok);
        break;
    default:
        v = value_.toString().trimmed().toInt(&ok);
    }
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value_.toString()));
    return v;
}

// A null value gives 0.0. Text such as "abc" throws EConvertError.
double TDbField::AsFloat() const {
    if (value_.isNull())
        return 0.0;
    switch (value_.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value_.toDouble();
    default:
        break;
    }
    bool ok = false;
    const double v = value_.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(value_.toString()));
    return v;
}

bool TDbField::AsBoolean() const {
    if (value_.isNull())
        return false;
    if (value_.typeId() == QMetaType::Bool)
        return value_.toBool();
    const QString s = value_.toString().trimmed();
    // Only "1" and "true" in any case are true; "yes" is false.
    return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QDateTime TDbField::AsDateTime() const {
    if (value_.typeId() == QMetaType::QDateTime)
        return value_.toDateTime();
    if (value_.typeId() == QMetaType::QDate)
        return value_.toDate().startOfDay();
    const QString s = value_.toString().trimmed();
    static const char *const forms[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                        "yyyy-MM-ddTHH:mm:ss",     "yyyy/MM/dd HH:mm:ss", "yyyy-MM-dd",
                                        "yyyy/MM/dd"};
    // The forms are tried in order and the first valid parse wins. No match, which includes an
    // empty value, throws EConvertError.
    for (const char *f : forms) {
        QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(s));
}

// ---------------------------------------------------------------------------

void TDBQuery::Open() {
    if (!connection_)
        throw EDatabaseError(QStringLiteral("The query has no connection"));
    // Closing first means a failed fetch leaves the query inactive and empty.
    Close();
    result_ = connection_->Fetch(SQLText(), params_, ParamCheck);
    active_ = true;
    row_ = 0;
}

void TDBQuery::ExecSQL() {
    if (!connection_)
        throw EDatabaseError(QStringLiteral("The query has no connection"));
    Close();
    // Without bound parameters the text goes through ExecuteBatch, which triggers OnBatch and the
    // execute retry policy. With parameters it goes through Fetch under the open policy, and the
    // result is discarded.
    if (params_.isEmpty() || !ParamCheck) {
        connection_->ExecuteBatch(SQLText());
    } else {
        connection_->Fetch(SQLText(), params_, ParamCheck);
    }
}

void TDBQuery::Close() {
    active_ = false;
    result_ = {};
    row_ = 0;
}

TDbField TDBQuery::Field(int index) const {
    // Also throws when no row is current, for example on an empty result.
    if (Eof() || index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("Field index %1 out of range").arg(index));
    return TDbField(result_.fields[index], result_.rows[static_cast<size_t>(row_)][static_cast<size_t>(index)]);
}

bool TDBQuery::HasField(const QString &name) const {
    for (const QString &f : result_.fields)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first name matching case-insensitively is used. A known name with no current row gives a
// different error from an unknown name.
TDbField TDBQuery::FieldByName(const QString &name) const {
    for (int i = 0; i < FieldCount(); ++i) {
        if (result_.fields[i].compare(name, Qt::CaseInsensitive) == 0) {
            if (Eof())
                throw EDatabaseError(QStringLiteral("No current row to read field '%1' from").arg(name));
            return TDbField(result_.fields[i], result_.rows[static_cast<size_t>(row_)][static_cast<size_t>(i)]);
        }
    }
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

// ---------------------------------------------------------------------------

void DbRunEmbeddedScript(const QString &file, const QString &script) {
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(file);
    // Opens without the create flag, so a missing file fails instead of being created.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The library can return a handle even when the open fails, so it is closed either way. A
        // null handle means allocation failed.
        QString reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        throw EDatabaseError(QStringLiteral("Cannot open \"%1\": %2").arg(file, reason));
    }
    char *err = nullptr;
    const QByteArray sql = script.toUtf8();
    // sqlite3_exec runs every statement in the script. Those before a failing one stay applied.
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        QString reason = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        sqlite3_close(db);
        throw EDatabaseError(QStringLiteral("Script failed on \"%1\": %2").arg(file, reason));
    }
    sqlite3_close(db);
}

void DbCreateEmbeddedDatabase(const QString &file, const QStringList &schemaFiles) {
    // Any existing file is deleted first, and missing folders are made. The schema files then run
    // in the given order, each opening the database anew.
    QFile::remove(file);
    QDir().mkpath(QFileInfo(file).absolutePath());
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(file);
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        QString reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        throw EDatabaseError(QStringLiteral("Cannot create \"%1\": %2").arg(file, reason));
    }
    sqlite3_close(db);
    for (const QString &schema : schemaFiles) {
        QFile f(schema);
        if (!f.open(QIODevice::ReadOnly))
            throw EDatabaseError(QStringLiteral("Cannot read schema file \"%1\"").arg(schema));
        DbRunEmbeddedScript(file, QString::fromUtf8(f.readAll()));
    }
}
