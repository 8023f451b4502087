#pragma once
// Upload of the stock master costs and the price table (trigger type GSMSMT):
// the store's stock master costs update the head-office stock master rows
// (never inserting), then the branch's whole price table is updated or
// inserted at the head office.
bool hs_Process_STKMaster();
bool hs_Read_STKMaster();
bool hs_Update_STKMaster();
bool hs_Read_STKPrice();
bool hs_Upsert_STKPrice();
