#pragma once
// Window geometry, control sizes and the GUI font, kept per screen
// resolution in the settings files: geometry in the local private file,
// the font in the user file.
//
// Sections: "<main window name>.<W>x<H>" for the main window and
// "Screen<W>x<H>" for control sizes and the font, W and H being the
// screen size at the time of each call (so a change of resolution between
// start and shutdown saves under the new resolution's sections).
//
// TGuiSettings is reference counted: hold it by std::shared_ptr.

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class ILog;
class ISettings;
class QSplitter;
class QWidget;

// Gives a pane of a splitter its width (height, for a vertical splitter)
// in pixels, at least its minimum: the difference goes to or comes from the
// largest other pane, the rest stay as they are. A splitter that is not
// shown yet (a page not opened yet) is not laid out: it gets the width when
// it is first shown, whatever size it then has.
void SetSplitterPaneWidth(QSplitter* ASplitter, QWidget* APane, int AWidth);

class IGuiSettings
{
public:
    virtual ~IGuiSettings() = default;
    // True when a font name is stored and its size is above 7.
    virtual bool TryReadFont(QString& AName, int& ASize) = 0;
    virtual void WriteFont(const QString& AName, int ASize) = 0;
    virtual void RestoreMainForm() = 0;
    virtual void SaveMainForm() = 0;
    // An empty ASection means "Screen<W>x<H>".
    virtual void RestoreHeight(QWidget* AControl, const QString& ASection = QString()) = 0;
    virtual void RestoreWidth(QWidget* AControl, const QString& ASection = QString()) = 0;
    virtual void RestorePosition(QWidget* AControl, const QString& ASection = QString()) = 0;
    virtual void SaveHeight(QWidget* AControl, const QString& ASection = QString()) = 0;
    virtual void SaveWidth(QWidget* AControl, const QString& ASection = QString()) = 0;
    virtual void SavePosition(QWidget* AControl, const QString& ASection = QString()) = 0;
};

// A GUI element that keeps sizes between runs.
class IGuiSaveRestoreSettings
{
public:
    virtual ~IGuiSaveRestoreSettings() = default;
    virtual void RestoreState(IGuiSettings* AGuiSettings) = 0;
    virtual void SaveState(IGuiSettings* AGuiSettings) = 0;
};

class TGuiSettings : public IGuiSettings
{
public:
    // ASettings may be null: then every operation does nothing, except that
    // the main window is restored to fill the screen's work area.
    TGuiSettings(QWidget* AMainForm, std::shared_ptr<ISettings> ASettings, ILog* ALog);
    ~TGuiSettings() override;

    bool TryReadFont(QString& AName, int& ASize) override;
    void WriteFont(const QString& AName, int ASize) override;
    void RestoreMainForm() override;
    void SaveMainForm() override;
    void RestoreHeight(QWidget* AControl, const QString& ASection = QString()) override;
    void RestoreWidth(QWidget* AControl, const QString& ASection = QString()) override;
    void RestorePosition(QWidget* AControl, const QString& ASection = QString()) override;
    void SaveHeight(QWidget* AControl, const QString& ASection = QString()) override;
    void SaveWidth(QWidget* AControl, const QString& ASection = QString()) override;
    void SavePosition(QWidget* AControl, const QString& ASection = QString()) override;

    // True when ARect intersects the work area of at least one monitor.
    static bool RectIsVisibleOnMonitors(const QRect& ARect);

    // "<main window name>.<W>x<H>" and "Screen<W>x<H>" for the screen now.
    QString MainFormSection() const;
    static QString ScreenSection();

    // The screen: its size, the work area of the primary monitor and the
    // work areas of all monitors. Tests replace them; null restores the
    // platform's.
    struct TScreenInfo
    {
        QSize Size;
        QRect WorkArea;
        QList<QRect> MonitorWorkAreas;
    };
    using TScreenFunction = std::function<TScreenInfo()>;
    static void SetScreenFunction(TScreenFunction AFunction);
    static TScreenInfo Screen();

    // A control's "Position": its integer property of that name, or for a
    // splitter the size of its first pane. Raises EConvertError when the
    // control has neither.
    static int GetPosition(QWidget* AControl);
    static void SetPosition(QWidget* AControl, int AValue);

private:
    ILog* Log() const;
    QString SectionOr(const QString& ASection) const;

    QWidget* FMainForm;
    std::shared_ptr<ISettings> FSettings;
    ILog* FLog;
};
