#pragma once
// The font dialog of the status bar's "Skrift" button: a list of the
// installed scalable font families (no bitmap fonts), the sizes 8 to 15, a
// sample line, and the buttons "OK", "Avbryt" and "Bruk". Browsing changes
// only the sample; "Bruk" hands the chosen font to OnApply at once and
// keeps the dialog open. The dialog itself changes no font in use: the
// caller applies the answer on OK and puts back what it had on "Avbryt".

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

class TfrmFontDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MinFontSize = 8;
    static constexpr int MaxFontSize = 15;

    // Opens on AFontName (listed first when it is not installed) and
    // ASize, held within 8 to 15.
    TfrmFontDialog(QWidget* AParent, const QString& AFontName, int ASize);

    QString FontName() const;
    int FontSize() const;

    // Run by "Bruk" with the chosen name and size.
    std::function<void(const QString& AFontName, int ASize)> OnApply;

    QListWidget* lbFamilies = nullptr;
    QListWidget* lbSizes = nullptr;
    QLabel* lblSample = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;

private:
    void UpdateSample();
};

// The style's font chosen through the dialog: "Bruk" and OK set the name,
// then the size; "Avbryt" puts back the font in use when the dialog opened
// (undoing what "Bruk" set). AApply sets one font and runs only when the
// font differs from the one last set. Answers whether OK ended the dialog.
bool ChooseFont(QWidget* AParent, const QString& AFontName, int ASize,
                const std::function<void(const QString& AFontName, int ASize)>& AApply);
