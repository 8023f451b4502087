#include "foundation/state/programmain.h"
#include "server/login/login.h"

#include "foundation/data/datamodules.h"
#include "foundation/state/globals.h"
#include "foundation/state/machine.h"
#include "platform/application.h"
#include "server/mainwindow/main000.h"

#include <QApplication>
#include <QObject>

int ProgramMain(int argc, char **argv) {
    SysDataModel_Initialize();
    int exitCode = 0;
    {
        QApplication app(argc, argv);
        // The main window is a top-level window, so it has its own button on
        // the task bar.
        platform::SetApplicationTitle(QStringLiteral("Orvanta Tessaro Header Office Server"));

        // The main window first: being the first form it is the main form. Its
        // start-up runs when the loop first shows it, after every module exists.
        QObject owner;
        frmMAIN000 = new TfrmMAIN000();
        sData = new TsData(&owner);
        cfgData = new TcfgData(&owner);
        cData = new TcData(&owner);
        gData = new TgData(&owner);
        mData = new TmData(&owner);
        tData = new TtData(&owner);

        frmMAIN000->show();
        exitCode = app.exec();

        // Freed in the reverse of their creation; the window, the log's sink,
        // goes last.
        delete tData;
        tData = nullptr;
        delete mData;
        mData = nullptr;
        delete gData;
        gData = nullptr;
        delete cData;
        cData = nullptr;
        delete cfgData;
        cfgData = nullptr;
        delete sData;
        sData = nullptr;
        delete frmMAIN000;
        frmMAIN000 = nullptr;
    }
    SysFuncGlobal_Finalize();
    SysFuncOrvanta_Finalize();
    SysLogIn_Finalize();
    SysDataModel_Finalize();
    return exitCode;
}
