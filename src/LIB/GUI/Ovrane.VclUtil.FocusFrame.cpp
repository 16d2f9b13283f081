#include "LIB/GUI/Ovrane.VclUtil.FocusFrame.h"

#include <QPainter>
#include <QWidget>
#include <memory>

namespace {

// The marker shape: a rectangle with a red pen, filled orange (#FFA500).
class TBoundShape : public QWidget
{
public:
    explicit TBoundShape(QWidget* AParent) : QWidget(AParent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(QColor(255, 0, 0), 1));
        p.setBrush(QColor(0xFF, 0xA5, 0x00));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

int TColorObject::Valid(QWidget* ASender, bool AIsValid)
{
    if (!ASender)
        return AIsValid ? 1 : 0;
    const QString name = ASender->objectName() + QStringLiteral("BoundShape");
    QWidget* parent = ASender->parentWidget();
    QWidget* shape = nullptr;
    if (parent)
        shape = parent->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    if (!shape && parent) {
        shape = new TBoundShape(parent);
        shape->setObjectName(name);
        shape->lower();
        // The marker belongs to the control: it goes when the control goes.
        QObject::connect(ASender, &QObject::destroyed, shape, &QObject::deleteLater);
    }
    if (shape) {
        shape->setGeometry(ASender->geometry().adjusted(-2, -2, 2, 2));
        // Drawn right below the control, so only the band around it shows.
        shape->stackUnder(ASender);
    }
    if (AIsValid) {
        if (shape)
            shape->hide();
        return 1;
    }
    if (shape)
        shape->setVisible(ASender->isVisible());
    return 0;
}

TColorObject* FocusMarker()
{
    static std::unique_ptr<TColorObject> marker(new TColorObject());
    return marker.get();
}
