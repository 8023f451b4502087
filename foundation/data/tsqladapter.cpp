/*
 * Turns a T-SQL batch into statements the embedded engine can run. The text is first cut into
 * tokens, which keep their positions in the source text; white space and comments are dropped as
 * tokens but stay in the text. The token list is then split at ";" tokens, and each statement is
 * rewritten token by token, copying the untouched text between rewritten tokens. A statement that
 * starts with IF EXISTS becomes an IfExists statement with a test query and adapted THEN and ELSE
 * parts. Any T-SQL form that has no rewrite here throws EDatabaseError.
 */
#include "foundation/data/tsqladapter.h"
#include "platform/errors.h"

#include <QStringView>

namespace {

// Character classes, with a quick answer for ASCII.
inline bool isSpaceChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 128)
        return u == ' ' || (u >= 9 && u <= 13);
    return c.isSpace();
}
inline bool isDigitChar(QChar c) {
    const char16_t u = c.unicode();
    return u < 128 ? (u >= '0' && u <= '9') : c.isDigit();
}
inline bool isAlnumChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    return c.isLetterOrNumber();
}
// '#' may start a word, so a name such as #t is one Word token; '$' is allowed only after the
// first character.
inline bool isWordStart(QChar c) {
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == '#';
    return c.isLetter();
}
inline bool isWordChar(QChar c) { return isAlnumChar(c) || c == u'_' || c == u'#' || c == u'$'; }

// Every rejection ends here, so the statement is refused with the form named instead of being sent
// to the engine.
[[noreturn]] void unsupported(const QString &form) {
    throw EDatabaseError(QStringLiteral("T-SQL form not supported by the embedded engine: %1").arg(form));
}

using Tokens = std::vector<TSqlToken>;

// A run of tokens of one text: [from, to).
struct Span {
    const QString &text;
    const Tokens &toks;
    size_t from;
    size_t to;

    QStringView view(size_t i) const { return QStringView(text).mid(toks[i].pos, toks[i].len); }
    bool keyword(size_t i, QLatin1StringView kw) const {
        return toks[i].kind == TSqlToken::Word && view(i).compare(kw, Qt::CaseInsensitive) == 0;
    }
    bool punct(size_t i, char c) const {
        return toks[i].kind == TSqlToken::Punct && text[toks[i].pos] == QLatin1Char(c);
    }
    bool blank(size_t i) const {
        return toks[i].kind == TSqlToken::Space || toks[i].kind == TSqlToken::Comment;
    }
    size_t skipBlank(size_t i) const {
        while (i < to && blank(i))
            ++i;
        return i;
    }
    // The text of tokens [a, b), trimmed.
    QString trimmed(size_t a, size_t b) const {
        if (a >= b)
            return {};
        const int start = toks[a].pos;
        const int end = toks[b - 1].pos + toks[b - 1].len;
        return QStringView(text).mid(start, end - start).trimmed().toString();
    }
    // open must index a '(' token; for the tokens "( a ( b ) )" the depth goes 1, 2, 1, 0 and the
    // last ')' is returned. A missing ')' inside the span is rejected.
    size_t matchingParen(size_t open) const {
        int depth = 0;
        for (size_t i = open; i < to; ++i) {
            if (punct(i, '('))
                ++depth;
            else if (punct(i, ')') && --depth == 0)
                return i;
        }
        unsupported(QStringLiteral("unbalanced parenthesis"));
    }
};

// Doubles each single quote and wraps the result, e.g. O'Brien becomes 'O''Brien'.
QString sqlLiteral(const QString &s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// These are matched only as Word tokens, so a name written [IF] or "MERGE" is a different token
// kind and passes.
const QLatin1StringView kTsqlOnly[] = {
    QLatin1StringView("DECLARE"), QLatin1StringView("GO"),     QLatin1StringView("EXEC"),
    QLatin1StringView("EXECUTE"), QLatin1StringView("NOCOUNT"), QLatin1StringView("MERGE"),
    QLatin1StringView("OUTPUT"),  QLatin1StringView("TRAN"),    QLatin1StringView("TRANSACTION"),
    QLatin1StringView("IF"),      QLatin1StringView("NOLOCK"),
};

// Rewrites one plain statement (no IF) into the engine's dialect. The text is
// copied in runs; only the tokens that are rewritten break a run.
QString adaptPlain(const Span &s, const TAdaptContext &ctx) {
    if (s.from >= s.to)
        return {};
    const QStringView all(s.text);
    const int begin = s.toks[s.from].pos;
    const int end = s.toks[s.to - 1].pos + s.toks[s.to - 1].len;
    QString out;
    int run = begin; // start of the text not yet copied
    auto flush = [&](int upTo) {
        out += all.mid(run, upTo - run);
    };
    // Copies the text before token first, appends with, and resumes copying after token last;
    // replace(i, i, "") deletes one token.
    auto replace = [&](size_t first, size_t last, const QString &with) {
        flush(s.toks[first].pos);
        out += with;
        run = s.toks[last].pos + s.toks[last].len;
    };
    // The row count taken from TOP, appended as LIMIT after the whole statement has been copied.
    QString limit;
    int depth = 0;
    for (size_t i = s.from; i < s.to; ++i) {
        const TSqlToken &t = s.toks[i];
        if (t.kind == TSqlToken::Punct) {
            if (s.punct(i, '('))
                ++depth;
            else if (s.punct(i, ')'))
                --depth;
            continue;
        }
        // Only @@SPID has a rewrite: it becomes the number in ctx.spid, e.g. 57. Any other
        // variable, such as @x, is rejected.
        if (t.kind == TSqlToken::Variable) {
            if (s.view(i).compare(QLatin1StringView("@@SPID"), Qt::CaseInsensitive) == 0) {
                replace(i, i, QString::number(ctx.spid));
                continue;
            }
            unsupported(s.view(i).toString());
        }
        if (t.kind != TSqlToken::Word)
            continue;
        const QStringView w = s.view(i);
        // Only words that start with C, W or T need a keyword test. The C and W branches always
        // continue, so the kTsqlOnly check runs only for other words and for T-words other than
        // TOP.
        switch (w.front().toUpper().unicode()) {
        case 'C':
            if (s.keyword(i, QLatin1StringView("current_timestamp")))
                replace(i, i, sqlLiteral(ctx.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))));
            continue;
        case 'W':
            if (s.keyword(i, QLatin1StringView("WITH"))) {
                // Table hint WITH (NOLOCK): the embedded engine reads committed data anyway.
                const size_t p = i + 1;
                if (p < s.to && s.punct(p, '(')) {
                    const size_t close = s.matchingParen(p);
                    const QString hint = s.trimmed(p + 1, close);
                    if (hint.compare(QLatin1String("NOLOCK"), Qt::CaseInsensitive) != 0)
                        unsupported(QStringLiteral("table hint WITH (%1)").arg(hint));
                    replace(i, close, QString());
                    i = close;
                    continue;
                }
                unsupported(QStringLiteral("WITH"));
            }
            continue;
        case 'T':
            if (s.keyword(i, QLatin1StringView("TOP"))) {
                // Parenthesis depth 0 means top level; a TOP inside parentheses is rejected
                // because LIMIT is only appended to the whole statement.
                if (depth != 0)
                    unsupported(QStringLiteral("TOP inside a sub-query"));
                const size_t p = i + 1;
                QString n;
                size_t last = p;
                // The count may be "TOP (10)" or "TOP 10" and must parse as an integer, so "TOP
                // (@n)" gives n = "@n" and is rejected as "TOP @n".
                if (p < s.to && s.punct(p, '(')) {
                    last = s.matchingParen(p);
                    n = s.trimmed(p + 1, last);
                } else if (p < s.to && s.toks[p].kind == TSqlToken::Number) {
                    n = s.view(p).toString();
                }
                bool ok = false;
                n.toLongLong(&ok);
                if (!ok)
                    unsupported(
                        QStringLiteral("TOP %1").arg(n.isEmpty() ? QStringLiteral("without a row count") : n));
                // The token after the count is checked so that TOP 10 PERCENT and TOP 10 WITH TIES
                // are rejected rather than silently cut.
                const size_t after = last + 1;
                if (after < s.to &&
                    (s.keyword(after, QLatin1StringView("PERCENT")) || s.keyword(after, QLatin1StringView("WITH"))))
                    unsupported(QStringLiteral("TOP ... %1").arg(s.view(after).toString()));
                limit = n;
                // E.g. "SELECT TOP 5 a FROM t" becomes "SELECT  a FROM t", and later "SELECT  a
                // FROM t LIMIT 5"; the spacing inside is kept.
                replace(i, last, QString());
                i = last;
                continue;
            }
            break;
        default:
            break;
        }
        for (QLatin1StringView kw : kTsqlOnly)
            if (s.keyword(i, kw))
                unsupported(w.toString().toUpper());
    }
    flush(end);
    // The trim comes before the append, so LIMIT follows the statement's last character with
    // exactly one space.
    out = out.trimmed();
    if (!limit.isEmpty())
        out += QStringLiteral(" LIMIT ") + limit;
    return out;
}

std::vector<TAdaptedStatement> adaptStatement(const Span &s, const TAdaptContext &ctx);

// IF [NOT] EXISTS ( query ) statement [ELSE statement]
TAdaptedStatement adaptIf(const Span &s, size_t ifAt, const TAdaptContext &ctx) {
    TAdaptedStatement st;
    st.kind = TAdaptedStatement::IfExists;
    size_t p = s.skipBlank(ifAt + 1);
    if (p < s.to && s.keyword(p, QLatin1StringView("NOT"))) {
        st.negate = true;
        p = s.skipBlank(p + 1);
    }
    if (p >= s.to || !s.keyword(p, QLatin1StringView("EXISTS")))
        unsupported(QStringLiteral("IF without EXISTS"));
    p = s.skipBlank(p + 1);
    if (p >= s.to || !s.punct(p, '('))
        unsupported(QStringLiteral("IF EXISTS without a parenthesised query"));
    const size_t close = s.matchingParen(p);
    st.test = adaptPlain(Span{s.text, s.toks, p + 1, close}, ctx);
    // The chosen statement runs to the ELSE at the top level.
    const size_t thenFrom = close + 1;
    size_t elseAt = s.to;
    int depth = 0;
    int nestedIf = 0;
    int caseDepth = 0; // ELSE of a CASE expression belongs to the expression
    for (size_t i = thenFrom; i < s.to; ++i) {
        if (s.toks[i].kind == TSqlToken::Punct) {
            if (s.punct(i, '('))
                ++depth;
            else if (s.punct(i, ')'))
                --depth;
            continue;
        }
        if (s.toks[i].kind != TSqlToken::Word)
            continue;
        if (s.keyword(i, QLatin1StringView("CASE")))
            ++caseDepth;
        else if (caseDepth > 0 && s.keyword(i, QLatin1StringView("END")))
            --caseDepth;
        else if (caseDepth > 0 || depth != 0)
            continue;
        else if (s.keyword(i, QLatin1StringView("IF")))
            ++nestedIf;
        else if (s.keyword(i, QLatin1StringView("ELSE"))) {
            if (nestedIf > 0) {
                --nestedIf;
                continue;
            }
            elseAt = i;
            break;
        }
    }
    // Adapted recursively, so a nested IF becomes a nested IfExists statement that finds its own
    // ELSE.
    st.thenPart = adaptStatement(Span{s.text, s.toks, thenFrom, elseAt}, ctx);
    if (st.thenPart.empty())
        unsupported(QStringLiteral("IF EXISTS without a statement"));
    if (elseAt < s.to) {
        st.elsePart = adaptStatement(Span{s.text, s.toks, elseAt + 1, s.to}, ctx);
        if (st.elsePart.empty())
            unsupported(QStringLiteral("ELSE without a statement"));
    }
    return st;
}

// Gives zero or one statement; an empty span gives an empty vector, which drops blank statements
// between semicolons.
std::vector<TAdaptedStatement> adaptStatement(const Span &s, const TAdaptContext &ctx) {
    const size_t first = s.skipBlank(s.from);
    if (first >= s.to)
        return {};
    if (s.keyword(first, QLatin1StringView("IF")))
        return {adaptIf(s, first, ctx)};
    TAdaptedStatement st;
    st.sql = adaptPlain(Span{s.text, s.toks, first, s.to}, ctx);
    return {st};
}

// The statements of a text: runs of tokens between ";" tokens.
template <typename Fn> void forEachStatement(const QString &text, const Tokens &toks, Fn fn) {
    size_t from = 0;
    for (size_t i = 0; i <= toks.size(); ++i) {
        if (i == toks.size() || (toks[i].kind == TSqlToken::Punct && text[toks[i].pos] == QLatin1Char(';'))) {
            fn(Span{text, toks, from, i});
            from = i + 1;
        }
    }
}

} // namespace

// Tokens hold only a position and a length in text; the reservation is an initial capacity, not a
// limit on the token count.
std::vector<TSqlToken> TSqlTokenize(const QString &text) {
    Tokens toks;
    toks.reserve(static_cast<size_t>(text.size() / 4 + 8));
    const qsizetype n = text.size();
    const QChar *d = text.constData();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = d[i];
        qsizetype j = i + 1;
        TSqlToken::Kind kind;
        if (isSpaceChar(c)) {
            while (j < n && isSpaceChar(d[j]))
                ++j;
            kind = TSqlToken::Space;
        } else if (c == u'-' && j < n && d[j] == u'-') {
            while (j < n && d[j] != u'\n')
                ++j;
            kind = TSqlToken::Comment;
        } else if (c == u'/' && j < n && d[j] == u'*') {
            const qsizetype end = text.indexOf(QLatin1String("*/"), j + 1);
            if (end < 0)
                throw EDatabaseError(QStringLiteral("Unterminated comment in SQL text"));
            j = end + 2;
            kind = TSqlToken::Comment;
        } else if (c == u'\'' || c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            for (;;) {
                j = text.indexOf(close, j);
                if (j < 0)
                    throw EDatabaseError(c == u'\'' ? QStringLiteral("Unclosed quotation mark in SQL text")
                                                    : QStringLiteral("Unclosed name in SQL text"));
                if (j + 1 < n && d[j + 1] == close) { // doubled: part of the text
                    j += 2;
                    continue;
                }
                ++j;
                break;
            }
            kind = c == u'\'' ? TSqlToken::Literal : c == u'[' ? TSqlToken::Bracketed : TSqlToken::Quoted;
        } else if (c == u'@') {
            while (j < n && (isWordChar(d[j]) || d[j] == u'@'))
                ++j;
            kind = TSqlToken::Variable;
        } else if (isDigitChar(c) || (c == u'.' && j < n && isDigitChar(d[j]))) {
            while (j < n && (isAlnumChar(d[j]) || d[j] == u'.'))
                ++j;
            kind = TSqlToken::Number;
        } else if (isWordStart(c)) {
            while (j < n && isWordChar(d[j]))
                ++j;
            kind = TSqlToken::Word;
        } else {
            kind = TSqlToken::Punct;
        }
        // White space and comments are not kept: text is copied in runs
        // between the tokens that are rewritten, so they stay as written.
        if (kind != TSqlToken::Space && kind != TSqlToken::Comment)
            toks.push_back({kind, static_cast<int>(i), static_cast<int>(j - i)});
        i = j;
    }
    return toks;
}

// Tokenizer errors propagate before any statement is adapted; statements keep their batch order,
// and blank ones are dropped.
std::vector<TAdaptedStatement> TSqlAdaptBatch(const QString &batch, const TAdaptContext &ctx) {
    const Tokens toks = TSqlTokenize(batch);
    std::vector<TAdaptedStatement> out;
    forEachStatement(batch, toks, [&](const Span &s) {
        for (TAdaptedStatement &st : adaptStatement(s, ctx))
            out.push_back(std::move(st));
    });
    return out;
}

// Splits without rewriting: each non-empty statement's text is returned trimmed, with the ';' left
// out.
QStringList TSqlSplitBatch(const QString &batch) {
    const Tokens toks = TSqlTokenize(batch);
    QStringList out;
    forEachStatement(batch, toks, [&](const Span &s) {
        const QString st = s.trimmed(s.from, s.to);
        if (!st.isEmpty())
            out << st;
    });
    return out;
}
