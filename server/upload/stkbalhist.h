#pragma once
// Upload of the stock balance history by accounting period (trigger type
// GSMBLH).
bool hs_Process_STKBalHist();
bool hs_Read_STKBalHist();
bool hs_Upsert_STKBalHist();
