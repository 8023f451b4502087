#pragma once
// The program version check against the version recorded for the program in
// the common database, with the version-mismatch box.
#include <QString>

// The program name under which a program file's version is recorded: the
// file name up to its first "."; a name without a dot is used whole.
QString sg_VersionPgmName(const QString &FileName);

// True when the program may go on: the versions are equal (ignoring letter
// case), the program's row was missing and has been added, or the mismatch
// box accepted the difference. False when the box refused it.
// Sets SystemVersion from the recorded row, and EXETitle from its
// description when EXETitle is blank. A database error of the lookup shows
// the error box "900004" and is raised again.
bool sg_CheckEXEVersion();

// Shows the version-mismatch box for EXEVersion and SystemVersion; True when
// the box accepted the difference.
bool sg_ShowVersionMismatch();
