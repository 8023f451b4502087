#pragma once
// Upload of the stock balances (trigger type GSMBAL): every balance row of the
// trigger's company and branch is updated or inserted at the head office.
bool hs_Process_STKBalance();
bool hs_Read_STKBalance();
bool hs_Upsert_STKBalance();
