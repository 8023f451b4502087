#pragma once
// Runs the program's T-SQL on the embedded engine: a batch is split into its
// statements outside literals, and each statement is rewritten into the
// engine's dialect. Only the T-SQL forms the program writes are known; any
// other T-SQL-only form fails with an error that names it.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A token of T-SQL text: where it stands in the text and what it is.
struct TSqlToken {
    enum Kind { Space, Comment, Literal, Bracketed, Quoted, Word, Number, Variable, Punct };
    Kind kind;
    int pos;
    int len;
};

// Splits T-SQL text into tokens; literals and bracketed names are kept whole.
// Throws EDatabaseError for an unterminated literal or name.
std::vector<TSqlToken> TSqlTokenize(const QString &text);

struct TAdaptedStatement {
    enum Kind { Plain, IfExists };
    Kind kind = Plain;
    QString sql;                                  // Plain
    bool negate = false;                          // IfExists: IF NOT EXISTS
    QString test;                                 // IfExists: the query tested
    std::vector<TAdaptedStatement> thenPart;      // IfExists
    std::vector<TAdaptedStatement> elsePart;      // IfExists (may be empty)
};

struct TAdaptContext {
    int spid = 0;          // what @@SPID reads
    QDateTime now;         // what current_timestamp reads
};

// Splits a batch into statements at ";" outside literals and adapts each one.
// Throws EDatabaseError naming the form it does not know.
std::vector<TAdaptedStatement> TSqlAdaptBatch(const QString &batch, const TAdaptContext &ctx);

// The statements of a batch, split at ";" outside literals, untouched.
QStringList TSqlSplitBatch(const QString &batch);
