/*
 * Checks the program's global state. sg_InitGlobals takes the program file path set through the
 * platform layer and derives the program folder, the program name and the sub-folder paths from
 * it. It then creates the folders, stores the machine identity and start values, and allocates the
 * shared lists and buffers. sg_ClearReturns empties the return registers of one kind, and
 * sg_WriteSessionIni writes one key into a per-session ini file under Session. The two finalisers
 * free the lists and blank the texts again. Each GlobalsTest calls init() itself inside a fresh
 * temporary folder, and a ModalCloser dismisses any modal box the start-up raises.
 */
#include "foundation/state/globals.h"
#include "foundation/state/machine.h"
#include "platform/application.h"
#include "platform/errors.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Gives "<missing>" for a file that cannot be opened, so a comparison fails with a readable value
// instead of matching empty content.
QByteArray readBytes(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Every folder the initialiser must create beside the program file.
const QStringList kFolders = {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"};

// The start-up waits on any message box an identity routine shows (the
// version routine does when the program file has no version block); close
// it, as an operator would.
class ModalCloser {
public:
    // QTimer fires only while an event loop runs. The test body runs none, so the check runs
    // inside the modal box's own loop and closes whatever modal widget is active, polling every 20
    // ms.
    ModalCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        timer_.start(20);
    }
private:
    QTimer timer_;
};

class GlobalsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ModalCloser closer;
    // Names a program file inside the temporary folder. The file is never created, so the version
    // routine finds no block and raises the box that closer dismisses.
    QString program() const { return dir.path() + QStringLiteral("/orvHQServer"); }
    void init() {
        // The path must be set before sg_InitGlobals, because EXEPath and EXEName are derived from
        // it.
        platform::SetProgramFilePath(program());
        sg_InitGlobals();
    }
    // Clearing the path keeps later tests from picking up this folder, which is deleted together
    // with dir.
    void TearDown() override { platform::SetProgramFilePath(QString()); }
};

TEST_F(GlobalsTest, InitGivesStartValuesAndMakesTheFolders) {
    // Every value set here must be overwritten by the initialiser, except UserCode, which must
    // stay as it was.
    UserCode = QStringLiteral("before");
    SessionFlags.fill(true);
    ConfigFormat = SvrCat = ExtraLogMsg = QStringLiteral("x");
    ServerFlag = true;
    PgmAccessNo = 4;

    init();

    // EXEPath is the program's folder with a trailing slash, and each sub-folder path adds its own
    // name and another slash.
    EXPECT_EQ(EXEPath, dir.path() + QStringLiteral("/"));
    EXPECT_EQ(EXEName, QStringLiteral("orvHQServer"));
    EXPECT_EQ(TempPath, EXEPath + QStringLiteral("TEMP/"));
    EXPECT_EQ(SQLPath, EXEPath + QStringLiteral("SQL/"));
    EXPECT_EQ(LogPath, EXEPath + QStringLiteral("LOGS/"));
    EXPECT_EQ(PDFPath, EXEPath + QStringLiteral("PDF/"));
    for (const QString &path : {TempPath, SQLPath, LogPath, PDFPath})
        EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
    for (const QString &name : kFolders)
        EXPECT_TRUE(QFileInfo(EXEPath + name).isDir()) << name.toStdString();

    // The stored identity values must equal a direct call to each routine, so the initialiser
    // keeps their results unchanged.
    EXPECT_EQ(MACAddress, GetMACAddress());
    EXPECT_EQ(VolumeSerial, GetVolumeSerial());
    EXPECT_EQ(PCName, GetPCName());
    EXPECT_EQ(WinUser, GetWindowsUser());
    EXPECT_EQ(IPAddress, GetIPAddress());
    EXPECT_EQ(EXEVersion, GetProgramVersion());

    // All four connector texts must start with the same value.
    for (const QString *c : {&CoDBConnector, &TillDBSettings.Connector,
                             &CommonDBSettings.Connector, &LocalDBSettings.Connector})
        EXPECT_EQ(*c, QStringLiteral("SQLOLEDB.1"));
    EXPECT_EQ(SessionFlags, (std::array<bool, 4>{}));
    EXPECT_EQ(ConfigFormat, QStringLiteral("0"));
    EXPECT_TRUE(SvrCat.isEmpty());
    EXPECT_TRUE(ExtraLogMsg.isEmpty());
    EXPECT_EQ(SessionName, QStringLiteral("Default"));
    EXPECT_FALSE(ServerFlag);
    EXPECT_EQ(PgmAccessNo, 1);
    EXPECT_EQ(UserCode, QStringLiteral("before")); // not the initialiser's field

    // ASSERT stops the test here if any pointer is null, because the lines after it dereference
    // them. The two buffers, and the two criteria lists below, must be distinct objects so that
    // filling one does not show in the other.
    ASSERT_TRUE(LogMemo && SQLBuffer1 && SQLBuffer2 && VisPrograms);
    EXPECT_NE(SQLBuffer1.get(), SQLBuffer2.get());
    EXPECT_EQ(SQLBuffer1->Count() + SQLBuffer2->Count() + LogMemo->Count(), 0);
    EXPECT_TRUE(VisPrograms->isEmpty());
    ASSERT_TRUE(OpenForms && ReportCriteria && ReportCriteria2 && SelectionLists && VatRates &&
                Parameters && AccessRules && RepAccessRules);
    EXPECT_NE(ReportCriteria.get(), ReportCriteria2.get());
    EXPECT_EQ(OpenForms->Count() + ReportCriteria->Count() + ReportCriteria2->Count() +
                  SelectionLists->Count() + VatRates->Count() + Parameters->Count() +
                  AccessRules->Count() + RepAccessRules->Count(),
              0);
}

// Initialisation must not disturb what already exists. A folder keeps its content, a symbolic link
// to another folder stays a link, and a plain file with a folder's name is neither replaced nor
// allowed to make init throw. The remaining folders are still created.
TEST_F(GlobalsTest, ExistingFoldersAndLinksAreLeftAloneAndFailuresIgnored) {
    QDir root(dir.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("SQL")));
    QFile keep(dir.filePath(QStringLiteral("SQL/keep.sql")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("select 1");
    keep.close();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), dir.filePath(QStringLiteral("LOGS"))));
    QFile blocker(dir.filePath(QStringLiteral("PDF"))); // a file where a folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("x");
    blocker.close();

    EXPECT_NO_THROW(init());

    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("SQL/keep.sql"))), QByteArray("select 1"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("LOGS"))).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("PDF"))).isFile());
    for (const QString &name : {"TEMP", "Upgrades", "Session"})
        EXPECT_TRUE(QFileInfo(dir.filePath(name)).isDir()) << name.toStdString();
}

TEST(ReturnRegisters, ClearReturnsClearsExactlyTheKindAsked) {
    // Holding the registers' addresses lets one loop set and check every register of a kind: 15
    // strings, 12 ints, 12 doubles and 6 bools.
    const std::vector<QString *> strs = {&RetStr1,  &RetStr2,  &RetStr3,  &RetStr4,  &RetStr5,
                                         &RetStr6,  &RetStr7,  &RetStr8,  &RetStr9,  &RetStr10,
                                         &RetStr11, &RetStr12, &RetStr13, &RetStr14, &RetStr15};
    const std::vector<int *> ints = {&RetInt1, &RetInt2, &RetInt3,  &RetInt4,  &RetInt5,  &RetInt6,
                                     &RetInt7, &RetInt8, &RetInt9, &RetInt10, &RetInt11, &RetInt12};
    const std::vector<double *> dbls = {&RetDbl1, &RetDbl2, &RetDbl3,  &RetDbl4,
                                        &RetDbl5, &RetDbl6, &RetDbl7,  &RetDbl8,
                                        &RetDbl9, &RetDbl10, &RetDbl11, &RetDbl12};
    const std::vector<bool *> bools = {&RetBool1, &RetBool2, &RetBool3,
                                       &RetBool4, &RetBool5, &RetBool6};
    // How many registers of a kind are cleared: all of them or none is right.
    const auto cleared = [](const auto &regs, auto isClear) {
        return static_cast<int>(std::count_if(regs.begin(), regs.end(), isClear));
    };
    struct Case {
        const char *kind;
        // The kind is matched exactly. "S", "I", "D" and "B" each clear one kind and an empty text
        // clears all four. Lower case, a leading blank or two letters together clear nothing.
        bool s, i, d, b; // which kinds end cleared
    } cases[] = {
        {"S", true, false, false, false},   {"I", false, true, false, false},
        {"D", false, false, true, false},   {"B", false, false, false, true},
        {"", true, true, true, true},       {"s", false, false, false, false},
        {" S", false, false, false, false}, {"SI", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Every register is set to a non-zero value before each call, so a cleared count of 0 or
        // of the full count comes from this call alone.
        for (QString *r : strs) *r = QStringLiteral("x");
        for (int *r : ints) *r = 7;
        for (double *r : dbls) *r = 1.5;
        for (bool *r : bools) *r = true;
        sg_ClearReturns(QString::fromLatin1(c.kind));
        EXPECT_EQ(cleared(strs, [](QString *r) { return r->isEmpty(); }), c.s ? 15 : 0);
        EXPECT_EQ(cleared(ints, [](int *r) { return *r == 0; }), c.i ? 12 : 0);
        EXPECT_EQ(cleared(dbls, [](double *r) { return *r == 0.0; }), c.d ? 12 : 0);
        EXPECT_EQ(cleared(bools, [](bool *r) { return !*r; }), c.b ? 6 : 0);
    }
}

// The session file is Session/orvSSN-<SessionName>.ini and its section is orv<PgmModCode>, both
// trimmed of blanks. "Default" is the start value, so the first write goes into that file. Writing
// the same key twice leaves one line holding the later value, and the folder then holds exactly
// two files.
TEST_F(GlobalsTest, SessionFileIsNamedAfterTheTrimmedSession) {
    init();
    PgmModCode = QStringLiteral("SYS");
    sg_WriteSessionIni(QStringLiteral("DBDisplayName"), QStringLiteral("Before Config"));
    EXPECT_EQ(readBytes(EXEPath + QStringLiteral("Session/orvSSN-Default.ini")),
              QByteArray("[orvSYS]\r\nDBDisplayName=Before Config\r\n"));

    SessionName = QStringLiteral("  01-A1 ");
    PgmModCode = QStringLiteral(" SYS ");
    sg_WriteSessionIni(QStringLiteral("DBDisplayName"), QStringLiteral("Head Office"));
    sg_WriteSessionIni(QStringLiteral("DBDisplayName"), QStringLiteral("Main Store"));
    EXPECT_EQ(readBytes(EXEPath + QStringLiteral("Session/orvSSN-01-A1.ini")),
              QByteArray("[orvSYS]\r\nDBDisplayName=Main Store\r\n"));
    EXPECT_EQ(QDir(EXEPath + QStringLiteral("Session")).entryList(QDir::Files).size(), 2);
}

// Slashes and backslashes in the session name become underscores, so the file stays inside Session
// and the dots remain as plain text in its name.
TEST_F(GlobalsTest, SessionCodesCannotLeadTheFileOutOfTheSessionFolder) {
    init();
    PgmModCode = QStringLiteral("SYS");
    SessionName = QStringLiteral("../../01-A1\\x");
    sg_WriteSessionIni(QStringLiteral("DBDisplayName"), QStringLiteral("Store"));
    EXPECT_EQ(QDir(EXEPath + QStringLiteral("Session")).entryList(QDir::Files),
              QStringList{QStringLiteral("orvSSN-.._.._01-A1_x.ini")});
}

// Whether the Session folder is gone or a plain file stands in its place, the write raises
// EOrvError. With the folder gone, the message must contain the full file path.
TEST_F(GlobalsTest, SessionFileThatCannotBeWrittenRaisesNamingIt) {
    init();
    PgmModCode = QStringLiteral("SYS");
    const QString session = EXEPath + QStringLiteral("Session");
    const QString file = session + QStringLiteral("/orvSSN-Default.ini");

    ASSERT_TRUE(QDir(session).removeRecursively()); // the folder is missing
    try {
        sg_WriteSessionIni(QStringLiteral("DBDisplayName"), QStringLiteral("x"));
        ADD_FAILURE() << "no error raised for a missing session folder";
    } catch (const EOrvError &e) {
        EXPECT_TRUE(e.Message().contains(file)) << e.what();
    }

    QFile notAFolder(session); // a file stands where the folder should be
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    EXPECT_THROW(sg_WriteSessionIni(QStringLiteral("DBDisplayName"), QStringLiteral("x")),
                 EOrvError);
}

TEST_F(GlobalsTest, FinalizeFreesTheListsOnceAndReleasesTheTexts) {
    // Every list and a sample of texts, integers and indexed cells are filled so the finalisers
    // can be shown to null each list pointer and empty each value. The late cells
    // ModuleParams[14][300], ShareCO[shSTK] and ShareBranch[shVIP] show that whole arrays are
    // blanked, and EXEPath, SessionName and CoDBConnector show that values set by init are blanked
    // too.
    init();
    VatRates->Add()->VATCode = QStringLiteral("S");
    Parameters->Add()->ParamCode = QStringLiteral("SYS");
    AccessRules->Add();
    RepAccessRules->Add();
    OpenForms->Add();
    ReportCriteria->Add();
    ReportCriteria2->Add();
    SelectionLists->Add();
    SystemUserPswd = QStringLiteral("secret");
    LastError = RetStr3 = StatusPanelText[2] = CompanyInfo.CO = QStringLiteral("x");
    RetInt2 = 5;
    UserGroup = UserSession.DefWH = ShareCO[shSTK] = ShareBranch[shVIP] = QStringLiteral("y");
    ModuleParams[14][300] = QStringLiteral("z");

    SysFuncGlobal_Finalize();
    SysFuncOrvanta_Finalize();

    EXPECT_FALSE(VatRates || Parameters || AccessRules || RepAccessRules || OpenForms ||
                 ReportCriteria || ReportCriteria2 || SelectionLists);
    EXPECT_FALSE(LogMemo || SQLBuffer1 || SQLBuffer2 || VisPrograms);
    for (const QString *s : {&SystemUserPswd, &LastError, &RetStr3, &StatusPanelText[2],
                             &CompanyInfo.CO, &EXEPath, &SessionName, &CoDBConnector, &UserGroup,
                             &UserSession.DefWH, &ShareCO[shSTK], &ShareBranch[shVIP],
                             &ModuleParams[14][300]})
        EXPECT_TRUE(s->isEmpty());
    EXPECT_EQ(RetInt2, 0);

    // A second run of the finalisation finds nothing to free.
    EXPECT_NO_THROW(SysFuncGlobal_Finalize());
    EXPECT_NO_THROW(SysFuncOrvanta_Finalize());
}

} // namespace
