#pragma once
// Plain labels that behave as hover links: underlined, in the hover colour
// and with a pointing-hand cursor while the mouse is over an enabled label.
// The click itself stays with the label.

#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QList>
#include <QObject>

class QLabel;

class TLinkLabelHandler : public QObject
{
    Q_OBJECT
public:
    explicit TLinkLabelHandler(QObject* AParent = nullptr);
    ~TLinkLabelHandler() override;

    void Attach(QLabel* ALabel);
    // Shows the label as not hovered and lets it go.
    void Detach(QLabel* ALabel);
    int Count() const { return int(FLabels.size()); }

    TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { FColor = AValue; }
    TColor HoverColor() const { return FHoverColor; }
    void SetHoverColor(TColor AValue) { FHoverColor = AValue; }

    // The handlers of the mouse entering and leaving a label.
    void MouseEnter(QObject* ASender);
    void MouseLeave(QObject* ASender);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    QList<QLabel*> FLabels; // not owned
    TColor FColor = clWindowText;
    TColor FHoverColor = clHighlight;
};

// The process-wide handler.
TLinkLabelHandler* LinkLabelHandler();
