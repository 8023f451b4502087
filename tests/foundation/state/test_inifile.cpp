/*
 * Checks TIniFile against the layout of the suite's ini files. Lookups answer from the content
 * read when the object is built, while WriteString reads the file as it stands at that moment,
 * changes or adds one line and writes the whole file back with CR LF line ends. Names match
 * without letter case or surrounding blanks, a line whose first non-blank is ';' is a comment, and
 * only the first of repeated keys or sections counts. Exists and Failed tell a missing file apart
 * from one that cannot be read. Writes that cannot reach the file, or whose names or values a line
 * cannot hold, raise EOrvError.
 */
#include "foundation/state/inifile.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// ASSERT in a void helper returns only from the helper, so a failed open is reported but the
// caller carries on. The bytes are flushed when f closes at the end of the helper.
void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readBytes(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Each test gets its own temporary folder, and path() names a file inside it, test.ini by default.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name = QStringLiteral("test.ini")) const {
        return dir.filePath(name);
    }
};

struct ReadCase {
    const char *what;
    QByteArray content;
    const char *section;
    const char *key;
    // ReadString is called with the default "<default>", so an expected value equal to it means
    // the key must not be found.
    QString expected; // "<default>" when the default should come back
};

TEST_F(IniFileTest, ReadsAsTheSuitesFilesAreWritten) {
    const QString def = QStringLiteral("<default>");
    // The value is everything after the first equals sign, with outer blanks trimmed and nothing
    // inside interpreted, so backslashes, quotes, ';' and '=' stay. An empty value is still a hit.
    // A second "[a]" after "[A]" is never searched, so its key is not found. CR LF, LF or CR alone
    // all end a line, and a leading byte-order mark is skipped.
    const ReadCase cases[] = {
        {"names without letter case", "[Common]\r\nHost=srv1\r\n", "COMMON", "host", "srv1"},
        {"blanks around names and values", "  [ Common ]  \r\n\t Host \t=  srv 1  \r\n", "Common",
         "Host", "srv 1"},
        {"blanks around the asked names", "[Common]\r\nBDActive=Y\r\n", " Common ", "BDActive ",
         "Y"},
        {"key written with a trailing blank", "[HelpDevice]\r\nBDActive =Y\r\n", "HelpDevice",
         "BDActive", "Y"},
        {"backslashes kept", "[A]\r\nPath=C:\\Orv\\SQL\\\r\n", "A", "Path", "C:\\Orv\\SQL\\"},
        {"semicolon and comma inside a value", "[A]\r\nPswd=pa;ss,wd ; x\r\n", "A", "Pswd",
         "pa;ss,wd ; x"},
        {"quotes kept", "[A]\r\nName=\"Main Store\"\r\n", "A", "Name", "\"Main Store\""},
        {"equals sign inside a value", "[A]\r\nConn=a=b;c=d\r\n", "A", "Conn", "a=b;c=d"},
        {"empty value is not the default", "[A]\r\nKey=\r\n", "A", "Key", ""},
        {"comment at line start", "[A]\r\n;Key=x\r\n", "A", ";Key", def},
        {"comment after blanks", "[A]\r\n   ; Key=x\r\nKey=y\r\n", "A", "Key", "y"},
        {"hash is no comment", "[A]\r\n#Key=x\r\n", "A", "#Key", "x"},
        {"line without equals sign", "[A]\r\nKey\r\n", "A", "Key", def},
        {"missing key", "[A]\r\nOther=1\r\n", "A", "Key", def},
        {"missing section", "[A]\r\nKey=1\r\n", "B", "Key", def},
        {"key of another section", "[A]\r\nX=1\r\n[B]\r\nKey=2\r\n", "A", "Key", def},
        {"key before any section", "Key=0\r\n[A]\r\nX=1\r\n", "A", "Key", def},
        {"first of two keys", "[A]\r\nKey=1\r\nKEY=2\r\n", "A", "Key", "1"},
        {"first of two sections", "[A]\r\nX=1\r\n[a]\r\nKey=2\r\n", "A", "Key", def},
        {"LF line ends", "[A]\nKey=lf\n", "A", "Key", "lf"},
        {"CR line ends", "[A]\rKey=cr\r", "A", "Key", "cr"},
        {"last line without line end", "[A]\r\nKey=end", "A", "Key", "end"},
        {"byte-order mark", "\xEF\xBB\xBF[A]\r\nKey=bom\r\n", "A", "Key", "bom"},
        {"UTF-8 text", "[Caf\xC3\xA9]\r\nName=\xCE\xA9mega \xE2\x82\xAC\r\n", "CAF\xC3\x89", "Name",
         QString::fromUtf8("\xCE\xA9mega \xE2\x82\xAC")},
        {"bracket inside a section name", "[A]B]\r\nKey=v\r\n", "A]B", "Key", "v"},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file and builds a new reader, so no content carries over
        // from the case before.
        writeBytes(path(), c.content);
        const TIniFile ini(path());
        EXPECT_TRUE(ini.Exists());
        EXPECT_FALSE(ini.Failed());
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), def),
                  c.expected);
    }
}

TEST_F(IniFileTest, ListsSectionsAndKeysOnceInFileOrder) {
    // ReadSections lists each name once, in first-seen order. ReadSection("b") gives only the keys
    // of the first [B]: the ';c' comment and the duplicate "Z" are skipped, and w from the later
    // [b] is left out, so ValueExists is false for it.
    writeBytes(path(), "; head\r\n[B]\r\nz=1\r\n;c=2\r\ny=2\r\nZ=3\r\n[A]\r\nx=1\r\n[b]\r\nw=1\r\n");
    const TIniFile ini(path());
    EXPECT_EQ(ini.ReadSections(), QStringList({"B", "A"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("b")), QStringList({"z", "y"}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("a")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("C")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("B"), QStringLiteral("Y")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("B"), QStringLiteral("w")));
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
    // A missing file is not a failure: Exists is false, Failed is false, and every read gives the
    // default.
    const TIniFile ini(path(QStringLiteral("none.ini")));
    EXPECT_FALSE(ini.Exists());
    EXPECT_FALSE(ini.Failed());
    EXPECT_EQ(ini.ReadString("A", "Key", "dflt"), QStringLiteral("dflt"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

struct WriteCase {
    const char *what;
    // A null initial means the file is removed and not written again before the write.
    const char *initial; // nullptr: no file
    const char *section;
    const char *key;
    const char *value;
    QByteArray expected;
};

TEST_F(IniFileTest, WriteChangesOneLineAndKeepsTheRest) {
    // The suite text holds a comment line, an indented key with a trailing note, and a blank line
    // before [B], all of which must come back byte for byte. A new key goes after the section's
    // last non-blank line, before the blank one. A new section is appended after a blank line.
    const char *suite = "; workstation\r\n[A]\r\nk=1\r\n  Other = 2 ; note\r\n\r\n[B]\r\nk=3\r\n";
    const WriteCase cases[] = {
        {"creates file and section", nullptr, "orvSYS", "DBDisplayName", "Main Store",
         "[orvSYS]\r\nDBDisplayName=Main Store\r\n"},
        {"replaces a value, names matched without case", suite, "a", "K", "9",
         "; workstation\r\n[A]\r\nk=9\r\n  Other = 2 ; note\r\n\r\n[B]\r\nk=3\r\n"},
        {"adds a key after the section's last line", suite, "A", "New", "x",
         "; workstation\r\n[A]\r\nk=1\r\n  Other = 2 ; note\r\nNew=x\r\n\r\n[B]\r\nk=3\r\n"},
        {"adds a section at the end", suite, "C", "k", "4",
         "; workstation\r\n[A]\r\nk=1\r\n  Other = 2 ; note\r\n\r\n[B]\r\nk=3\r\n\r\n[C]\r\nk=4\r\n"},
        {"LF file comes back with CR LF", "[A]\nk=1\nj=2", "A", "j", "3", "[A]\r\nk=1\r\nj=3\r\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "A", "k", "2",
         "\xEF\xBB\xBF[A]\r\nk=2\r\n"},
        {"value written as given", nullptr, "S", "P", "C:\\a;b,\"c\" =\xE2\x82\xAC",
         "[S]\r\nP=C:\\a;b,\"c\" =\xE2\x82\xAC\r\n"},
        {"names written without their blanks", nullptr, " S ", "BDActive ", "Y",
         "[S]\r\nBDActive=Y\r\n"},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The check is made twice, once on the raw bytes and once through a fresh reader. The
        // reader's answer is the value with outer blanks trimmed, hence TrimBlanks.
        QFile::remove(path());
        if (c.initial)
            writeBytes(path(), c.initial);
        TIniFile ini(path());
        ini.WriteString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                        QString::fromUtf8(c.value));
        EXPECT_EQ(readBytes(path()), c.expected);
        EXPECT_EQ(TIniFile(path()).ReadString(QString::fromUtf8(c.section),
                                              QString::fromUtf8(c.key), "<default>"),
                  TrimBlanks(QString::fromUtf8(c.value)));
    }
}

TEST_F(IniFileTest, WriteWorksOnTheFileAsItIsNow) {
    // Both objects exist before either one writes, yet the second write keeps one=1. So
    // WriteString reads the file afresh instead of using the content loaded at construction.
    TIniFile first(path());
    TIniFile second(path());
    first.WriteString("A", "one", "1");
    second.WriteString("A", "two", "2");
    EXPECT_EQ(readBytes(path()), QByteArray("[A]\r\none=1\r\ntwo=2\r\n"));
}

TEST_F(IniFileTest, RefusesWhatAnIniLineCannotHold) {
    writeBytes(path(), "[A]\r\nk=1\r\n");
    // Refused are values with line ends, keys containing '=' or starting with ';' or '[', a blank
    // key, an empty section, and a section with a line end. Each raises EOrvError and leaves the
    // file unchanged.
    const struct {
        const char *section, *key, *value;
    } bad[] = {
        {"A", "k", "1\r\nInjected=1"}, {"A", "k", "1\n[B]"}, {"A", "k=x", "1"}, {"A", " ", "1"},
        {"", "k", "1"},               {"A\n", "k", "1"},    {"A", ";k", "1"},  {"A", "[k", "1"},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.key);
        TIniFile ini(path());
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EOrvError);
        EXPECT_EQ(readBytes(path()), QByteArray("[A]\r\nk=1\r\n"));
    }
}

TEST_F(IniFileTest, WriteThatCannotReachTheFileRaisesNamingIt) {
    // A write into a missing folder, or onto a path that is a folder, raises EOrvError naming the
    // path. A TIniFile built on a folder reports Failed, and the folder is left as it was.
    const QString inMissingFolder = dir.filePath(QStringLiteral("nofolder/x.ini"));
    const QString isFolder = dir.filePath(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    for (const QString &target : {inMissingFolder, isFolder}) {
        SCOPED_TRACE(target.toStdString());
        TIniFile ini(target);
        try {
            ini.WriteString("A", "k", "1");
            ADD_FAILURE() << "no error raised";
        } catch (const EOrvError &e) {
            EXPECT_TRUE(e.Message().contains(target)) << e.what();
        }
    }
    EXPECT_TRUE(TIniFile(isFolder).Failed());
    EXPECT_TRUE(QFileInfo(isFolder).isDir());
}

TEST_F(IniFileTest, FileThatCannotBeReadIsNeverOverwritten) {
    // Root bypasses permission checks, so the unreadable file this case needs cannot be made.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    writeBytes(path(), "[A]\r\nk=1\r\n");
    // With only write permission the reader fails, answers with defaults and refuses to write,
    // since a write-back would replace content it could not read. Permissions are restored before
    // readBytes so the final check can read the file.
    QFile::setPermissions(path(), QFileDevice::WriteOwner);
    TIniFile ini(path());
    EXPECT_TRUE(ini.Failed());
    EXPECT_EQ(ini.ReadString("A", "k", "dflt"), QStringLiteral("dflt"));
    EXPECT_THROW(ini.WriteString("A", "j", "2"), EOrvError);
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readBytes(path()), QByteArray("[A]\r\nk=1\r\n"));
}

} // namespace
