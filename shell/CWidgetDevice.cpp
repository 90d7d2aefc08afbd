/*
 * Decides which pages of the main area are on screen and where they sit. showPage first puts every
 * page back at its default geometry, then shows the one page for the requested page type, plus the
 * volume strip and delay panel where that type uses them. showSetupPage toggles one of three setup
 * pages over the graph. The model reaches the host through refresh, whose navigation events call
 * those two methods, and through the per-tick timeOut, which blinks the link LED and restyles the
 * online button when the online state changes. Key presses open two extra dialogs, and the online
 * button connects over USB or disconnects.
 */
#include "shell/CWidgetDevice.h"

#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "app/SendPendingAtOnce.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "link/IPROTOCOL.h"
#include "link/usb_com.h"
#include "pages/effects/AuxDialog.h"
#include "pages/setup/Dialogsec.h"

#include <QKeyEvent>

#include <array>

namespace {

// Online button style sheets, chosen in timeOut by whether isOnline is above zero.
const QString kOnlineButtonOffline = QStringLiteral("background:url(:/wy/Wy/konline1.png);");
const QString kOnlineButtonOnline = QStringLiteral("background:url(:/wy/Wy/konline2.png);");

// The service dialog is for the maker's staff; it has no visible control.
constexpr std::array<int, 4> kServiceKeySequence = {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8};

// Targets of EV_SHOW_SYSTEM_SETUP for showSetupPage; any other value only hides the volume strip
// there.
constexpr int SETUP_DEVICE = 0;
constexpr int SETUP_PROGRAMS = 1;
constexpr int SETUP_SYSTEM = 2;

// Sub modes 0 and 3 get the short sub page, 194 pixels high; every other mode gets 326, as
// placeSubPage applies.
bool subPageIsShort(unsigned char mode)
{
    return mode == 0 || mode == 3;
}

} // namespace

// Attaches to the model first, so refresh and timeOut reach the host from construction on. The
// second volume strip's changedance signal fans out to the cinema, center and sub pages, so one
// strip drives all three.
CWidgetDevice::CWidgetDevice(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    IDEVICE *device = appObject->m_device;
    device->attach(this);
    connect(this, &CWidgetDevice::notifyRefresh, this, &CWidgetDevice::onRefresh);

    connect(formchtool_2, &FormMainVol::changedance, formcinemavol, &FormCinemaVol::changedance);
    connect(formchtool_2, &FormMainVol::changedance, formcenterparams, &FormCenterParams::changedance);
    connect(formchtool_2, &FormMainVol::changedance, formsubparams, &FormSubParams::changedance);
    connect(widget_online, &QPushButton::clicked, this, &CWidgetDevice::offline_click);

    m_keySequenceState = 0;
    m_lastOnline = -5;
    m_ledCounter = 0;
    m_requestedPageType = 0;

    widget_logo->hide();
    // The first background picture gets a place here, but the loop below hides it with the rest,
    // and EV_SHOW_PAGE hides it again.
    widget_backbmp1->setGeometry(80, 48, 1005, 662);
    widget_backbmp1_2->setGeometry(80, 40, 1005, 662);
    widget_backbmp1_2->hide();
    widget_backbmp1_2->setWindowOpacity(0.7);
    for (QWidget *picture : {widget_backbmp1_3, widget_backbmp1_4, widget_backbmp1_5, widget_backbmp1_6,
                             widget_backbmp1_7, widget_backbmp1_8, widget_backbmp1_9, widget_backbmp1_10,
                             widget_backbmp1_11, widget_backbmp1_12, widget_backbmp1})
        picture->hide();

    // Lays out page type 2, showing formmainparams, before any event arrives.
    showPage(2);
    m_pageType = 1;
    formdelaycompress->hide();
}

CWidgetDevice::~CWidgetDevice()
{
    // The host leaves the model's list before its widgets go, so no later refresh or tick reaches
    // a host being destroyed.
    IDEVICE *device = appObject->m_device;
    device->detach(this);
    // The dialogs must be off the model's list before they are destroyed with the host:
    // a reply arriving meanwhile would reach a dialog half torn down.
    if (m_auxDialog)
        device->detach(m_auxDialog);
    if (m_serviceDialog)
        device->detach(m_serviceDialog);
    // Deleted here, after the detaches, so the dialogs are gone before the host's own children are
    // torn down.
    delete m_auxDialog;
    delete m_serviceDialog;
}

void CWidgetDevice::showPage(int pageType)
{
    Formdevicesetup->hide();
    formprog->hide();
    formsystemsetup->hide();
    widget_delaycompress->hide();

    // Every call restores these default geometries first, so an override from one type's case
    // never carries over to the next. Example: widget_delaycompress is 288 wide here, 583 for type
    // 4, and back to 288 for type 5.
    formdelaycompress->setGeometry(105, 83, 910, 630);
    formmainvol->setGeometry(107, 33, 365, 41);
    formmikeparams->setGeometry(360, 5, 551, 80);
    formeffectpar->setGeometry(525, 338, 115, 100);
    formmainparams->setGeometry(105, 0, 712, 100);
    formcinemavol->setGeometry(620, 4, 283, 407);
    formcenterparams->setGeometry(325, 85, 285, 332);
    // Its height follows the last sub mode, so it is placed through placeSubPage rather than with
    // a fixed size.
    placeSubPage();
    formmikeeffect->setGeometry(325, 0, 585, 415);
    widget_delaycompress->setGeometry(325, 85, 288, 332);

    // Channel page types: the graph and output areas show, together with at most one of the nine
    // pages below.
    if (pageType >= 0 && pageType <= 11) {
        widget_curve->show();
        widget_3->show();

        // Stays null for types 9 and 10, so the loop hides all nine pages and only the volume
        // strip and delay panel remain.
        QWidget *page = nullptr;
        bool volumeStripShown = false;
        bool delayPanelShown = false;
        switch (pageType) {
        case 0:
        case 1:
            page = formmikeparams;
            break;
        case 2:
        case 3:
            page = formmainparams;
            widget_delaycompress->setGeometry(500, 50, 277, 260);
            break;
        case 4:
            page = formsubparams;
            volumeStripShown = true;
            formchtool_2->setGeometry(450, 33, 365, 41);
            delayPanelShown = true;
            widget_delaycompress->setGeometry(325, 85, 583, 326);
            break;
        case 5:
            page = formcenterparams;
            volumeStripShown = true;
            formchtool_2->setGeometry(450, 33, 365, 41);
            delayPanelShown = true;
            widget_delaycompress->setGeometry(625, 85, 288, 332);
            break;
        case 6:
        case 11:
            page = formmikeeffect;
            formmikeeffect->setGeometry(325, 0, 585, 415);
            break;
        case 7:
            page = formcinemavol;
            volumeStripShown = true;
            formchtool_2->setGeometry(107, 33, 365, 41);
            break;
        case 8:
            // Where the left side has it: lower right it lay over the right delay's caption,
            // its box's up arrow and its link switch.
            page = formcinemavol;
            volumeStripShown = true;
            formchtool_2->setGeometry(107, 33, 365, 41);
            break;
        default: // 9, 10: the surround pair has no parameter page of its own
            volumeStripShown = true;
            delayPanelShown = true;
            widget_delaycompress->setGeometry(635, 16, 277, 330);
            break;
        }

        const std::array<QWidget *, 9> pages = {formdelaycompress, formmainvol,      formmainparams,
                                                formmikeparams,    formcenterparams, formsubparams,
                                                formeffectpar,     formcinemavol,    formmikeeffect};
        // Comparing each page with the chosen one shows exactly that page; a null choice hides
        // them all.
        for (QWidget *candidate : pages)
            candidate->setVisible(candidate == page);
        formchtool_2->setVisible(volumeStripShown);
        widget_delaycompress->setVisible(delayPanelShown);
    } else if (pageType == 12) {
        // Types 12 and 13 hide the graph and output areas and change only the delay and compressor
        // page; the other pages keep whatever visibility they had. Any other value gets only the
        // default geometry and hidden setup pages.
        widget_curve->hide();
        widget_3->hide();
        formdelaycompress->hide();
    } else if (pageType == 13) {
        widget_curve->hide();
        widget_3->hide();
        formdelaycompress->show();
    }

    // The first volume strip only keeps its model state; it is never shown.
    formmainvol->hide();
}

void CWidgetDevice::placeSubPage()
{
    // EV_SUB_MODE_CHANGED sets m_subMode before calling this, so the sub page resizes at once,
    // even while another page is shown.
    formsubparams->setGeometry(325, 85, 285, subPageIsShort(m_subMode) ? 194 : 326);
}

void CWidgetDevice::refresh(int cmd, int arg1, int arg2)
{
    // Replies may be announced here on the protocol worker; only the four navigation
    // events, all raised on the GUI thread, touch widgets.
    switch (cmd) {
    // Toggles one setup page on or off; see showSetupPage.
    case EV_SHOW_SYSTEM_SETUP:
        showSetupPage(arg1);
        break;
    // Only records the type; nothing is laid out until EV_SHOW_PAGE.
    case EV_SET_PAGE_TYPE:
        m_requestedPageType = static_cast<unsigned char>(arg1);
        break;
    case EV_SHOW_PAGE:
        // Both the requested and the current type take the value truncated to a byte, while
        // showPage gets the full int.
        m_requestedPageType = static_cast<unsigned char>(arg1);
        showPage(arg1);
        m_pageType = static_cast<unsigned char>(arg1);
        widget_backbmp1->hide();
        break;
    case EV_SUB_MODE_CHANGED:
        // The mode travels in the low byte of the second argument; the first argument carries a
        // tag that is not checked here. Example: arg2 = 3 gives the short 194-pixel sub page.
        m_subMode = static_cast<unsigned char>(arg2 & 0xFF);
        placeSubPage();
        break;
    default:
        break;
    }
}

void CWidgetDevice::showSetupPage(int target)
{
    QWidget *page = nullptr;
    switch (target) {
    case SETUP_DEVICE:
        page = Formdevicesetup;
        break;
    case SETUP_PROGRAMS:
        page = formprog;
        break;
    case SETUP_SYSTEM:
        page = formsystemsetup;
        break;
    // An unknown target leaves every setup page as it was and only hides the volume strip.
    default:
        formchtool_2->hide();
        return;
    }

    // Set on every call, so the three pages always open at these places.
    formprog->setGeometry(105, 85, 930, 650);
    Formdevicesetup->setGeometry(105, 85, 930, 650);
    formsystemsetup->setGeometry(85, 100, 930, 650);
    for (QWidget *other : {static_cast<QWidget *>(Formdevicesetup), static_cast<QWidget *>(formprog),
                           static_cast<QWidget *>(formsystemsetup)})
        if (other != page)
            other->hide();

    // The same button brings the page up over the graph and the output page and, pressed
    // again, takes it away.
    if (!page->isHidden()) {
        page->hide();
        widget_curve->show();
        widget_3->show();
    } else {
        page->show();
        widget_curve->hide();
        widget_3->hide();
    }
    // Whichever way the toggle went, the delay page and volume strip end up hidden; showing a
    // channel page brings them back.
    formdelaycompress->hide();
    formchtool_2->hide();
}

void CWidgetDevice::timeOut()
{
    IDEVICE *device = appObject->m_device;
    const int online = device->isOnline();

    if (online == 1) {
        // While isOnline returns 1, the LED blinks by counting ticks. Counts 1 to 10 keep it lit.
        // Above 10, each tick adds two: 11→12, 13→14, and so on, until 21→22 wraps to 0. That
        // gives ten lit ticks and six dark ones per cycle.
        ++m_ledCounter;
        if (m_ledCounter < 10) {
            widget_online_2->setLight(CLinkLed::Light::Lit);
        } else if (m_ledCounter > 10) {
            ++m_ledCounter;
            if (m_ledCounter > 20)
                m_ledCounter = 0;
            widget_online_2->setLight(CLinkLed::Light::Dark);
        }
    } else {
        // Any other value, including ones above 1, keeps the LED dark and leaves the counter where
        // it stopped.
        widget_online_2->setLight(CLinkLed::Light::Dark);
    }

    // Restyled only when the value changes. The start value -5 differs from 0 and 1, so the first
    // tick that sees either paints the button. The tooltip language is picked only at that moment.
    if (online != m_lastOnline) {
        m_lastOnline = online;
        const bool chinese = device->isChineseUi();
        // Any value above zero counts as online here, while the LED needs exactly 1.
        if (online > 0) {
            widget_online->setStyleSheet(kOnlineButtonOnline);
            widget_online->setToolTip(chinese ? QStringLiteral("脱机") : QStringLiteral("Offline"));
        } else {
            widget_online->setStyleSheet(kOnlineButtonOffline);
            widget_online->setToolTip(chinese ? QStringLiteral("联机") : QStringLiteral("line"));
        }
    }
}

void CWidgetDevice::setInputEnabled(bool enabled)
{
    // Covers only the children that exist at this call, and a widget created later is not blocked.
    // False installs the shared filter on each one; true removes it.
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (enabled)
            widget->removeEventFilter(&m_inputFilter);
        else
            widget->installEventFilter(&m_inputFilter);
    }
}

void CWidgetDevice::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // F12 opens the auxiliary dialog modally, building it on first use and reusing it afterwards;
    // it leaves the service key progress alone.
    if (key == Qt::Key_F12) {
        if (!m_auxDialog)
            m_auxDialog = new AuxDialog(this);
        m_auxDialog->exec();
        return;
    }
    // m_keySequenceState counts how many of F5, F6, F7, F8 have come in order. A key that is not
    // the next one neither advances nor resets it, so F5 F9 F6 F7 F8 still opens the dialog.
    if (key == kServiceKeySequence[static_cast<std::size_t>(m_keySequenceState)]) {
        ++m_keySequenceState;
        if (m_keySequenceState == static_cast<int>(kServiceKeySequence.size())) {
            m_keySequenceState = 0;
            // The first opening builds the dialog; each later opening calls startAfresh on the
            // kept instance before exec.
            if (!m_serviceDialog)
                m_serviceDialog = new Dialogsec(this);
            else
                m_serviceDialog->startAfresh();
            m_serviceDialog->exec();
        }
    }
}

void CWidgetDevice::keyReleaseEvent(QKeyEvent *)
{
}

void CWidgetDevice::offline_click()
{
    takeInOpenEdit();
    IDEVICE *device = appObject->m_device;
    // When online (above zero), makes sure the USB port is open before sending the disconnect,
    // waiting 10 ms before it and 350 ms after.
    if (device->isOnline() > 0) {
        if (!appObject->m_usb->isOpen())
            appObject->m_usb->open();
        delayMs(10);
        // A window closed meanwhile has sent its own disconnect.
        if (appObject->windowClosed())
            return;
        device->disconnect();
        delayMs(350);
    } else {
        // The online button always connects over USB, whatever link was used last.
        appObject->m_protocol->setLinkMode(LINK_USB);
        formtoolbutton->connectUsb();
    }
}

void CWidgetDevice::onRefresh(int, int, int)
{
}

void CWidgetDevice::TimeOutSlot()
{
}
