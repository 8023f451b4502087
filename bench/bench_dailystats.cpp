// Daily stock statistics upload on the embedded engine: rows per second, peak
// memory, and the time the engine alone takes for the very statements the
// upload sent (the floor), measured in the same run. Each figure is the best
// of several runs: ten up to 1,000 rows, three up to 10,000, two beyond.
//
//   bench_dailystats [rows ...]      (default: 1000 10000 100000)
#include "foundation/data/datamodules.h"
#include "foundation/data/tsqladapter.h"
#include "foundation/state/globals.h"
#include "server/triggers/trigcontrol.h"
#include "server/upload/stkdailystats.h"
#include "testenv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

long peakKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void seed(const QString &store, int rows) {
    QString sql = QStringLiteral("BEGIN;");
    for (int i = 0; i < rows; ++i)
        sql += QStringLiteral("INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, "
                              "SaleCostEx, SaleExcl, Onhand, GRVQty, PromoSale, InterCost, Units) VALUES "
                              "('01','001','STK%1','L%2',202503,%3,%4,%5,%6,%7,%8,%9,%10,%1);")
                   .arg(i)
                   .arg(i % 7)
                   .arg(1 + i % 28)
                   .arg(i * 0.25)
                   .arg(i / 3.0)
                   .arg(12.5)
                   .arg(i % 100)
                   .arg(1.0 / (1 + i))
                   .arg(0.1 + 0.2)
                   .arg(i * 1e-6);
    testenv::Exec(store, sql + QStringLiteral("COMMIT;"));
}

// Runs the statements on the engine itself: each batch in one transaction,
// each update-or-insert as its test and the statement it chooses.
double engineSeconds(const QString &file, const std::vector<std::vector<TAdaptedStatement>> &batches) {
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    auto run = [&](const QString &sql, bool *row) {
        sqlite3_stmt *st = nullptr;
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(db, u.constData(), static_cast<int>(u.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
            std::exit(2);
        }
        const int rc = sqlite3_step(st);
        if (row)
            *row = rc == SQLITE_ROW && sqlite3_column_int(st, 0) != 0;
        sqlite3_finalize(st);
    };
    std::function<void(const std::vector<TAdaptedStatement> &)> runAll = [&](const std::vector<TAdaptedStatement> &v) {
        for (const TAdaptedStatement &s : v) {
            if (s.kind == TAdaptedStatement::Plain) {
                run(s.sql, nullptr);
                continue;
            }
            bool exists = false;
            run(QStringLiteral("SELECT EXISTS ( ") + s.test + QStringLiteral(" ) AS Found"), &exists);
            runAll(exists != s.negate ? s.thenPart : s.elsePart);
        }
    };
    QElapsedTimer t;
    t.start();
    for (const auto &batch : batches) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        runAll(batch);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const double secs = t.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return secs;
}

struct Result {
    int rows;
    double upload;
    double engine;
    long peak;
};

void setTrigger() {
    TrigRow = TTrigRow();
    TrigRow.CO = QStringLiteral("01");
    TrigRow.Branch = QStringLiteral("001");
    TrigRow.TxTp = QStringLiteral("GSMSDS");
    TrigRow.StockCode = QStringLiteral("202503");
}

// One upload into a fresh head-office database; the statements it sent are
// kept when asked for.
double upload(testenv::ProgramFolder &folder, const QString &hq, QStringList *sent) {
    testenv::MakeDatabase(folder.File("db"), hq, {QStringLiteral("headoffice")});
    gData->ConnectDB_ORV(QString(), QStringLiteral("sqlite:db"), QStringLiteral("Store"), QString(), QString(),
                         QStringLiteral("N"));
    gData->ConnectDB_Remote(QString(), QStringLiteral("sqlite:db"), hq, QString(), QString(), QStringLiteral("N"));
    if (sent)
        gData->RemoteDB->OnBatch = [sent](const QString &text) { *sent << text; };
    setTrigger();
    LogMemo->Clear();
    QElapsedTimer t;
    t.start();
    const bool ok = hs_Process_STKDailyStats();
    const double secs = t.nsecsElapsed() / 1e9;
    gData->RemoteDB->OnBatch = nullptr;
    gData->CloseDB_Remote();
    gData->CloseDB_ORV();
    if (!ok) {
        std::fprintf(stderr, "upload failed: %s\n", qPrintable(TrigResultMsg));
        std::exit(1);
    }
    return secs;
}

void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The best of repeats runs of the upload and of the engine floor; the peak
// memory is that of the first upload, which keeps nothing it sent.
Result measure(int rows, int repeats) {
    testenv::ProgramFolder folder;
    testenv::DataModules modules;
    const QString store = testenv::MakeDatabase(folder.File("db"), QStringLiteral("Store"), {QStringLiteral("store")});
    seed(store, rows);

    Result r{rows, 1e9, 1e9, 0};
    resetPeak();
    r.upload = upload(folder, QStringLiteral("HQ0"), nullptr);
    r.peak = peakKiB();
    for (int i = 1; i < repeats; ++i)
        r.upload = std::min(r.upload, upload(folder, QStringLiteral("HQ%1").arg(i), nullptr));

    QStringList sent;
    upload(folder, QStringLiteral("HQsent"), &sent);
    std::vector<std::vector<TAdaptedStatement>> batches;
    TAdaptContext ctx;
    for (const QString &b : sent)
        batches.push_back(TSqlAdaptBatch(b, ctx));
    sent.clear();
    for (int i = 0; i < repeats; ++i) {
        const QString floorDb = testenv::MakeDatabase(folder.File("db"), QStringLiteral("Floor%1").arg(i),
                                                      {QStringLiteral("headoffice")});
        r.engine = std::min(r.engine, engineSeconds(floorDb, batches));
    }
    return r;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The databases go to memory-backed files when the machine has them, so
    // the figures are the program's and the engine's work, not the disk's
    // flush times (TMPDIR, when set, names the folder instead).
    if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};

    std::printf("%8s %10s %12s %10s %10s %10s\n", "rows", "upload s", "rows/s", "engine s", "overhead", "peak MiB");
    std::vector<Result> results;
    for (int rows : sizes) {
        // More runs where a run is short and the machine's noise weighs most.
        const Result r = measure(rows, rows <= 1000 ? 10 : rows <= 10000 ? 3 : 2);
        results.push_back(r);
        std::printf("%8d %10.3f %12.0f %10.3f %9.0f%% %10.1f\n", r.rows, r.upload, r.rows / r.upload, r.engine,
                    100.0 * (r.upload - r.engine) / r.engine, r.peak / 1024.0);
        std::fflush(stdout);
    }
    if (results.size() > 1) {
        const Result &a = results.front();
        const Result &b = results.back();
        std::printf("growth: %d rows take %.1f times the time of %d rows (rows ratio %.0f)\n", b.rows, b.upload / a.upload,
                    a.rows, static_cast<double>(b.rows) / a.rows);
    }
    return 0;
}
