/*
 * Gives each test an isolated program environment: a temporary folder holding a fake program file,
 * SQLite database files built from the schema scripts, the six data modules, and direct SQL access
 * that bypasses the modules. ProgramFolder must exist before the databases, because
 * MakeCommonDatabase and MakeStoreDatabase place their files under its "db" subfolder. Rows and
 * Scalar each open a short-lived Qt connection of their own, so they can read a file while the
 * modules hold their own connections to it. WaitFor spins the event loop so that queued work can
 * finish before a test checks the result.
 */
#include "testenv.h"
#include "foundation/state/globals.h"
#include "foundation/state/machine.h"
#include "platform/application.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <stdexcept>

namespace testenv {

ProgramFolder::ProgramFolder() {
    // QTemporaryDir can fail to create the folder. Throwing here stops the test before any global
    // state points at a missing path.
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // A program file with the version block the build gives the real program
    // (1.0.1.0), so the start-up reads a version as the program does.
    const QString program = dir_.path() + QStringLiteral("/orvHQServer");
    QFile f(program);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the program file");
    // Each 32-bit word packs two 16-bit halves, high half first. The third word is the complement
    // of the XOR of the first two, which for two equal words is all ones.
    const quint32 ms = (1u << 16) | 0u, ls = (1u << 16) | 0u;
    // The block is 64 zero bytes, then the signature, then the three words in host byte order.
    QByteArray block = QByteArray(64, '\0') + SysMachine::VersionBlockSignature();
    for (quint32 w : {ms, ls, ~(ms ^ ls)})
        block.append(reinterpret_cast<const char *>(&w), sizeof w);
    f.write(block);
    f.close();
    // The path is set before sg_InitGlobals so that the initialisation reads this file rather than
    // whatever path was there before.
    platform::SetProgramFilePath(program);
    sg_InitGlobals();
}

// Clearing the path stops a later test from seeing a folder that QTemporaryDir is about to delete.
ProgramFolder::~ProgramFolder() { platform::SetProgramFilePath(QString()); }

QString ProgramFolder::Read(const QString &relative) const {
    QFile f(File(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void ProgramFolder::Write(const QString &relative, const QString &text) const {
    // Creates any missing parent folders, so writing "SQL/x.TXT" into a fresh folder also creates
    // "SQL".
    QDir().mkpath(QFileInfo(File(relative)).absolutePath());
    QFile f(File(relative));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write test file");
    f.write(text.toUtf8());
}

QString MakeDatabase(const QString &folder, const QString &name, const QStringList &schemas,
                     const QString &seedSql) {
    QStringList files;
    // For schemas {"common"}, this yields ORV_SCHEMA_DIR/common.sql. The file becomes
    // folder/Common.db when name is "Common".
    for (const QString &s : schemas)
        files << QStringLiteral(ORV_SCHEMA_DIR "/") + s + QStringLiteral(".sql");
    const QString file = QDir(folder).filePath(name + QStringLiteral(".db"));
    DbCreateEmbeddedDatabase(file, files);
    // An empty seed runs no script, so the database holds only the schema.
    if (!seedSql.isEmpty())
        DbRunEmbeddedScript(file, seedSql);
    return file;
}

QString MakeCommonDatabase(const ProgramFolder &folder, const QString &seedSql) {
    return MakeDatabase(folder.File(QStringLiteral("db")), QStringLiteral("Common"), {QStringLiteral("common")},
                        seedSql);
}

QString MakeStoreDatabase(const ProgramFolder &folder, const QString &seedSql) {
    return MakeDatabase(folder.File(QStringLiteral("db")), QStringLiteral("Store"), {QStringLiteral("store")},
                        seedSql);
}

bool ConnectCommon() {
    // The connect call takes its target from these global settings, so they must be set first.
    CommonDBSettings.Host = QStringLiteral("sqlite:db");
    CommonDBSettings.DBName = QStringLiteral("Common");
    return cData->ConnectDB_Common();
}

bool ConnectStore(const QString &connector) {
    return gData->ConnectDB_ORV(connector, QStringLiteral("sqlite:db"), QStringLiteral("Store"), QString(), QString(),
                                QStringLiteral("N"));
}

void Exec(const QString &dbFile, const QString &sql) { DbRunEmbeddedScript(dbFile, sql); }

void ExecRows(const QString &dbFile, int count, const std::function<QString(int)> &row) {
    // row(i) must end each statement with its own semicolon, because nothing is added between
    // rows. When count is 0, only the empty transaction runs.
    QString sql = QStringLiteral("BEGIN;");
    for (int i = 0; i < count; ++i)
        sql += row(i);
    DbRunEmbeddedScript(dbFile, sql + QStringLiteral("COMMIT;"));
}

namespace {
template <typename Fn> void withDb(const QString &dbFile, Fn fn) {
    // A fresh UUID name keeps this connection apart from the modules' connections and from earlier
    // calls.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        fn(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

QStringList Rows(const QString &dbFile, const QString &sql) {
    QStringList out;
    withDb(dbFile, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
        // Each column is read with toString, so SQL NULL becomes empty text. For example, the row
        // (3, 'abc') becomes "3|abc".
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << q.value(i).toString();
            out << cols.join(QLatin1Char('|'));
        }
    });
    return out;
}

QString Scalar(const QString &dbFile, const QString &sql) {
    const QStringList rows = Rows(dbFile, sql);
    // Keeps the text up to the first '|', so the row "5|x" gives "5". No row gives a null QString.
    return rows.isEmpty() ? QString() : rows.first().section(QLatin1Char('|'), 0, 0);
}

// Every module is a child of owner_, so resetting owner_ deletes all six through Qt's parent
// ownership.
DataModules::DataModules() : owner_(std::make_unique<QObject>()) {
    sData = new TsData(owner_.get());
    cfgData = new TcfgData(owner_.get());
    cData = new TcData(owner_.get());
    gData = new TgData(owner_.get());
    mData = new TmData(owner_.get());
    tData = new TtData(owner_.get());
}

DataModules::~DataModules() {
    // The globals are cleared after the deletion, so no global pointer outlives the object it
    // names.
    owner_.reset();
    sData = nullptr;
    cfgData = nullptr;
    cData = nullptr;
    gData = nullptr;
    mData = nullptr;
    tData = nullptr;
}

bool WaitFor(const std::function<bool()> &condition, int ms) {
    QElapsedTimer clock;
    clock.start();
    // The condition is checked before any events are processed, so a condition that already holds
    // returns at once. Each turn processes events for at most 20 ms, so the wait can overshoot ms
    // by about that much.
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}


} // namespace testenv
