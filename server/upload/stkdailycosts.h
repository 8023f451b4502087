#pragma once
// Upload of the daily stock costs by period (trigger type GSMSDC).
bool hs_Process_STKDailyCosts();
bool hs_Read_STKDailyCosts();
bool hs_Upsert_STKDailyCosts();
