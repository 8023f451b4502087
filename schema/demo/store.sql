-- Demo store database: a few days of stock statistics and pending triggers
-- that upload them.
INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, SaleCostEx, SaleExcl, Onhand, Units)
VALUES ('01', '001', 'BREAD01', '', 202512, 14, 42, 301.5, 546, 18, 1),
       ('01', '001', 'MILK02', '', 202512, 14, 65, 780.25, 1170, 40, 1),
       ('01', '001', 'EGGS12', 'TRAY', 202512, 14, 12, 420, 598.8, 6, 12),
       ('01', '001', 'BREAD01', '', 202512, 15, 39, 280, 507, 22, 1),
       ('01', '001', 'MILK02', '', 202512, 15, 71, 852.5, 1278, 35, 1);
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode) VALUES
    ('0', '01', '001', 'GSMSDS', '20251214'),
    ('0', '01', '001', 'GSMSDS', '202512');

-- The server's system user (its code and password are the demo's settings of
-- the service), the company, branch, accounting periods and tax rates.
INSERT INTO SysUser (UserCode, UserPswd, UserName, Status, UserGroup, DefCO, DefBranch)
VALUES ('SYSTEM', 'DEMO', 'System User', 'A', 'ADMIN', '01', '001');
INSERT INTO SysUserGroup (CO, UserGroup) VALUES ('01', 'ADMIN');
INSERT INTO SysUserComp (UserCode, CO, Branch) VALUES ('SYSTEM', '01', '001');
INSERT INTO SysCompany (CO, COName) VALUES ('01', 'Demo Retail');
INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01', '001', 'Demo Store');
INSERT INTO SysTax (SeqNo, TaxCode, TaxDesc, TaxRate, FromDate, ToDate)
VALUES (1, 'S', 'Standard', 15, '2000/01/01', '2099/12/31');
