/*
 * Extracts the text of one top-level member from a JSON object reply. sjp_GetJSONValue first
 * replaces every character above 127 with "?", then a single-pass reader walks the object member
 * by member and keeps each value as text. Strings are unescaped, numbers and nested objects or
 * arrays are kept as written, true and false become "True" and "False", and null becomes "null".
 * Value is cleared first and set only when the whole text parses as one object containing the
 * member, so any syntax error leaves it empty.
 */
#include "sms/jsonparser.h"

#include <QByteArray>

namespace {

// A reader of one JSON text; it keeps the members of an object in the order
// they are written (a duplicated name stays twice), which a map would lose.
class TJSONReader {
public:
    explicit TJSONReader(QByteArray text) : s_(std::move(text)) {}

    // Walks the top-level object; false when the text is no JSON object.
    // The whole text is read: a reply cut off after the member is no object.
    bool FindMember(const QString &name, QString &value) {
        bool found = false;
        skipBlank();
        if (!take('{'))
            return false;
        skipBlank();
        // An empty object is valid but cannot contain the member.
        if (take('}'))
            return atEnd();
        for (;;) {
            skipBlank();
            QString key;
            if (!readString(key))
                return false;
            skipBlank();
            if (!take(':'))
                return false;
            skipBlank();
            QString text;
            if (!readValue(text))
                return false;
            if (key == name && !found) {
                value = text;   // the first such member wins
                found = true;
            }
            skipBlank();
            // A trailing comma before "}" fails, because the next pass requires a string key.
            if (take(','))
                continue;
            if (take('}'))
                return atEnd();
            return false;
        }
    }

private:
    bool atEnd() {
        skipBlank();
        return pos_ >= s_.size();
    }
    void skipBlank() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
            ++pos_;
    }
    bool take(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Works on bytes: each unescaped byte becomes one Latin-1 character, and after the ASCII
    // replacement this is plain ASCII.
    bool readString(QString &out) {
        if (!take('"'))
            return false;
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += QLatin1Char(c);
                continue;
            }
            if (pos_ >= s_.size())
                return false;
            const char e = s_[pos_++];
            switch (e) {
            case '"': out += QLatin1Char('"'); break;
            case '\\': out += QLatin1Char('\\'); break;
            case '/': out += QLatin1Char('/'); break;
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'u': {
                if (pos_ + 4 > s_.size())
                    return false;
                bool ok = false;
                const uint code = s_.mid(pos_, 4).toUInt(&ok, 16);
                if (!ok)
                    return false;
                out += QChar(static_cast<char16_t>(code));
                pos_ += 4;
                break;
            }
            default: return false;
            }
        }
        return false;
    }
    bool readWord(const char *word) {
        const QByteArray w(word);
        if (s_.mid(pos_, w.size()) != w)
            return false;
        pos_ += w.size();
        return true;
    }
    // Accepts an optional minus sign, then digits, an optional fraction with at least one digit,
    // and an optional signed exponent. "-1.5e+3" is read whole, "1." fails, and leading zeros are
    // accepted.
    bool readNumber(QString &out) {
        const qsizetype start = pos_;
        take('-');
        qsizetype digits = 0;
        auto runDigits = [&] {
            qsizetype n = 0;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
                ++pos_;
                ++n;
            }
            return n;
        };
        digits = runDigits();
        if (digits == 0)
            return false;
        if (take('.') && runDigits() == 0)
            return false;
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (!take('+'))
                take('-');
            if (runDigits() == 0)
                return false;
        }
        out = QString::fromLatin1(s_.mid(start, pos_ - start));
        return true;
    }
    // A nested object or array, kept as its JSON text.
    bool readNested(QString &out) {
        // Counts braces and brackets together without matching their kinds, and skips strings so
        // that brackets inside them do not count. The value ends where the depth returns to zero.
        const qsizetype start = pos_;
        int depth = 0;
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '"') {
                QString ignored;
                if (!readString(ignored))
                    return false;
                continue;
            }
            ++pos_;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) {
                out = QString::fromLatin1(s_.mid(start, pos_ - start));
                return true;
            }
        }
        return false;
    }
    bool readValue(QString &out) {
        if (pos_ >= s_.size())
            return false;
        switch (s_[pos_]) {
        case '"': return readString(out);
        case '{':
        case '[': return readNested(out);
        // The output is set before the word is checked. A mismatch fails the whole parse, so that
        // text is never used.
        case 't': out = QStringLiteral("True"); return readWord("true");
        case 'f': out = QStringLiteral("False"); return readWord("false");
        case 'n': out = QStringLiteral("null"); return readWord("null");
        default: return readNumber(out);
        }
    }

    QByteArray s_;
    qsizetype pos_ = 0;
};

} // namespace

void sjp_GetJSONValue(const QString &JSONText, const QString &Name, QString &Value) {
    Value.clear();
    QByteArray ascii;
    ascii.reserve(JSONText.size());
    // Non-ASCII characters become "?" so that each byte is one character. A member whose name
    // contains such characters therefore matches only a requested name with "?" in their place.
    for (const QChar ch : JSONText)
        ascii += ch.unicode() > 127 ? '?' : static_cast<char>(ch.unicode());
    QString found;
    if (TJSONReader(ascii).FindMember(Name, found))
        Value = found;
}
