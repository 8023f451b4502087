#pragma once
// The session context of a log-in (unit SysLogIn): once the user and the
// session's company and branch codes are fixed, the company and branch
// details, today's accounting period (opened when it is closed), the shared
// branches, the parameters and access rights with the values the session
// keeps, the default bank and currency, and the list of the suite's programs.
//
// Refusals return False with the reason in LastError. Database errors are
// shown in the error box and raised again.

// The whole context load: company, branch, period and shared branches (the
// first that fails ends it with False), then parameters and the program list.
bool sli_LoadCompanyData();

// SysCompany row of CompanyInfo.CO into CompanyInfo.
bool sli_LoadCompany();
// SysBranch row of CompanyInfo.CO / BranchInfo.Branch into BranchInfo.
bool sli_LoadBranch();
// Today's accounting period into CurrentAP, CurrentAPFrom, CurrentAPTo.
// Outside the menu and utility programs a closed period is opened when an
// earlier one exists, and an open period that is not active refuses.
bool sli_GetPeriod();
// Opens and activates period AP of the session's company when an earlier
// period is defined; otherwise says so in a message dialog and writes nothing.
bool sli_OpenPeriod(int AP);
// ShareCO / ShareBranch: the session's company and branch, with the branches
// of the SysBRShare row when there is one.
bool sli_SharedBranches();
// Parameters and access rights, the parameter values the session keeps, the
// default bank and currency. Always True.
bool sli_LoadParams();
// The currency CompanyParams.CCYCode into CompanyParams; False when unknown.
bool sli_LoadCCYDetails();
// The bank of parameter CO/69 into the company's bank details.
void sli_LoadDefaultBank();
// Display names of every program of the suite into VisPrograms.
void sli_LoadVisProgs();
