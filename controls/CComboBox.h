#pragma once

#include <QComboBox>

// A drop-down list that builds its popup when it is first opened rather than while its
// page is being built. Qt builds a combo box's popup list (a window with its own view,
// scrollers and delegate) the moment a finished combo box receives a font or style
// change, which every combo box of the forms receives while the pages are built and
// styled. Until the box is polished those two changes leave the popup alone; the font they
// would have given it is handed over when the popup opens, so the list shows what it
// showed before.
class CComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CComboBox(QWidget *parent = nullptr);

    void showPopup() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    bool popupBuilt() const;

    // A font change reached the box while its popup was left alone.
    bool m_popupFontPending = false;
};
