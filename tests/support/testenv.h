#pragma once
// Test support: a program folder of its own for each test, databases made
// from the project's schema, and the six data modules.
#include "foundation/data/datamodules.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testenv {

// A temporary program folder: the program file is taken to live there, and the
// program-wide state is initialised from it.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    QString Path() const { return dir_.path() + QLatin1Char('/'); }
    QString File(const QString &relative) const { return Path() + relative; }
    // Text of a file of the folder, empty when missing.
    QString Read(const QString &relative) const;
    void Write(const QString &relative, const QString &text) const;
private:
    QTemporaryDir dir_;
};

// Creates <folder>/<name>.db from schema files named without ".sql"
// ("common", "store", "headoffice"), plus optional seed SQL.
QString MakeDatabase(const QString &folder, const QString &name, const QStringList &schemas,
                     const QString &seedSql = QString());

// The common and the store database of a program folder (db/Common.db and
// db/Store.db) from their schemas, plus optional seed SQL.
QString MakeCommonDatabase(const ProgramFolder &folder, const QString &seedSql = QString());
QString MakeStoreDatabase(const ProgramFolder &folder, const QString &seedSql = QString());
// Connects the common module to db/Common of the program folder (the common
// settings are pointed there first).
bool ConnectCommon();
// Connects the store module to db/Store of the program folder through the
// given connector.
bool ConnectStore(const QString &connector = QString());

// Runs SQL on an embedded database file directly (test set-up and checks).
void Exec(const QString &dbFile, const QString &sql);
// Runs count statements, the i-th made by row(i), in one transaction.
void ExecRows(const QString &dbFile, int count, const std::function<QString(int)> &row);
// First column of the first row of a query, as text ("" when no row).
QString Scalar(const QString &dbFile, const QString &sql);
// Every row of a query, each row's columns joined by "|".
QStringList Rows(const QString &dbFile, const QString &sql);

// The six data modules, created in the main block's order and published
// under their global names; freed (and unpublished) with the object.
class DataModules {
public:
    DataModules();
    ~DataModules();
private:
    std::unique_ptr<QObject> owner_;
};

// A test on databases of its own: a program folder, the data modules, and
// the files of the common and the store database it makes there.
class DatabaseTest : public ::testing::Test {
protected:
    ProgramFolder folder;
    DataModules modules;
    QString common, store;
};

// Runs the event loop until condition holds or ms milliseconds have passed.
bool WaitFor(const std::function<bool()> &condition, int ms = 3000);


} // namespace testenv

// Readable QString values in test failure messages.
#include <QDebug>
#include <ostream>
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) {
    *os << '{';
    for (const QString &s : l)
        *os << "\n  \"" << s.toStdString() << '"';
    *os << " }";
}
