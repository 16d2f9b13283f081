#pragma once
// A tool bar for a narrow pane: its buttons wrap onto further rows where a
// plain tool bar would hide the last ones behind an overflow button.
// Buttons show the text of their action, follow its visibility, and a
// separator is a short gap.
//
//   auto* bar = new TFlowToolBar(panel);
//   QAction* add = bar->AddAction(QStringLiteral("Ny"));
//   bar->AddSeparator();

#include <QLayout>
#include <QList>
#include <QWidget>

class IGuiStyle;
class QAction;
class QToolButton;

// Lays its widgets out in rows, left to right, starting a new row where the
// next widget would not fit; its height follows its width.
class TFlowLayout : public QLayout
{
    Q_OBJECT
public:
    explicit TFlowLayout(QWidget* AParent = nullptr, int ASpacing = 2);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* AItem) override;
    int count() const override;
    QLayoutItem* itemAt(int AIndex) const override;
    QLayoutItem* takeAt(int AIndex) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int AWidth) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& ARect) override;

private:
    // Places the items (only measures when ATestOnly) and answers the height.
    int DoLayout(const QRect& ARect, bool ATestOnly) const;

    QList<QLayoutItem*> FItems;
};

class TFlowToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit TFlowToolBar(QWidget* AParent = nullptr);

    // A new action of this bar with a button of its own.
    QAction* AddAction(const QString& ACaption);
    void AddSeparator();
    QToolButton* ButtonFor(QAction* AAction) const;
    // The small font and the colours of the style's tool bars.
    void UpdateStyle(IGuiStyle* AStyle);

private:
    TFlowLayout* FLayout;
};

// The style sheet of a tool bar in the style's colours: AClass names the
// bar's class ("QToolBar", or "TFlowToolBar"); its buttons are flat and
// light up under the pointer.
QString ToolBarStyleSheet(IGuiStyle* AStyle, const QString& AClass);
