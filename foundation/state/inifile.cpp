/*
 * Reads and writes INI files as a list of raw text lines, so a write can change one line and keep
 * every other line as it was. load splits the file into lines and notes a byte-order mark or a
 * read failure. The private finders locate a section's header, its end and a key's line, and every
 * read goes through them. WriteString checks its input, reloads the file, edits the lines and
 * saves them at once, reloading again when the save fails.
 */
#include "foundation/state/inifile.h"
#include "platform/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// A header is a trimmed line that starts with "[" and holds a "]" after it. The name is the
// trimmed text between "[" and the last "]", so "[ Main ] ;x" gives "Main" and "[]" gives an empty
// name. A lone "[" is not a header.
bool isHeader(const QString &line, QString *name = nullptr) {
    const QString t = TrimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
    if (close < 1)
        return false;
    if (name)
        *name = TrimBlanks(t.mid(1, close - 1));
    return true;
}

// Rejects blank, comment and header lines and lines without "=". The name is the trimmed text
// before the first "=", so "a = b=c" gives name "a" and value "b=c", and " = x" is no key line.
bool isKeyLine(const QString &line, QString *name, QString *value = nullptr) {
    const QString t = TrimBlanks(line);
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    const QString n = TrimBlanks(t.left(eq));
    if (n.isEmpty())
        return false;
    *name = n;
    if (value)
        *value = TrimBlanks(t.mid(eq + 1));
    return true;
}

bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString &s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

} // namespace

// Every character with a code of 32 or below counts as blank, so tabs and line breaks are dropped
// too. "\t a \r\n" gives "a", and an empty or all-blank text gives an empty one.
QString TrimBlanks(const QString &Text) {
    qsizetype first = 0;
    qsizetype last = Text.size() - 1;
    while (first <= last && Text.at(first).unicode() <= 32)
        ++first;
    while (last >= first && Text.at(last).unicode() <= 32)
        --last;
    return Text.mid(first, last - first + 1);
}

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) { load(); }

// Every call starts from an empty state. A missing file leaves no lines, with exists_ and failed_
// both false; something unreadable at the path sets failed_ and error_.
void TIniFile::load() {
    lines_.clear();
    bom_ = false;
    exists_ = false;
    failed_ = false;
    error_.clear();

    const QFileInfo info(fileName_);
    if (!info.exists())
        return;
    if (!info.isFile()) {
        failed_ = true;
        error_ = QStringLiteral("not a file");
        return;
    }
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) {
        failed_ = true;
        error_ = file.errorString();
        return;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        failed_ = true;
        error_ = file.errorString();
        return;
    }
    if (data.startsWith(kUtf8Bom)) {
        bom_ = true;
        data.remove(0, kUtf8Bom.size());
    }
    const QString text = QString::fromUtf8(data);
    qsizetype start = 0;
    // A line ends at CR, LF or CR LF, so "a\r\nb\nc" gives three lines. A break at the very end
    // adds no empty line, and LF followed by CR counts as two breaks.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines_.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines_.append(text.mid(start));
    exists_ = true;
}

void TIniFile::save() const {
    QByteArray out;
    if (bom_)
        out += kUtf8Bom;
    for (const QString &line : lines_) {
        out += line.toUtf8();
        out += "\r\n";
    }
    QSaveFile file(fileName_);
    // A file that may be written in a folder that may not be is still written.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw EOrvError(QStringLiteral("Unable to write to %1: %2").arg(fileName_, file.errorString()));
    if (file.write(out) != out.size() || !file.commit())
        throw EOrvError(QStringLiteral("Unable to write to %1: %2").arg(fileName_, file.errorString()));
}

int TIniFile::findSection(const QString &Section) const {
    const QString wanted = TrimBlanks(Section);
    QString name;
    for (int i = 0; i < lines_.size(); ++i)
        if (isHeader(lines_.at(i), &name) && sameName(name, wanted))
            return i;
    return -1;
}

// Returns the next header after the given one, or the line count when the section runs to the end
// of the file. Blank and comment lines in between belong to the section.
int TIniFile::sectionEnd(int header) const {
    for (int i = header + 1; i < lines_.size(); ++i)
        if (isHeader(lines_.at(i)))
            return i;
    return static_cast<int>(lines_.size());
}

// A header of -1 gives -1, so ReadString and ValueExists need no check of their own for a missing
// section.
int TIniFile::findKey(int header, const QString &Key) const {
    if (header < 0)
        return -1;
    const QString wanted = TrimBlanks(Key);
    const int end = sectionEnd(header);
    QString name;
    for (int i = header + 1; i < end; ++i)
        if (isKeyLine(lines_.at(i), &name) && sameName(name, wanted))
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString &Section, const QString &Key,
                             const QString &Default) const {
    // A key present with an empty value gives an empty text, not Default.
    const int line = findKey(findSection(Section), Key);
    if (line < 0)
        return Default;
    QString name, value;
    isKeyLine(lines_.at(line), &name, &value);
    return value;
}

bool TIniFile::SectionExists(const QString &Section) const { return findSection(Section) >= 0; }

bool TIniFile::ValueExists(const QString &Section, const QString &Key) const {
    return findKey(findSection(Section), Key) >= 0;
}

// A repeated name is listed once, in the spelling of its first appearance.
QStringList TIniFile::ReadSections() const {
    QStringList result;
    QString name;
    for (const QString &line : lines_)
        if (isHeader(line, &name) && !result.contains(name, Qt::CaseInsensitive))
            result.append(name);
    return result;
}

QStringList TIniFile::ReadSection(const QString &Section) const {
    QStringList result;
    const int header = findSection(Section);
    if (header < 0)
        return result;
    const int end = sectionEnd(header);
    QString name;
    for (int i = header + 1; i < end; ++i)
        if (isKeyLine(lines_.at(i), &name) && !result.contains(name, Qt::CaseInsensitive))
            result.append(name);
    return result;
}

void TIniFile::WriteString(const QString &Section, const QString &Key, const QString &Value) {
    const QString section = TrimBlanks(Section);
    const QString key = TrimBlanks(Key);
    // The untrimmed texts are checked for line breaks, since a break anywhere would split the
    // written line.
    if (section.isEmpty() || key.isEmpty() || hasLineBreak(Section) || hasLineBreak(Key) ||
        hasLineBreak(Value) || key.contains(QLatin1Char('=')) ||
        key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('[')))
        throw EOrvError(QStringLiteral("Unable to write to %1: the key \"%2\" of section \"%3\" "
                                       "or its value cannot be written as an INI line")
                            .arg(fileName_, key, section));

    load();
    if (failed_)
        throw EOrvError(QStringLiteral("Unable to write to %1: %2").arg(fileName_, error_));

    const int header = findSection(section);
    if (header < 0) {
        // A new section goes at the end, after one blank line when the last line is not already
        // blank.
        if (!lines_.isEmpty() && !TrimBlanks(lines_.last()).isEmpty())
            lines_.append(QString());
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.append(key + QLatin1Char('=') + Value);
    } else if (const int line = findKey(header, key); line >= 0) {
        QString name;
        isKeyLine(lines_.at(line), &name);
        // The key keeps the spelling already in the file: writing "port" over "Port=1" keeps
        // "Port" as the name.
        lines_[line] = name + QLatin1Char('=') + Value;
    } else {
        int insertAt = sectionEnd(header);
        // The new key goes before the blank lines that end the section. With "[A]", "x=1", "",
        // "[B]", writing y=2 gives "[A]", "x=1", "y=2", "", "[B]".
        while (insertAt - 1 > header && TrimBlanks(lines_.at(insertAt - 1)).isEmpty())
            --insertAt;
        lines_.insert(insertAt, key + QLatin1Char('=') + Value);
    }
    try {
        save();
    } catch (const EOrvError &) {
        load(); // hold what the file really says
        throw;
    }
    exists_ = true;
}
