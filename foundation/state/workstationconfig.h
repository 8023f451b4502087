#pragma once
// The workstation configuration: the file "orvWorkstation.ini" of the program
// folder, with the connection settings of the common, local and till
// databases, the workstation's company and branch, and device settings.
#include <QString>

// Full path of the workstation configuration file.
QString sg_WorkstationConfigFile();

// Reads the workstation configuration into the program-wide state and names
// the session after its company and branch. False, with the state untouched,
// when the file is missing or cannot be read.
bool sg_LoadWorkstationConfig();

// The connection string of every connect operation:
// "Provider Name=SQL Server;Server=<Host>;Database=<DBase>;User ID=<User>;
// Password=<Pswd>;Login Prompt=False;Connect Timeout=0;". Connector and Azure
// are accepted and not used. A value that would break the string (one holding
// ";" or a quote, or with blanks at its ends) is written in double quotes,
// with its double quotes doubled; every other value goes in as it is.
QString sg_ConnectString(const QString &Host, const QString &DBase, const QString &User,
                         const QString &Pswd, const QString &Connector, const QString &Azure);
