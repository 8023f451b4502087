#pragma once
// Upload of the daily stock statistics (trigger type GSMSDS).
bool hs_Process_STKDailyStats();
bool hs_Read_STKDailyStats();
bool hs_Upsert_STKDailyStats();
