#pragma once
// Lookups that other units call: the display name of a program, the
// accounting period of a date and the period some steps before another, and
// the hidden work grids that the start-up creates once.
#include <QString>

class QWidget;

// The display name of the program whose file is EXEName (the part before its
// first "."; a name without a dot looks up an empty program name), from the
// suite's menu table, or an empty text. A database error shows the error box
// "SLC-004" and gives an empty text; nothing is raised.
QString slc_GetEXETitle(const QString &EXEName);

// The accounting period of the session's company that contains Date
// ("yyyy/mm/dd"), or 0. Clears every return register first; when found,
// RetStr1 to RetStr4 hold its FromDate, ToDate, APActive and APOpen.
// A database error is raised as EDatabaseError with the routine's text.
int sld_GetPeriod(const QString &Date);

// The period Steps places before AP among the session company's periods
// (Steps 0: AP itself or the nearest period below it), or 0. When found,
// RetInt1 := the period, RetStr1 := its FromDate, RetStr2 := its ToDate,
// RetStr3 := RetStr1 + " - " + RetStr2; otherwise no register is touched.
// A database error is raised as EDatabaseError with the routine's text.
int sld_GetPrevAP(int AP, int Steps);

// Creates the seven hidden work grids on MainWindow (the main window frmMAIN000
// when null) and keeps them in WorkGrids. A grid's slot is emptied when
// the grid is destroyed with its window.
void sforv_CreateWorkGrids(QWidget *MainWindow = nullptr);
