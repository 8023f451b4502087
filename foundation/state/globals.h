/*
 * Declares the program-wide state as C++17 inline variables, so every unit that includes the
 * header shares one instance of each field. sg_InitGlobals gives many fields their start values
 * and creates the owned buffers and lists. Other code then reads and writes the fields directly;
 * sg_CheckEXEVersion, for example, sets SystemVersion and EXETitle. Return registers carry results
 * between calls and are cleared by kind with sg_ClearReturns. SysFuncGlobal_Finalize and
 * SysFuncOrvanta_Finalize clear different groups of fields at exit.
 */
#pragma once
// Program-wide state. Every unit of the program reads and writes these fields
// by name; they live for the whole run on the main thread.
#include "foundation/state/linestore.h"
#include "foundation/state/records.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class QWidget;
// Only pointers to this type are held, so a declaration is enough.
class QTableWidget;

// ---- Program files and folders -------------------------------------------
inline QString EXEPath;        // program folder, with a trailing separator
// Includes the extension; sg_VersionPgmName cuts it at the first dot to form the name stored in
// vcVersions.
inline QString EXEName;        // program file name
// TempPath, SQLPath, LogPath and PDFPath are each EXEPath plus the folder name and a trailing "/",
// set by sg_InitGlobals.
inline QString TempPath;
inline QString SQLPath;
inline QString LogPath;
inline QString PDFPath;
// When blank, it is filled from the description recorded in vcVersions; it is written as the
// description of a new vcVersions row.
inline QString EXETitle;
// Read from the program file's version block as major.minor.release, such as "2.05.03", or "0.0.0"
// when no valid block is found.
inline QString EXEVersion;
// The version recorded in vcVersions, set by sg_CheckEXEVersion when the program's row exists;
// compared with EXEVersion ignoring letter case.
inline QString SystemVersion;
inline QString BuildVersion;

// ---- Machine identity ------------------------------------------------------
inline QString MACAddress;
// Eight upper-case hex digits of the system volume id, such as "1A2B3C4D", or empty when the
// platform gives none.
inline QString VolumeSerial;
// At most twenty characters of the computer name.
inline QString PCName;
inline QString IPAddress;
inline QString WinUser;

// ---- Suite, program and session -----------------------------------------
inline QString SuiteCode;
// Names the session file's section: the value is trimmed and prefixed with "orv".
inline QString PgmModCode;
inline int PgmAccessNo = 0;
inline bool ServerFlag = false;
// Starts as "Default". When it forms the session file name, slashes, backslashes and control
// characters become "_".
inline QString SessionName;
inline std::array<bool, 4> SessionFlags{};
inline QString UserCode;
inline QString UserPswd;
inline QString UserName;
inline QString UserEMail;
inline QString UserCellNo;
inline QString UseSession;
inline QString DefaultPrinter;
inline QString LogInResult;
inline QString StoreSPID;
inline QString LogInCO;
inline QString LogInBranch;
inline int PeriodError = 0;
inline int CurrentAP = 0;
inline QString CurrentAPFrom;
inline QString CurrentAPTo;

// ---- Database settings -----------------------------------------------------
struct TCommonDBSettings {
    QString Connector, Host, User, Pswd, DBName, OnAzure;
};
struct TLocalDBSettings {
    QString Connector, Host, User, Pswd, DBName, StandAloneTill, OnAzure;
};
struct TTillDBSettings {
    QString Connector, Host, User, Pswd, DBName, AllowDBConnect, OnAzure;
};
struct TTillDeviceSettings {
    QString FixIP, HawkEye, ScaleAttached, ScalePort, ScaleBaudRate, ScaleDataBits,
        ScaleStopBits, ScaleParity, ScaleMachine, SignPad, TillLoginWH, CardDeviceType,
        CardDeviceID, AltPrinter1, AltPrinter2, AltPrinter3, BDActive, BDDeviceCode,
        BDDeviceName;
};
struct THelpDeviceSettings {
    QString DeviceActive, DeviceIni, DeviceUseCP, DeviceCP, DeviceUseIP, DeviceIPAddr,
        DeviceIPPort, RevmaxActive, RevmaxURL;
};
struct TCompanyDBSettings {
    int RecID = 0;
    QString DisplayName, DBHost, DBDBase, DBUser, DBPswd, DBOnAzure, DefCO, DefBranch,
        DefHQBranch;
};

// Starts with the same connector text that sg_InitGlobals gives the Connector of the three
// database settings.
inline QString CoDBConnector;
inline TCommonDBSettings CommonDBSettings;
inline TLocalDBSettings LocalDBSettings;
inline TTillDBSettings TillDBSettings;
inline TTillDeviceSettings TillDeviceSettings;
inline THelpDeviceSettings HelpDeviceSettings;
inline QString ConfigFormat;
inline QString SvrCat;
inline TCompanyDBSettings CompanyDBSettings;

// ---- Company, branch and user session -----------------------------------
struct TCompanyInfo {
    QString CO, COName, COBusAddress1, COBusAddress2, COBusAddress3, COBusAddress4,
        COPostAddress1, COPostAddress2, COPostAddress3, COPostAddress4, COPhone, COFax,
        COEMail, CORegNo, COVatNo, COWebSite, COBankName, COBranchName, COBranchCode,
        COAccNo, COAccName;
};
struct TBranchInfo {
    QString Branch, BRName, ShortName, BRBusAddress1, BRBusAddress2, BRBusAddress3,
        BRBusAddress4, BRPostAddress1, BRPostAddress2, BRPostAddress3, BRPostAddress4, BRTel,
        BRFax, BREmail, BRWebSite, BRRegNo, BRVATNo, Online, BranchType, TradingBranch,
        BranchCategory, BRStatusBarColor, BRBankName, BRBranchName, BRBranchCode, BRAccNo,
        BRAccName;
};
struct TCompanyParams {
    QString CO30, CO80, CO81, CO82, CO83, CO84;
    QString CCYCode, CCYName, CCYSymbol;
    int CCYNumCode = 0;
};
struct TUserSession {
    QString DefWH, DefSalesRep, DefAccount, DefTillNo, UserCode;
    int UserID = 0;
    QString Supervisor, SuperCardNo, AllowCash, AllowCheques, AllowCreditCards, AllowVouchers,
        AllowTransfers, AllowTenderType1, AllowTenderType2, AllowTenderType3, AllowTenderType4,
        TenderType1, TenderType2, TenderType3, TenderType4, TenderForm1, TenderForm2,
        TenderForm3, TenderForm4;
    double LimitCash = 0, LimitCreditCards = 0, LimitVouchers = 0, LimitTransfers = 0,
           LimitTenderType1 = 0, LimitTenderType2 = 0, LimitTenderType3 = 0,
           LimitTenderType4 = 0;
    QString AllowViewCost, AllowViewProfit, ProfitCalcCost, PswdDate, PswdExp;
    int PswdExpDays = 0;
    QString COFTillNo, COFTillName;
};
struct TSessionGLParams {
    QString GLG28;
    int CO40 = 0, GLG29 = 0, GLG30 = 0;
};

inline TCompanyInfo CompanyInfo;
inline TBranchInfo BranchInfo;
inline TCompanyParams CompanyParams;

// Shared-module order of ShareCO and ShareBranch.
enum TShareModule { shSTK = 0, shCRD, shDEB, shGLG, shPUR, shVIP };
inline TUserSession UserSession;
inline TSessionGLParams SessionGLParams;
// Indexed by TShareModule, from shSTK at 0 through shVIP at 5, which covers all six entries;
// ShareBranch uses the same order.
inline std::array<QString, 6> ShareCO;
inline std::array<QString, 6> ShareBranch;
inline QString UserGroup;

// Fifteen arrays of 300 parameter texts, indexed 1 to 300 (index 0 unused),
// in the order CO, BRANCH, CRD, STK, DEB, POS, PUR, REP, GSM, UTL, GLG, COF,
// SYS, TIL, VIP.
inline const QStringList ModuleParamCodes = {
    "CO", "BRANCH", "CRD", "STK", "DEB", "POS", "PUR", "REP",
    "GSM", "UTL", "GLG", "COF", "SYS", "TIL", "VIP"};
using TModuleParamArray = std::array<QString, 301>;
// The outer index is a code's position in ModuleParamCodes. So the STK texts are ModuleParams[3]
// and the fifth of them is ModuleParams[3][5]. Each inner array has 301 entries so that 1 to 300
// can be used directly.
inline std::array<TModuleParamArray, 15> ModuleParams;

// Seven hidden work grids, made by the start-up.
inline std::array<QTableWidget *, 7> WorkGrids{};

// ---- Settings of the service --------------------------------------------
inline QString SystemUserCode;
inline QString SystemUserPswd;
inline QString PrivilegedUserCode;

// ---- Errors ---------------------------------------------------------------
inline QString LastError;
inline QString LastErrorComment;
inline QString ExtraLogMsg;

// ---- Return registers ------------------------------------------------------
inline QString RetStr1;
// sg_ClearReturns("S") empties RetStr1 to RetStr15.
inline QString RetStr2;
inline QString RetStr3;
inline QString RetStr4;
inline QString RetStr5;
inline QString RetStr6;
inline QString RetStr7;
inline QString RetStr8;
inline QString RetStr9;
inline QString RetStr10;
inline QString RetStr11;
inline QString RetStr12;
inline QString RetStr13;
inline QString RetStr14;
inline QString RetStr15;
// sg_ClearReturns("I") sets RetInt1 to RetInt12 to 0.
inline int RetInt1 = 0;
inline int RetInt2 = 0;
inline int RetInt3 = 0;
inline int RetInt4 = 0;
inline int RetInt5 = 0;
inline int RetInt6 = 0;
inline int RetInt7 = 0;
inline int RetInt8 = 0;
inline int RetInt9 = 0;
inline int RetInt10 = 0;
inline int RetInt11 = 0;
inline int RetInt12 = 0;
// sg_ClearReturns("D") sets RetDbl1 to RetDbl12 to 0.0.
inline double RetDbl1 = 0.0;
inline double RetDbl2 = 0.0;
inline double RetDbl3 = 0.0;
inline double RetDbl4 = 0.0;
inline double RetDbl5 = 0.0;
inline double RetDbl6 = 0.0;
inline double RetDbl7 = 0.0;
inline double RetDbl8 = 0.0;
inline double RetDbl9 = 0.0;
inline double RetDbl10 = 0.0;
inline double RetDbl11 = 0.0;
inline double RetDbl12 = 0.0;
// sg_ClearReturns("B") sets RetBool1 to RetBool6 to false.
inline bool RetBool1 = false;
inline bool RetBool2 = false;
inline bool RetBool3 = false;
inline bool RetBool4 = false;
inline bool RetBool5 = false;
inline bool RetBool6 = false;

// ---- Status panels (six logical panels, index 1 to 6) --------------------
inline std::array<QString, 7> StatusPanelText;
inline std::array<QString, 7> StatusPanelKind;

// ---- Hidden buffers, lists and records ----------------------------------
inline std::unique_ptr<TLineStore> LogMemo;
// Null before sg_InitGlobals and after SysFuncGlobal_Finalize, like each owned buffer and list
// below.
inline std::unique_ptr<TLineStore> SQLBuffer1;
inline std::unique_ptr<TLineStore> SQLBuffer2;
inline std::unique_ptr<QStringList> VisPrograms;
inline std::unique_ptr<TObjectList<TOpenForm>> OpenForms;
inline std::unique_ptr<TObjectList<TReportCriterion>> ReportCriteria;
inline std::unique_ptr<TObjectList<TReportCriterion>> ReportCriteria2;
inline std::unique_ptr<TObjectList<TSelectionList>> SelectionLists;
inline std::unique_ptr<TObjectList<TVatRate>> VatRates;
inline std::unique_ptr<TObjectList<TParameter>> Parameters;
inline std::unique_ptr<TObjectList<TAccessRule>> AccessRules;
inline std::unique_ptr<TObjectList<TRepAccessRule>> RepAccessRules;

// ---- Operations ------------------------------------------------------------
// Gives the state its start values and creates the folders, buffers and lists.
void sg_InitGlobals();
// Clears return registers: "S", "I", "D", "B" or empty for all four kinds.
void sg_ClearReturns(const QString &Kind);
// Writes Key=Value into the current session's file.
void sg_WriteSessionIni(const QString &Key, const QString &Value);
// Releases the program-wide lists and texts at program exit.
void SysFuncGlobal_Finalize();
// Clears UserSession, SessionGLParams, UserGroup, ShareCO, ShareBranch and ModuleParams, the
// fields SysFuncGlobal_Finalize does not touch.
void SysFuncOrvanta_Finalize();
