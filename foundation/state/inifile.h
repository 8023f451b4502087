#pragma once
// The program's INI file reader and writer. One class serves every INI file
// of the program: the workstation configuration, the service settings and
// the session files.
//
// Rules, as the suite's INI files have always been read:
//  * section and key names are compared without letter case;
//  * a line whose first non-blank character is ";" is a comment; a ";" later
//    in a line is part of the value;
//  * a value is taken exactly as written between the first "=" and the end of
//    the line (backslashes, ";", ",", quotes all belong to it); only the blanks
//    around names and values are dropped;
//  * of two sections with the same name the first one counts, and of two keys
//    with the same name in a section the first one;
//  * a missing file reads as empty;
//  * a write changes one line (or adds the section and the line) and keeps
//    every other line as it was; files are read as UTF-8 (a byte-order mark is
//    tolerated and kept) and written with CR LF line ends.
#include <QString>
#include <QStringList>

// The program's Trim: drops blanks and control characters at both ends.
QString TrimBlanks(const QString &Text);

class TIniFile {
public:
    // Reads the file at once; a missing file gives an empty one.
    explicit TIniFile(QString fileName);

    const QString &FileName() const { return fileName_; }
    // True when the file was there and has been read.
    bool Exists() const { return exists_; }
    // True when something is at the path that could not be read as a file.
    // Reads then give their defaults and writes are refused, so that a file
    // that could not be read is never overwritten.
    bool Failed() const { return failed_; }
    QString ErrorString() const { return error_; }

    QString ReadString(const QString &Section, const QString &Key, const QString &Default) const;
    bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Key) const;
    // Section names in file order, each once.
    QStringList ReadSections() const;
    // Key names of a section in file order, each once.
    QStringList ReadSection(const QString &Section) const;

    // Writes Key=Value into Section and saves the file at once: the file and
    // the section are created when missing, an existing value of the key is
    // replaced. The file is read again first, so that a write never undoes
    // what another writer saved meanwhile. Throws EOrvError, naming the file,
    // when the file cannot be read or written, or when the names or the value
    // cannot be held by an INI line (an empty name, a line break, a "=" in the
    // key).
    void WriteString(const QString &Section, const QString &Key, const QString &Value);

private:
    void load();
    void save() const;
    int findSection(const QString &Section) const;          // header line, or -1
    int sectionEnd(int header) const;                       // line after the section's last line
    int findKey(int header, const QString &Key) const;      // key line, or -1

    QString fileName_;
    QStringList lines_;
    bool bom_ = false;
    bool exists_ = false;
    bool failed_ = false;
    QString error_;
};
