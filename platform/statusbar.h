#pragma once
// The status bar that forms put at their bottom edge: a row of panels of
// fixed widths, each with its text, alignment, style and look. The bar paints
// its panels itself; a panel whose style is OwnerDraw is handed to the form's
// OnDrawPanel instead, which paints it through the given painter.
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

enum class TStatusPanelStyle { Text, HTMLText, OwnerDraw };
enum class TStatusPanelAppearance { Plain, Dark };

struct TStatusPanel {
    static constexpr Qt::Alignment DefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The bar's default: the text may carry simple HTML mark-up.
    static constexpr TStatusPanelStyle DefaultStyle = TStatusPanelStyle::HTMLText;

    QString Text;
    int Width = 50;
    Qt::Alignment Alignment = DefaultAlignment;
    TStatusPanelStyle Style = DefaultStyle;
    // Drawn raised, like a button.
    bool Button = false;
    TStatusPanelAppearance Appearance = TStatusPanelAppearance::Plain;
};

class TStatusBar : public QWidget {
    Q_OBJECT
public:
    using TDrawPanelEvent = std::function<void(TStatusBar &bar, int index, QPainter &canvas, QRect rect)>;

    explicit TStatusBar(QWidget *parent = nullptr);

    // Appends a panel and returns its index (counting from 0).
    int AddPanel(const TStatusPanel &panel);
    // The same for a panel given by its parts; not a button.
    int AddPanel(const QString &text, int width, Qt::Alignment alignment = TStatusPanel::DefaultAlignment,
                 TStatusPanelStyle style = TStatusPanel::DefaultStyle,
                 TStatusPanelAppearance appearance = TStatusPanelAppearance::Plain);
    int PanelCount() const { return panels_.size(); }
    const TStatusPanel &Panel(int index) const { return panels_.at(index); }

    // Each setter repaints the panel when the value changes.
    void SetPanelText(int index, const QString &text);
    void SetPanelStyle(int index, TStatusPanelStyle style);
    void SetPanelWidth(int index, int width);
    void SetPanelAlignment(int index, Qt::Alignment alignment);
    void SetPanelButton(int index, bool button);
    void SetPanelAppearance(int index, TStatusPanelAppearance appearance);

    // The panel's rectangle in the bar's coordinates.
    QRect PanelRect(int index) const;

    // Paints the owner-drawn panels; the painter is clipped to the panel.
    TDrawPanelEvent OnDrawPanel;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TStatusPanel &Mutable(int index) { return panels_[index]; }
    void RepaintPanel(int index);
    void PaintPanel(QPainter &canvas, int index);

    QList<TStatusPanel> panels_;
};
