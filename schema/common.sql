-- Common suite database of the Orvanta back-office suite (embedded SQLite form).
-- Service settings, company database settings, program versions and titles,
-- error messages and the definitions of system parameters and access rights.
--
-- Every table is STRICT and every text column compares without letter case,
-- as the production SQL Server collation does. Statements end with a semicolon
-- at the end of a line. Comments hold no semicolons or quotes.

-- Service settings: one row per suite, server name, company and branch.
-- Store (Loc...) and head-office (Rem...) connection settings and the run
-- interval of the upload server in seconds.
CREATE TABLE vcServicesQX (
    RecID INTEGER PRIMARY KEY,
    Suite TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    SvrName TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    CO TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Branch TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    LocDBConnector TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    LocDBHost TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    LocDBDBase TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    LocDBUser TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    LocDBPswd TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    RemDBConnector TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    RemDBHost TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    RemDBDBase TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    RemDBUser TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    RemDBPswd TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    StartTime TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    EndTime TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    RunInterval0 INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IX_vcServicesQX_Key ON vcServicesQX (Suite, SvrName, CO, Branch);

-- Database settings: one row per company database with its display name,
-- connection settings and default company and branches.
CREATE TABLE vcSettings (
    RecID INTEGER PRIMARY KEY,
    DisplayName TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DBConnector TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DBHost TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DBDBase TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DBUser TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DBPswd TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DBOnAzure TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DefCO TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DefBranch TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DefHQBranch TEXT COLLATE NOCASE NOT NULL DEFAULT ''
) STRICT;
CREATE INDEX IX_vcSettings_DBDBase ON vcSettings (DBDBase);

-- Recorded program versions: one row per suite and program name.
CREATE TABLE vcVersions (
    RecID INTEGER PRIMARY KEY,
    Suite TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    PgmName TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Description TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Version TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    LastUpd TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    LastPCName TEXT COLLATE NOCASE NOT NULL DEFAULT ''
) STRICT;
CREATE INDEX IX_vcVersions_Key ON vcVersions (Suite, PgmName);

-- Error messages with suggestions: one row per suite and error number.
CREATE TABLE vcErrorMessages (
    RecID INTEGER PRIMARY KEY,
    Suite TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ErrorNo INTEGER NOT NULL DEFAULT 0,
    Message TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Comment TEXT COLLATE NOCASE NOT NULL DEFAULT ''
) STRICT;
CREATE INDEX IX_vcErrorMessages_Key ON vcErrorMessages (Suite, ErrorNo);

-- Programs of the suite with the names shown for them.
CREATE TABLE vcMainMenu (
    RecID INTEGER PRIMARY KEY,
    PgmName TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DisplayName TEXT COLLATE NOCASE NOT NULL DEFAULT ''
) STRICT;
CREATE INDEX IX_vcMainMenu_PgmName ON vcMainMenu (PgmName);

-- System parameter definitions with their default values, per suite.
-- The first letter of ParmType marks company (C), branch (B) and user-group (U)
-- parameters, any other type belongs to the module in ModCode.
CREATE TABLE vcSysParmControl (
    RecID INTEGER PRIMARY KEY,
    Suite TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ParmType TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ModCode TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ParmNo INTEGER NOT NULL DEFAULT 0,
    ParmName TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DefaultValue TEXT COLLATE NOCASE NOT NULL DEFAULT ''
) STRICT;
CREATE INDEX IX_vcSysParmControl_Key ON vcSysParmControl (Suite, ParmType, ModCode, ParmNo);

-- Access right definitions: numbered rights per suite and module.
CREATE TABLE vcSysAccess (
    RecID INTEGER PRIMARY KEY,
    Suite TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ModCode TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    AccessNo INTEGER NOT NULL DEFAULT 0,
    AccessName TEXT COLLATE NOCASE NOT NULL DEFAULT ''
) STRICT;
CREATE INDEX IX_vcSysAccess_Key ON vcSysAccess (Suite, ModCode, AccessNo);
