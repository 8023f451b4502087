#pragma once
// Upload of the daily point-of-sale summaries by trading date (trigger type
// GSMPSS).
bool hs_Process_POSDailySummary();
bool hs_Read_POSDailySummary();
bool hs_Upsert_POSDailySummary();
