/*
 * Supplies the pieces the over-ride boxes share: upper-casing and "#"-echoing line edits, an
 * Enter-key hook, focus movement, a drawn key picture, centring on the main window, and the
 * reading of a supervisor's access value. ovr_SupervisorAccess reads the group row and then the
 * user's row through one shared query of the global data module. The value left in Options is the
 * user's when that row exists, else the group's, else "N".
 */
#include "foundation/dialogs/overrideinput.h"
#include "foundation/data/datamodules.h"
#include "foundation/data/dbconnection.h"
#include "foundation/services/errorbox.h"
#include "foundation/services/sqltext.h"
#include "foundation/state/globals.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QValidator>

namespace {

// Turns what is typed (or pasted) into upper case as it arrives.
class TUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Every input is accepted after being upper-cased in place, so typing is never blocked and the
    // box only ever holds upper case.
    State validate(QString &input, int &) const override {
        input = input.toUpper();
        return Acceptable;
    }
    void fixup(QString &input) const override { input = input.toUpper(); }
};

// The password echo character "#".
class THashEchoStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle *HashEchoStyle() {
    // One style for every password box; it lives as long as the application,
    // so it outlives every dialog that uses it.
    static QPointer<THashEchoStyle> style;
    if (!style) {
        style = new THashEchoStyle;
        style->setParent(qApp);
    }
    return style;
}

class TEnterKeyFilter : public QObject {
public:
    TEnterKeyFilter(QObject *parent, std::function<void(QChar &)> handler)
        : QObject(parent), handler_(std::move(handler)) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            // Return and keypad Enter both count, but only with no modifier except the keypad
            // flag.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                QChar key = QLatin1Char('\r');
                handler_(key);
                // A handler that clears the key consumes the event; one that leaves it lets the
                // key reach the box as usual.
                if (key.isNull())
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
private:
    std::function<void(QChar &)> handler_;
};

} // namespace

void ovr_SetupEdit(QLineEdit *Edit, bool Password, int MaxLength) {
    Edit->setValidator(new TUpperCaseValidator(Edit));
    if (MaxLength > 0)
        Edit->setMaxLength(MaxLength);
    if (Password) {
        Edit->setEchoMode(QLineEdit::Password);
        Edit->setStyle(HashEchoStyle());
    }
}

void ovr_OnEnterKey(QLineEdit *Edit, std::function<void(QChar &Key)> Handler) {
    // The filter is a child of the edit, so it goes away with it.
    Edit->installEventFilter(new TEnterKeyFilter(Edit, std::move(Handler)));
}

void ovr_FocusNext(QWidget *From) {
    // The walk stops on coming back to From or at the end of the chain, so a form with no other
    // focusable widget leaves focus where it is.
    for (QWidget *w = From->nextInFocusChain(); w && w != From; w = w->nextInFocusChain()) {
        // Skips widgets of other windows and any that are hidden, disabled or not reachable by
        // Tab.
        if (w->window() == From->window() && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

QPixmap ovr_SupervisorPicture(QSize Size) {
    QPixmap pm(Size);
    pm.fill(QColor(24, 48, 96));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Every size is a fraction of the shorter side s; at 112 by 112 the pen is 8.96 wide, the bow
    // has radius 17.92 centred at x = 33.6, and the shaft runs to x = 91.84.
    const qreal s = qMin(Size.width(), Size.height());
    const QPointF c(Size.width() / 2.0, Size.height() / 2.0);
    QPen pen(QColor(240, 200, 60), s * 0.08);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The bow of the key, its shaft and two teeth.
    const qreal r = s * 0.16;
    const QPointF bow(c.x() - s * 0.2, c.y());
    p.drawEllipse(bow, r, r);
    const QPointF shaftStart(bow.x() + r, c.y()), shaftEnd(c.x() + s * 0.32, c.y());
    p.drawLine(shaftStart, shaftEnd);
    p.drawLine(QPointF(shaftEnd.x(), c.y()), QPointF(shaftEnd.x(), c.y() + s * 0.12));
    p.drawLine(QPointF(shaftEnd.x() - s * 0.12, c.y()), QPointF(shaftEnd.x() - s * 0.12, c.y() + s * 0.09));
    return pm;
}

QPoint ovr_CentreOnMainWindow(QSize FrameSize) {
    QRect area;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmMAIN000") && w->isVisible()) {
            area = w->frameGeometry();
            break;
        }
    }
    // A null area means no visible main window was found; the primary screen is used instead, and
    // without a screen the origin.
    if (area.isNull()) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            area = screen->geometry();
        else
            return QPoint(0, 0);
    }
    // For example, a 1024 by 768 area at the origin and a 457 by 320 frame give (283, 224); a
    // frame larger than the area gets a negative offset.
    return QPoint(area.x() + (area.width() - FrameSize.width()) / 2,
                  area.y() + (area.height() - FrameSize.height()) / 2);
}

void ovr_SetReadOptions(TDBQuery &Query) {
    Query.SetOption(QStringLiteral("CursorType"), QStringLiteral("ctDefaultResultSet"));
    Query.SetOption(QStringLiteral("FetchAll"), QStringLiteral("True"));
}

namespace {

// Runs SQL on Query and, when it finds a row, sets Options to the row's
// "Options"; the query stays open. On a database error the query is closed
// and the error box shows ErrorNo with the table and the error's text.
bool ReadAccessOptions(TDBQuery &Query, const QStringList &SQL, QString &Options, const QString &ErrorNo,
                       const QString &Table, const QString &PrgName, const QString &Routine) {
    Query.Close();
    Query.SQL.clear();
    Query.SQL << SQL;
    try {
        Query.Open();
        if (!Query.Eof())
            Options = Query.FieldByName(QStringLiteral("Options")).AsString();
    } catch (const EOrvError &e) {
        Query.Close();
        sg_ShowError(ErrorNo, QStringLiteral("SQL Error on Table: ") + Table + QLatin1Char('\r') + e.Message(), PrgName,
                     Routine);
        return false;
    }
    return true;
}

} // namespace

bool ovr_SupervisorAccess(const TSuperAccessRead &Read, const QString &Group, const QString &User,
                          const QString &ModCode, int AccessNo, QString &Options) {
    TDBQuery &q = gData->vQuery3;
    ovr_SetReadOptions(q);
    q.ClearParams();
    // Set before either read, so a missing row keeps "N", and a read error leaves whatever value
    // was set up to that point.
    Options = QStringLiteral("N");
    const QString select = QStringLiteral("SELECT ") + Read.Columns + QStringLiteral(" FROM ");
    const QString co = sg_QuotedStr(CompanyInfo.CO);
    const QString mod = sg_QuotedStr(ModCode);
    const QString no = sg_QuotedStr(QString::number(AccessNo));
    if (!ReadAccessOptions(q,
                           {select + QStringLiteral("SYSGrpAccess WITH (NOLOCK)"), QStringLiteral(" WHERE [CO] = ") + co,
                            QStringLiteral(" AND [UserGroup] = ") + sg_QuotedStr(Group),
                            QStringLiteral(" AND [ModCode] = ") + mod, QStringLiteral(" AND [AccessNo] = ") + no},
                           Options, Read.GroupErrorNo, QStringLiteral("SYSGrpAccess"), Read.PrgName, Read.Routine))
        return false;
    // The user read runs after the group read and overwrites Options only when the user row
    // exists, so the user's value wins; it also narrows by the current branch, which the group
    // read does not.
    if (!ReadAccessOptions(q,
                           {select + QStringLiteral("SYSUserAccess WITH (NOLOCK)"), QStringLiteral(" WHERE [CO] = ") + co,
                            QStringLiteral(" AND [Branch] = ") + sg_QuotedStr(BranchInfo.Branch),
                            QStringLiteral(" AND [UserCode] = ") + sg_QuotedStr(User),
                            QStringLiteral(" AND [ModCode] = ") + mod, QStringLiteral(" AND [AccessNo] = ") + no},
                           Options, Read.UserErrorNo, QStringLiteral("SYSUSERACCESS"), Read.PrgName, Read.Routine))
        return false;
    // The query is closed here only on success; on an error ReadAccessOptions has already closed
    // it.
    q.Close();
    return true;
}
