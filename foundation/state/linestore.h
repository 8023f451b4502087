#pragma once
// An ordered store of text lines with a whole-text read; serves as the
// hidden log mirror and as the SQL batch buffers.
#include <QString>
#include <QStringList>

class TLineStore {
public:
    void Add(const QString &line) { lines_.append(line); }
    void Clear() { lines_.clear(); }
    int Count() const { return static_cast<int>(lines_.size()); }
    const QStringList &Lines() const { return lines_; }
    QString Line(int i) const { return lines_.value(i); }
    // The lines joined by line breaks, as a multi-line control gives its text.
    QString Text() const { return lines_.join(QStringLiteral("\r\n")); }
private:
    QStringList lines_;
};
