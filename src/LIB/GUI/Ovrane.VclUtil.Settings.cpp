#include "LIB/GUI/Ovrane.VclUtil.Settings.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

TGuiSettings::TScreenFunction& ScreenFunction()
{
    static TGuiSettings::TScreenFunction f;
    return f;
}

const QString cHeight = QStringLiteral(".Height");
const QString cWidth = QStringLiteral(".Width");
const QString cPosition = QStringLiteral(".Position");
const char* const cPendingWidth = "PendingPaneWidth";
const char* const cPendingWatched = "PendingPaneWidthsWatched";

void ApplyPaneWidth(QSplitter* ASplitter, int AIndex, int AWidth)
{
    QList<int> sizes = ASplitter->sizes();
    if (AIndex < 0 || AIndex >= sizes.size())
        return;
    int other = -1;
    for (int i = 0; i < sizes.size(); ++i)
        if (i != AIndex && (other < 0 || sizes[i] > sizes[other]))
            other = i;
    sizes[AIndex] = AWidth;
    if (other >= 0) {
        // What the splitter has room for now, less the other panes.
        int rest = ASplitter->orientation() == Qt::Horizontal ? ASplitter->width() : ASplitter->height();
        for (int i = 0; i < sizes.size(); ++i) {
            if (i > 0)
                rest -= ASplitter->handleWidth();
            if (i != other)
                rest -= sizes[i];
        }
        sizes[other] = std::max(0, rest);
    }
    ASplitter->setSizes(sizes);
}

// Hands the widths given to a splitter that was not shown yet to it when it
// is shown: until then it has no size of its own to share out.
class TPendingPaneWidths : public QObject
{
public:
    explicit TPendingPaneWidths(QSplitter* ASplitter) : QObject(ASplitter), FSplitter(ASplitter)
    {
        ASplitter->installEventFilter(this);
    }
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AWatched == FSplitter && (AEvent->type() == QEvent::Show || AEvent->type() == QEvent::Resize) &&
            FSplitter->isVisible())
            for (int i = 0; i < FSplitter->count(); ++i) {
                QWidget* pane = FSplitter->widget(i);
                const QVariant width = pane->property(cPendingWidth);
                if (width.isValid()) {
                    pane->setProperty(cPendingWidth, QVariant());
                    ApplyPaneWidth(FSplitter, i, width.toInt());
                }
            }
        return false;
    }

private:
    QSplitter* FSplitter;
};

} // namespace

void SetSplitterPaneWidth(QSplitter* ASplitter, QWidget* APane, int AWidth)
{
    const int index = ASplitter->indexOf(APane);
    if (index < 0)
        return;
    const int width = std::max(AWidth, ASplitter->orientation() == Qt::Horizontal ? APane->minimumWidth()
                                                                                  : APane->minimumHeight());
    if (ASplitter->isVisible()) {
        APane->setProperty(cPendingWidth, QVariant());
        ApplyPaneWidth(ASplitter, index, width);
        return;
    }
    APane->setProperty(cPendingWidth, width);
    // One watcher per splitter, for as long as the splitter lives.
    if (!ASplitter->property(cPendingWatched).toBool()) {
        ASplitter->setProperty(cPendingWatched, true);
        new TPendingPaneWidths(ASplitter);
    }
}

TGuiSettings::TGuiSettings(QWidget* AMainForm, std::shared_ptr<ISettings> ASettings, ILog* ALog)
    : FMainForm(AMainForm), FSettings(std::move(ASettings)), FLog(ALog)
{
}

TGuiSettings::~TGuiSettings() = default;

void TGuiSettings::SetScreenFunction(TScreenFunction AFunction)
{
    ScreenFunction() = std::move(AFunction);
}

TGuiSettings::TScreenInfo TGuiSettings::Screen()
{
    if (ScreenFunction())
        return ScreenFunction()();
    TScreenInfo info;
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        info.Size = primary->size();
        info.WorkArea = primary->availableGeometry();
    }
    for (QScreen* screen : QGuiApplication::screens())
        info.MonitorWorkAreas.append(screen->availableGeometry());
    return info;
}

ILog* TGuiSettings::Log() const
{
    return FLog ? FLog : GlobalLog();
}

QString TGuiSettings::ScreenSection()
{
    const QSize size = Screen().Size;
    return QStringLiteral("Screen%1x%2").arg(size.width()).arg(size.height());
}

QString TGuiSettings::MainFormSection() const
{
    const QSize size = Screen().Size;
    return QStringLiteral("%1.%2x%3").arg(FMainForm->objectName()).arg(size.width()).arg(size.height());
}

QString TGuiSettings::SectionOr(const QString& ASection) const
{
    return ASection.isEmpty() ? ScreenSection() : ASection;
}

bool TGuiSettings::RectIsVisibleOnMonitors(const QRect& ARect)
{
    for (const QRect& area : Screen().MonitorWorkAreas)
        if (area.intersects(ARect))
            return true;
    return false;
}

bool TGuiSettings::TryReadFont(QString& AName, int& ASize)
{
    AName.clear();
    if (!FSettings)
        return false;
    const QString section = ScreenSection();
    AName = FSettings->ReadString(TSettingsScope::ssUser, section, QStringLiteral("FontName"), QString());
    ASize = FSettings->ReadInteger(TSettingsScope::ssUser, section, QStringLiteral("FontSize"), 0);
    return !AName.isEmpty() && ASize > 7;
}

void TGuiSettings::WriteFont(const QString& AName, int ASize)
{
    if (!FSettings)
        return;
    const QString section = ScreenSection();
    FSettings->WriteString(TSettingsScope::ssUser, section, QStringLiteral("FontName"), AName);
    FSettings->WriteInteger(TSettingsScope::ssUser, section, QStringLiteral("FontSize"), ASize);
}

void TGuiSettings::RestoreMainForm()
{
    if (!FSettings) {
        FMainForm->setGeometry(Screen().WorkArea);
        return;
    }
    try {
        const QString section = MainFormSection();
        const auto scope = TSettingsScope::ssLocalPrivate;
        const int state = FSettings->ReadInteger(scope, section, QStringLiteral("State"), 0);
        if (state == 1) {
            FMainForm->setWindowState(Qt::WindowMinimized);
            return;
        }
        if (state == 2) {
            // The window takes the work area at once: what is laid out next
            // (the stored splitter positions) is laid out at the size the
            // window manager's maximise gives it later, not at the size the
            // window had before.
            QRect area = Screen().WorkArea;
            if (const QWindow* window = FMainForm->windowHandle(); window && FMainForm->isVisible())
                area = area.marginsRemoved(window->frameMargins());
            if (area.isValid())
                FMainForm->setGeometry(area);
            FMainForm->setWindowState(Qt::WindowMaximized);
            return;
        }
        const QRect current = FMainForm->geometry();
        QRect r(FSettings->ReadInteger(scope, section, QStringLiteral("Left"), 0),
                FSettings->ReadInteger(scope, section, QStringLiteral("Top"), 0),
                FSettings->ReadInteger(scope, section, QStringLiteral("Width"), current.width()),
                FSettings->ReadInteger(scope, section, QStringLiteral("Height"), current.height()));
        if (!RectIsVisibleOnMonitors(r))
            r = Screen().WorkArea;
        FMainForm->setGeometry(r);
    } catch (const std::exception& e) {
        Log()->SilentErrorFmt(QStringLiteral("%s.Load: %s"),
                              {QStringLiteral("TGuiSettings"), ExceptionMessage(e)});
    }
}

void TGuiSettings::SaveMainForm()
{
    if (!FSettings)
        return;
    try {
        const QString section = MainFormSection();
        const auto scope = TSettingsScope::ssLocalPrivate;
        const Qt::WindowStates states = FMainForm->windowState();
        const int state = states.testFlag(Qt::WindowMinimized) ? 1
                          : (states.testFlag(Qt::WindowMaximized) || states.testFlag(Qt::WindowFullScreen))
                              ? 2
                              : 0;
        FSettings->WriteInteger(scope, section, QStringLiteral("State"), state);
        if (state == 0) {
            const QRect r = FMainForm->geometry();
            FSettings->WriteInteger(scope, section, QStringLiteral("Left"), r.left());
            FSettings->WriteInteger(scope, section, QStringLiteral("Top"), r.top());
            FSettings->WriteInteger(scope, section, QStringLiteral("Width"), r.width());
            FSettings->WriteInteger(scope, section, QStringLiteral("Height"), r.height());
        }
    } catch (const std::exception& e) {
        Log()->SilentWarningFmt(QStringLiteral("%s.Save: %s"),
                                {QStringLiteral("TGuiSettings"), ExceptionMessage(e)});
    }
}

void TGuiSettings::RestoreHeight(QWidget* AControl, const QString& ASection)
{
    if (!FSettings)
        return;
    const int h = FSettings->ReadInteger(TSettingsScope::ssLocalPrivate, SectionOr(ASection),
                                         AControl->objectName() + cHeight, AControl->height());
    AControl->resize(AControl->width(), h);
}

void TGuiSettings::RestoreWidth(QWidget* AControl, const QString& ASection)
{
    if (!FSettings)
        return;
    // Nothing stored leaves the control as its owner made it.
    const int w = FSettings->ReadInteger(TSettingsScope::ssLocalPrivate, SectionOr(ASection),
                                         AControl->objectName() + cWidth, -1);
    if (w < 0)
        return;
    // A panel beside a sizer gets its width from the splitter that holds it;
    // the other panes keep theirs and the splitter shares out the rest.
    auto* Sizer = qobject_cast<QSplitter*>(AControl->parentWidget());
    if (Sizer && Sizer->orientation() == Qt::Horizontal && Sizer->indexOf(AControl) >= 0) {
        SetSplitterPaneWidth(Sizer, AControl, w);
        return;
    }
    AControl->resize(w, AControl->height());
}

void TGuiSettings::RestorePosition(QWidget* AControl, const QString& ASection)
{
    if (!FSettings)
        return;
    try {
        const int p = FSettings->ReadInteger(TSettingsScope::ssLocalPrivate, SectionOr(ASection),
                                             AControl->objectName() + cPosition, GetPosition(AControl));
        SetPosition(AControl, p);
    } catch (const std::exception& e) {
        Log()->AddFmt(QStringLiteral("%s.Load: %s"), {QStringLiteral("TGuiSettings"), ExceptionMessage(e)},
                      TLogLevel::ltInfo);
    }
}

void TGuiSettings::SaveHeight(QWidget* AControl, const QString& ASection)
{
    if (!FSettings)
        return;
    try {
        FSettings->WriteInteger(TSettingsScope::ssLocalPrivate, SectionOr(ASection),
                                AControl->objectName() + cHeight, AControl->height());
    } catch (const std::exception& e) {
        Log()->AddFmt(QStringLiteral("%s.Save: %s"), {QStringLiteral("TGuiSettings"), ExceptionMessage(e)},
                      TLogLevel::ltInfo);
    }
}

void TGuiSettings::SaveWidth(QWidget* AControl, const QString& ASection)
{
    if (!FSettings)
        return;
    try {
        // A pane of a page never shown this time has no width of its own
        // yet: the one it is to get is kept.
        const QVariant pending = AControl->property(cPendingWidth);
        FSettings->WriteInteger(TSettingsScope::ssLocalPrivate, SectionOr(ASection),
                                AControl->objectName() + cWidth,
                                pending.isValid() ? pending.toInt() : AControl->width());
    } catch (const std::exception& e) {
        Log()->AddFmt(QStringLiteral("%s.Save: %s"), {QStringLiteral("TGuiSettings"), ExceptionMessage(e)},
                      TLogLevel::ltInfo);
    }
}

void TGuiSettings::SavePosition(QWidget* AControl, const QString& ASection)
{
    if (!FSettings)
        return;
    try {
        FSettings->WriteInteger(TSettingsScope::ssLocalPrivate, SectionOr(ASection),
                                AControl->objectName() + cPosition, GetPosition(AControl));
    } catch (const std::exception& e) {
        Log()->AddFmt(QStringLiteral("%s.Save: %s"), {QStringLiteral("TGuiSettings"), ExceptionMessage(e)},
                      TLogLevel::ltInfo);
    }
}

int TGuiSettings::GetPosition(QWidget* AControl)
{
    const QVariant v = AControl->property("Position");
    if (v.isValid())
        return v.toInt();
    if (auto* splitter = qobject_cast<QSplitter*>(AControl)) {
        // A splitter never shown this time keeps the width its first pane
        // is to get.
        if (splitter->count() > 0)
            if (const QVariant pending = splitter->widget(0)->property(cPendingWidth); pending.isValid())
                return pending.toInt();
        const QList<int> sizes = splitter->sizes();
        if (!sizes.isEmpty())
            return sizes.first();
    }
    throw EConvertError(QStringLiteral("%1 has no property Position").arg(ClassName(AControl)));
}

void TGuiSettings::SetPosition(QWidget* AControl, int AValue)
{
    if (AControl->property("Position").isValid()) {
        AControl->setProperty("Position", AValue);
        return;
    }
    if (auto* splitter = qobject_cast<QSplitter*>(AControl)) {
        QList<int> sizes = splitter->sizes();
        if (sizes.size() >= 2) {
            // Not laid out yet: the first pane gets the position again
            // when the splitter is first shown, whatever size it has then.
            if (!splitter->isVisible() && splitter->orientation() == Qt::Horizontal)
                SetSplitterPaneWidth(splitter, splitter->widget(0), AValue);
            int total = 0;
            for (int s : sizes)
                total += s;
            sizes[0] = AValue;
            sizes[1] = qMax(
                0, total - AValue - [&] {
                    int rest = 0;
                    for (int i = 2; i < sizes.size(); ++i)
                        rest += sizes[i];
                    return rest;
                }());
            splitter->setSizes(sizes);
            return;
        }
    }
    throw EConvertError(QStringLiteral("%1 has no property Position").arg(ClassName(AControl)));
}
