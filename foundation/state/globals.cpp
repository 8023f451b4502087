/*
 * Sets up and clears the program-wide state declared in globals.h. sg_InitGlobals first takes the
 * program folder and file name from the running program. It then reads the machine identity and
 * the program version, gives the settings and paths their start values, creates the buffers and
 * lists, and last makes the sub-folders under EXEPath. sg_ClearReturns empties groups of return
 * registers, and sg_WriteSessionIni stores one value in the current session's INI file. Two
 * finalizers clear the state at exit, split between program-level and session-level fields.
 */
#include "foundation/state/globals.h"
#include "foundation/state/inifile.h"
#include "foundation/state/machine.h"
#include "platform/application.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Start value of every connector field that sg_InitGlobals sets: CoDBConnector and the Connector
// of the three database settings.
const QString kDefaultConnector = QStringLiteral("SQLOLEDB.1");

// The program's sub-folders, made at start-up when missing. The path texts
// below use the same spelling: file names here are case-sensitive.
const QStringList kProgramFolders = {
    QStringLiteral("TEMP"), QStringLiteral("SQL"),      QStringLiteral("LOGS"),
    QStringLiteral("PDF"),  QStringLiteral("Upgrades"), QStringLiteral("Session")};

void makeProgramFolders() {
    for (const QString &name : kProgramFolders) {
        const QString dir = TrimBlanks(EXEPath + name);
        if (QFileInfo(dir).isDir()) // follows links: a link to a folder counts
            continue;
        // One level is enough because EXEPath is the folder of the running program and so already
        // exists.
        QDir().mkdir(dir); // one level; a failure is of no concern here
    }
}

} // namespace

void sg_InitGlobals() {
    const QFileInfo program(platform::ProgramFilePath());
    // EXEPath must be set before anything below it, because the four paths and makeProgramFolders
    // build on it.
    EXEPath = program.absolutePath();
    // absolutePath gives no trailing separator except at a root, so one is added only when it is
    // missing: "/opt/app" becomes "/opt/app/".
    if (!EXEPath.endsWith(QLatin1Char('/')))
        EXEPath += QLatin1Char('/');
    EXEName = program.fileName();

    MACAddress = GetMACAddress();
    VolumeSerial = GetVolumeSerial();
    PCName = GetPCName();
    WinUser = GetWindowsUser();
    IPAddress = GetIPAddress();
    // When the program file holds no valid version block, this shows an error and gives "0.0.0";
    // start-up goes on either way.
    EXEVersion = GetProgramVersion();

    CoDBConnector = kDefaultConnector;
    TillDBSettings.Connector = kDefaultConnector;
    CommonDBSettings.Connector = kDefaultConnector;
    LocalDBSettings.Connector = kDefaultConnector;

    SessionFlags.fill(false);
    ConfigFormat = QStringLiteral("0");
    ExtraLogMsg.clear();
    SvrCat.clear();
    SessionName = QStringLiteral("Default");

    TempPath = EXEPath + QStringLiteral("TEMP/");
    SQLPath = EXEPath + QStringLiteral("SQL/");
    LogPath = EXEPath + QStringLiteral("LOGS/");
    PDFPath = EXEPath + QStringLiteral("PDF/");

    ServerFlag = false;
    PgmAccessNo = 1;

    LogMemo = std::make_unique<TLineStore>();
    SQLBuffer1 = std::make_unique<TLineStore>();
    SQLBuffer2 = std::make_unique<TLineStore>();

    VisPrograms = std::make_unique<QStringList>();

    OpenForms = std::make_unique<TObjectList<TOpenForm>>();
    ReportCriteria = std::make_unique<TObjectList<TReportCriterion>>();
    ReportCriteria2 = std::make_unique<TObjectList<TReportCriterion>>();
    SelectionLists = std::make_unique<TObjectList<TSelectionList>>();
    VatRates = std::make_unique<TObjectList<TVatRate>>();
    Parameters = std::make_unique<TObjectList<TParameter>>();
    AccessRules = std::make_unique<TObjectList<TAccessRule>>();
    RepAccessRules = std::make_unique<TObjectList<TRepAccessRule>>();

    // Runs last, after the paths are set. A folder that could not be made is not reported, so
    // later writes into it fail at that point instead.
    makeProgramFolders();
}

void sg_ClearReturns(const QString &Kind) {
    // An empty Kind clears all four groups. The letters are compared exactly, so "s" or any other
    // text clears nothing.
    const bool all = Kind.isEmpty();
    if (all || Kind == QLatin1String("S")) {
        for (QString *s : {&RetStr1, &RetStr2, &RetStr3, &RetStr4, &RetStr5, &RetStr6, &RetStr7,
                           &RetStr8, &RetStr9, &RetStr10, &RetStr11, &RetStr12, &RetStr13,
                           &RetStr14, &RetStr15})
            s->clear();
    }
    if (all || Kind == QLatin1String("I")) {
        for (int *i : {&RetInt1, &RetInt2, &RetInt3, &RetInt4, &RetInt5, &RetInt6, &RetInt7,
                       &RetInt8, &RetInt9, &RetInt10, &RetInt11, &RetInt12})
            *i = 0;
    }
    if (all || Kind == QLatin1String("D")) {
        for (double *d : {&RetDbl1, &RetDbl2, &RetDbl3, &RetDbl4, &RetDbl5, &RetDbl6, &RetDbl7,
                          &RetDbl8, &RetDbl9, &RetDbl10, &RetDbl11, &RetDbl12})
            *d = 0.0;
    }
    if (all || Kind == QLatin1String("B")) {
        for (bool *b : {&RetBool1, &RetBool2, &RetBool3, &RetBool4, &RetBool5, &RetBool6})
            *b = false;
    }
}

// The session name as part of a file name: the company, branch and user codes
// it is made of come from outside, so a path separator in them must not lead
// the file out of the session folder.
static QString sessionFileName(const QString &name) {
    // Blanks at the ends are dropped first. Then each slash, backslash or control character
    // becomes "_", so "CO/01" gives "CO_01".
    QString n = TrimBlanks(name);
    for (QChar &c : n)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32)
            c = QLatin1Char('_');
    return n;
}

void sg_WriteSessionIni(const QString &Key, const QString &Value) {
    // With SessionName "Default" and PgmModCode "STK", the value goes to
    // Session/orvSSN-Default.ini under the section [orvSTK]. The Session folder is one that
    // sg_InitGlobals makes.
    const QString path =
        EXEPath + QStringLiteral("Session/orvSSN-") + sessionFileName(SessionName) + QStringLiteral(".ini");
    TIniFile ini(path);
    // A file that cannot be written raises here, naming the file; the caller
    // does not catch it.
    ini.WriteString(QStringLiteral("orv") + TrimBlanks(PgmModCode), Key, Value);
}

// After this call the buffers and lists are null until sg_InitGlobals runs again. Integer and bool
// fields outside the return registers, such as PgmAccessNo, ServerFlag and SessionFlags, keep
// their values.
void SysFuncGlobal_Finalize() {
    VatRates.reset();
    Parameters.reset();
    AccessRules.reset();
    RepAccessRules.reset();
    OpenForms.reset();
    ReportCriteria.reset();
    ReportCriteria2.reset();
    SelectionLists.reset();

    // The hidden line stores and the program list go with them.
    LogMemo.reset();
    SQLBuffer1.reset();
    SQLBuffer2.reset();
    VisPrograms.reset();

    for (QString *s :
         {&EXEPath, &EXEName, &TempPath, &SQLPath, &LogPath, &PDFPath, &EXETitle, &EXEVersion,
          &SystemVersion, &BuildVersion, &MACAddress, &VolumeSerial, &PCName, &IPAddress,
          &WinUser, &SuiteCode, &PgmModCode, &SessionName, &UserCode, &UserPswd, &UserName,
          &UserEMail, &UserCellNo, &UseSession, &DefaultPrinter, &LogInResult, &StoreSPID,
          &LogInCO, &LogInBranch, &CurrentAPFrom, &CurrentAPTo, &CoDBConnector, &ConfigFormat,
          &SvrCat, &SystemUserCode, &SystemUserPswd, &PrivilegedUserCode, &LastError,
          &LastErrorComment, &ExtraLogMsg})
        s->clear();
    // Assigning {} gives each settings record its default members: empty texts and, for
    // CompanyDBSettings, a RecID of 0.
    CommonDBSettings = {};
    LocalDBSettings = {};
    TillDBSettings = {};
    TillDeviceSettings = {};
    HelpDeviceSettings = {};
    CompanyDBSettings = {};
    CompanyInfo = {};
    BranchInfo = {};
    CompanyParams = {};
    sg_ClearReturns(QString());
    StatusPanelText.fill(QString());
    StatusPanelKind.fill(QString());
}

// Clears the session-level state that SysFuncGlobal_Finalize leaves alone: the user session, GL
// parameters, user group, shared company and branch codes, and all fifteen module parameter
// arrays.
void SysFuncOrvanta_Finalize() {
    UserSession = {};
    SessionGLParams = {};
    UserGroup.clear();
    ShareCO.fill(QString());
    ShareBranch.fill(QString());
    for (TModuleParamArray &params : ModuleParams)
        params.fill(QString());
}
