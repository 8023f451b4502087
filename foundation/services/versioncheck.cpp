/*
 * Compares the running program's version with the one recorded for it in the vcVersions table of
 * the common database, keyed by SuiteCode and a program name taken from EXEName. A missing row is
 * inserted with the program's title, version, date and PC name, and the program goes on. A found
 * row sets SystemVersion, and a different version opens the mismatch box, whose answer decides
 * whether the program may go on. sg_InitGlobals must first have set EXEName, EXEVersion and
 * PCName.
 */
#include "foundation/services/versioncheck.h"
#include "foundation/data/datamodules.h"
#include "foundation/dialogs/cmn010.h"
#include "foundation/services/dates.h"
#include "foundation/services/errorbox.h"
#include "foundation/services/sqlbuffer.h"
#include "foundation/services/sqltext.h"
#include "foundation/state/globals.h"
#include "platform/application.h"
#include "platform/errors.h"

#include <memory>

QString sg_VersionPgmName(const QString &FileName) {
    // Cuts at the first dot, not the last: "pos.v2.exe" gives "pos", and "setup" stays "setup".
    const qsizetype dot = FileName.indexOf(QLatin1Char('.'));
    return dot >= 0 ? FileName.left(dot) : FileName;
}

bool sg_CheckEXEVersion() {
    bool result = true;
    const QString pgmName = sg_VersionPgmName(EXEName);

    TDBQuery q(cData->OrvantaCommon);
    q.SetOption(QStringLiteral("CursorType"), QStringLiteral("ctDefaultResultSet"));
    q.SetOption(QStringLiteral("FetchAll"), QStringLiteral("True"));
    // Only the first row found is read, so a second row for the same suite and program is ignored.
    // WITH (NOLOCK) lets the lookup read without waiting on other writers' locks.
    q.SQL << QStringLiteral("SELECT [Version], [Description] ")
          << QStringLiteral(" FROM vcVersions WITH (NOLOCK)")
          << QStringLiteral(" WHERE [Suite] = ") + sg_QuotedStr(SuiteCode)
          << QStringLiteral(" AND [PgmName] = ") + sg_QuotedStr(pgmName);

    bool found = false;
    QString version;
    QString description;
    try {
        q.Open();
        if (!q.Eof()) {
            found = true;
            version = q.FieldByName(QStringLiteral("Version")).AsString();
            description = q.FieldByName(QStringLiteral("Description")).AsString();
        }
    } catch (const EDatabaseError &e) {
        sg_ShowError(QStringLiteral("900004"), QStringLiteral("SQL Error on Table: vcVersions :-\r") + e.Message(),
                     QStringLiteral("SysFuncGlobal"), QStringLiteral("sg_CheckEXEVersion"));
        throw;
    }

    if (!found) {
        // First run of this program in the suite: record its version. The
        // outcome of the insert does not stop the program.
        const QString sql = QStringLiteral("INSERT INTO vcVersions ( ") +
                            QStringLiteral("[Suite], [PgmName], [Description], [Version], [LastUpd], [LastPCName]   ") +
                            QStringLiteral(" ) VALUES ( ") + sg_QuotedStr(SuiteCode) + QLatin1Char(',') +
                            sg_QuotedStr(pgmName) + QLatin1Char(',') + sg_QuotedStr(EXETitle) + QLatin1Char(',') +
                            sg_QuotedStr(EXEVersion) + QLatin1Char(',') + sg_QuotedStr(sg_GetDate(0)) +
                            QLatin1Char(',') + sg_QuotedStr(PCName) + QLatin1Char(')');
        sg_AddSQL(sql, QStringLiteral("NEW"));
        cData->cmn_ExecSQL();
        // A new row skips the comparison: true is returned at once and SystemVersion keeps its
        // earlier value.
        return result;
    }

    if (EXETitle.trimmed().isEmpty())
        EXETitle = description;
    SystemVersion = version;

    // Letter case is ignored, so "2.05.03a" equals "2.05.03A", while "2.05.03" against "2.05.04"
    // opens the box.
    if (SystemVersion.compare(EXEVersion, Qt::CaseInsensitive) != 0) {
        if (!sg_ShowVersionMismatch()) {
            platform::ProcessMessages();
            result = false;
        }
    }
    return result;
}

bool sg_ShowVersionMismatch() {
    auto frm = std::make_unique<TfrmCMN010>();
    // The window is made first, so that its frame counts in its outer size.
    frm->winId();
    frm->move(sg_CentreLeft(frm.get(), 0), sg_CentreTop(frm.get(), 0));
    frm->xEXEVersion = EXEVersion;
    frm->xSystemVersion = SystemVersion;
    frm->exec();
    // The answer is copied out before the form is destroyed on the next line.
    const QString ret = frm->xReturn;
    frm.reset();
    platform::ProcessMessages();
    // Only the exact text "OK" counts as acceptance; any other answer, including an empty one,
    // gives false.
    return ret == QStringLiteral("OK");
}
