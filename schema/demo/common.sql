-- Demo common database: this server's service settings for company 01,
-- branch 001, with the store and head-office databases embedded beside the
-- program in the folder "demo".
INSERT INTO vcServicesQX (Suite, SvrName, CO, Branch, LocDBConnector, LocDBHost, LocDBDBase, LocDBUser,
    LocDBPswd, RemDBConnector, RemDBHost, RemDBDBase, RemDBUser, RemDBPswd, StartTime, EndTime, RunInterval0)
VALUES ('ORVANTA', 'QXHQSVR', '01', '001', 'SQLOLEDB.1', 'sqlite:demo', 'OrvantaStore', '', '',
    'SQLOLEDB.1', 'sqlite:demo', 'OrvantaHQ', '', '', '00:00:00', '23:59:59', 10);
INSERT INTO vcSettings (DisplayName, DBConnector, DBHost, DBDBase, DBUser, DBPswd, DBOnAzure, DefCO, DefBranch,
    DefHQBranch)
VALUES ('Demo Store', 'SQLOLEDB.1', 'sqlite:demo', 'OrvantaStore', '', '', 'N', '01', '001', '000');
INSERT INTO vcMainMenu (PgmName, DisplayName) VALUES ('orvHQServer', 'Tessaro Head-Office Upload Server');
