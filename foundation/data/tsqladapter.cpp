#include "foundation/data/tsqladapter.h"
#include "platform/errors.h"

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'#'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$'; }

[[noreturn]] void unsupported(const QString &form) {
    throw EDatabaseError(QStringLiteral("T-SQL form not supported by the embedded engine: %1").arg(form));
}

using Tokens = std::vector<TSqlToken>;

bool isKeyword(const TSqlToken &t, const char *kw) {
    return t.kind == TSqlToken::Word && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
}

bool isPunct(const TSqlToken &t, char c) {
    return t.kind == TSqlToken::Punct && t.text.size() == 1 && t.text[0] == QLatin1Char(c);
}

bool isBlank(const TSqlToken &t) { return t.kind == TSqlToken::Space || t.kind == TSqlToken::Comment; }

// Index of the next token that is not white space or a comment, from i on.
size_t skipBlank(const Tokens &toks, size_t i) {
    while (i < toks.size() && isBlank(toks[i]))
        ++i;
    return i;
}

QString joinTokens(const Tokens &toks, size_t from, size_t to) {
    QString s;
    for (size_t i = from; i < to && i < toks.size(); ++i)
        s += toks[i].text;
    return s;
}

QString trimmedText(const Tokens &toks, size_t from, size_t to) {
    return joinTokens(toks, from, to).trimmed();
}

// Index of the ")" that closes the "(" at open.
size_t matchingParen(const Tokens &toks, size_t open) {
    int depth = 0;
    for (size_t i = open; i < toks.size(); ++i) {
        if (isPunct(toks[i], '('))
            ++depth;
        else if (isPunct(toks[i], ')') && --depth == 0)
            return i;
    }
    unsupported(QStringLiteral("unbalanced parenthesis"));
}

QString sqlLiteral(const QString &s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Rewrites one plain statement (no IF) into the engine's dialect.
QString adaptPlain(const Tokens &in, const TAdaptContext &ctx) {
    Tokens out;
    out.reserve(in.size());
    QString limit;
    int depth = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const TSqlToken &t = in[i];
        if (isPunct(t, '('))
            ++depth;
        else if (isPunct(t, ')'))
            --depth;
        if (t.kind == TSqlToken::Variable) {
            if (t.text.compare(QLatin1String("@@SPID"), Qt::CaseInsensitive) == 0) {
                out.push_back({TSqlToken::Number, QString::number(ctx.spid)});
                continue;
            }
            unsupported(t.text);
        }
        if (t.kind != TSqlToken::Word) {
            out.push_back(t);
            continue;
        }
        if (isKeyword(t, "current_timestamp")) {
            out.push_back({TSqlToken::Literal,
                           sqlLiteral(ctx.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))});
            continue;
        }
        if (isKeyword(t, "WITH")) {
            // Table hint WITH (NOLOCK): the embedded engine reads committed data anyway.
            size_t p = skipBlank(in, i + 1);
            if (p < in.size() && isPunct(in[p], '(')) {
                size_t close = matchingParen(in, p);
                QString hint = trimmedText(in, p + 1, close);
                if (hint.compare(QLatin1String("NOLOCK"), Qt::CaseInsensitive) != 0)
                    unsupported(QStringLiteral("table hint WITH (%1)").arg(hint));
                i = close;
                continue;
            }
            unsupported(QStringLiteral("WITH"));
        }
        if (isKeyword(t, "TOP")) {
            if (depth != 0)
                unsupported(QStringLiteral("TOP inside a sub-query"));
            size_t p = skipBlank(in, i + 1);
            QString n;
            size_t last = p;
            if (p < in.size() && isPunct(in[p], '(')) {
                last = matchingParen(in, p);
                n = trimmedText(in, p + 1, last);
            } else if (p < in.size() && in[p].kind == TSqlToken::Number) {
                n = in[p].text;
            }
            bool ok = false;
            n.toLongLong(&ok);
            if (!ok)
                unsupported(QStringLiteral("TOP %1").arg(n.isEmpty() ? QStringLiteral("without a row count") : n));
            size_t after = skipBlank(in, last + 1);
            if (after < in.size() && (isKeyword(in[after], "PERCENT") || isKeyword(in[after], "WITH")))
                unsupported(QStringLiteral("TOP ... %1").arg(in[after].text));
            limit = n;
            i = last;
            continue;
        }
        static const char *const tsqlOnly[] = {"DECLARE", "GO", "EXEC", "EXECUTE", "NOCOUNT",
                                               "MERGE", "OUTPUT", "TRAN", "TRANSACTION", "IF",
                                               "NOLOCK"};
        for (const char *kw : tsqlOnly)
            if (isKeyword(t, kw))
                unsupported(t.text.toUpper());
        out.push_back(t);
    }
    QString sql = joinTokens(out, 0, out.size()).trimmed();
    if (!limit.isEmpty())
        sql += QStringLiteral(" LIMIT ") + limit;
    return sql;
}

std::vector<TAdaptedStatement> adaptStatement(const Tokens &toks, const TAdaptContext &ctx);

// IF [NOT] EXISTS ( query ) statement [ELSE statement]
TAdaptedStatement adaptIf(const Tokens &toks, size_t ifAt, const TAdaptContext &ctx) {
    TAdaptedStatement st;
    st.kind = TAdaptedStatement::IfExists;
    size_t p = skipBlank(toks, ifAt + 1);
    if (p < toks.size() && isKeyword(toks[p], "NOT")) {
        st.negate = true;
        p = skipBlank(toks, p + 1);
    }
    if (p >= toks.size() || !isKeyword(toks[p], "EXISTS"))
        unsupported(QStringLiteral("IF without EXISTS"));
    p = skipBlank(toks, p + 1);
    if (p >= toks.size() || !isPunct(toks[p], '('))
        unsupported(QStringLiteral("IF EXISTS without a parenthesised query"));
    size_t close = matchingParen(toks, p);
    Tokens test(toks.begin() + static_cast<long>(p) + 1, toks.begin() + static_cast<long>(close));
    st.test = adaptPlain(test, ctx);
    // The chosen statement runs to the ELSE at the top level.
    size_t thenFrom = close + 1;
    size_t elseAt = toks.size();
    int depth = 0;
    int nestedIf = 0;
    int caseDepth = 0; // ELSE of a CASE expression belongs to the expression
    for (size_t i = thenFrom; i < toks.size(); ++i) {
        if (isPunct(toks[i], '('))
            ++depth;
        else if (isPunct(toks[i], ')'))
            --depth;
        else if (isKeyword(toks[i], "CASE"))
            ++caseDepth;
        else if (isKeyword(toks[i], "END") && caseDepth > 0)
            --caseDepth;
        else if (caseDepth > 0)
            continue;
        else if (depth == 0 && isKeyword(toks[i], "IF"))
            ++nestedIf;
        else if (depth == 0 && isKeyword(toks[i], "ELSE")) {
            if (nestedIf > 0) {
                --nestedIf;
                continue;
            }
            elseAt = i;
            break;
        }
    }
    Tokens thenToks(toks.begin() + static_cast<long>(thenFrom), toks.begin() + static_cast<long>(elseAt));
    st.thenPart = adaptStatement(thenToks, ctx);
    if (st.thenPart.empty())
        unsupported(QStringLiteral("IF EXISTS without a statement"));
    if (elseAt < toks.size()) {
        Tokens elseToks(toks.begin() + static_cast<long>(elseAt) + 1, toks.end());
        st.elsePart = adaptStatement(elseToks, ctx);
        if (st.elsePart.empty())
            unsupported(QStringLiteral("ELSE without a statement"));
    }
    return st;
}

std::vector<TAdaptedStatement> adaptStatement(const Tokens &toks, const TAdaptContext &ctx) {
    size_t first = skipBlank(toks, 0);
    if (first >= toks.size())
        return {};
    if (isKeyword(toks[first], "IF"))
        return {adaptIf(toks, first, ctx)};
    TAdaptedStatement st;
    st.sql = adaptPlain(Tokens(toks.begin() + static_cast<long>(first), toks.end()), ctx);
    return {st};
}

std::vector<Tokens> splitTokens(const Tokens &toks) {
    std::vector<Tokens> parts(1);
    for (const TSqlToken &t : toks) {
        if (isPunct(t, ';')) {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(t);
    }
    return parts;
}

} // namespace

std::vector<TSqlToken> TSqlTokenize(const QString &text) {
    Tokens toks;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        qsizetype j = i + 1;
        TSqlToken::Kind kind;
        if (c.isSpace()) {
            while (j < n && text[j].isSpace())
                ++j;
            kind = TSqlToken::Space;
        } else if (c == u'-' && j < n && text[j] == u'-') {
            while (j < n && text[j] != u'\n')
                ++j;
            kind = TSqlToken::Comment;
        } else if (c == u'/' && j < n && text[j] == u'*') {
            qsizetype end = text.indexOf(QLatin1String("*/"), j + 1);
            if (end < 0)
                throw EDatabaseError(QStringLiteral("Unterminated comment in SQL text"));
            j = end + 2;
            kind = TSqlToken::Comment;
        } else if (c == u'\'' || c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            for (;;) {
                if (j >= n)
                    throw EDatabaseError(c == u'\'' ? QStringLiteral("Unclosed quotation mark in SQL text")
                                                    : QStringLiteral("Unclosed name in SQL text"));
                if (text[j] == close) {
                    if (j + 1 < n && text[j + 1] == close) { // doubled: part of the text
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            kind = c == u'\'' ? TSqlToken::Literal : c == u'[' ? TSqlToken::Bracketed : TSqlToken::Quoted;
        } else if (c == u'@') {
            while (j < n && (isWordChar(text[j]) || text[j] == u'@'))
                ++j;
            kind = TSqlToken::Variable;
        } else if (c.isDigit() || (c == u'.' && j < n && text[j].isDigit())) {
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'.'))
                ++j;
            kind = TSqlToken::Number;
        } else if (isWordStart(c)) {
            while (j < n && isWordChar(text[j]))
                ++j;
            kind = TSqlToken::Word;
        } else {
            kind = TSqlToken::Punct;
        }
        toks.push_back({kind, text.mid(i, j - i)});
        i = j;
    }
    return toks;
}

std::vector<TAdaptedStatement> TSqlAdaptBatch(const QString &batch, const TAdaptContext &ctx) {
    std::vector<TAdaptedStatement> out;
    for (const Tokens &part : splitTokens(TSqlTokenize(batch))) {
        for (TAdaptedStatement &st : adaptStatement(part, ctx))
            out.push_back(std::move(st));
    }
    return out;
}

QStringList TSqlSplitBatch(const QString &batch) {
    QStringList out;
    for (const Tokens &part : splitTokens(TSqlTokenize(batch))) {
        QString s = joinTokens(part, 0, part.size()).trimmed();
        if (!s.isEmpty())
            out << s;
    }
    return out;
}
