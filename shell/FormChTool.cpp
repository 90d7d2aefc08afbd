/*
 * Runs the channel strip: its buttons pick the channel and page type, its check boxes link the two
 * channels of a pair, and its menu picks the auxiliary mode. A click first sends pending edits,
 * then updates the model and announces the change with an event that other pages, and this form
 * through onRefresh, react to. Link and mode changes are not sent at once. Each one bumps a
 * pending count, and the per-tick onTimeOut sends them, at most twice per change, reading the
 * program back after each link switched on. The program image holds the link and mode bytes that
 * loaded programs overwrite.
 */
#include "shell/FormChTool.h"

#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "app/SendPendingAtOnce.h"
#include "app/Skin.h"
#include "controls/QuietSetters.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/programs/LinkReadBack.h"

#include <QAction>
#include <QMenu>
#include <QProgressDialog>

namespace {

// Page types beyond the channels.
constexpr int PAGE_RECORD = 12;
// The highest page type; selectChannel and highlightPageType ignore anything above it.
constexpr int PAGE_DELAY_COMPRESS = 13;

// The device's link switch of a pair is this parameter of the pair's module command.
constexpr unsigned char LINK_PARAM_ID = 37;
// The auxiliary-channel mode is this system parameter; the image keeps it at 2090 + 31.
constexpr unsigned char SUB_MODE_PARAM_ID = 31;
// First argument of EV_SUB_MODE_CHANGED.
constexpr int SUB_MODE_EVENT_TAG = 5;
// Cap on every pending count. Five quick clicks on one pair still send its link only twice, on two
// successive ticks: 5 is capped to 2, then counts down 1 and 0.
constexpr unsigned char MAX_PENDING_SENDS = 2;

// Box pictures: the first for a pair channel's box or its linked partner, the second for a single
// channel's box.
const QString kBoxLit = QStringLiteral("background-image: url(:/wy/Wy/groupBox.png);");
const QString kBoxLitSingle = QStringLiteral("background-image: url(:/wy/Wy/groupBox2.png);");
// Lit and dim pair buttons share one grey background; only the text colour, white or dark grey,
// marks the channel shown.
const QString kPairButtonLit =
    QStringLiteral("QPushButton{background-color: rgb(162, 162, 162); color: rgb(255, 255,255);}\n") +
    disabledButtonRule(QStringLiteral("QPushButton"));
const QString kPairButtonDim =
    QStringLiteral("QPushButton{background-color: rgb(162, 162, 162); color: rgb(80, 80,80);}\n") +
    disabledButtonRule(QStringLiteral("QPushButton"));

// True for the two mic, two music, two main and two surround channels, the ones that have a
// partner and a link check box.
bool isPairChannel(int ch)
{
    return (ch >= CH_MIC_A && ch <= CH_MUSIC_R) || (ch >= CH_MAIN_L && ch <= CH_SURROUND_R);
}

// A picture skin of a strip button: normal, hover and checked pictures P_1, P_2, P_3.
QString skinStyle(const QString &button, const QString &picture)
{
    // Example: button btnsub with picture fuzhu2 yields the plain rule with fuzhu2_1.png, the
    // :hover rule with fuzhu2_2.png, the :checked rule with fuzhu2_3.png, then the disabled rule.
    // An empty second argument leaves the plain rule without a state.
    const QString rule =
        QStringLiteral("QPushButton#%1%2{background:url(:/wy/Wy/%3_%4.png); border:none;color:black; outline:none;}");
    return rule.arg(button, QString(), picture, QStringLiteral("1")) + QLatin1Char('\n') +
           rule.arg(button, QStringLiteral(":hover"), picture, QStringLiteral("2")) + QLatin1Char('\n') +
           rule.arg(button, QStringLiteral(":checked"), picture, QStringLiteral("3")) + QLatin1Char('\n') +
           disabledButtonRule(QStringLiteral("QPushButton#") + button);
}

// What event 463 with a page type lights up. Null members: nothing of that kind.
struct PageHighlight
{
    // Member pointers into the generated form, so one constant table serves the instance that
    // applies it.
    QPushButton *Ui_FormChTool::*groupButton;
    QPushButton *Ui_FormChTool::*pairButton;
    QGroupBox *Ui_FormChTool::*box;
    QGroupBox *Ui_FormChTool::*partnerBox;
    int linkByte; // image byte that says whether the partner is linked, -1 for none
};

using U = Ui_FormChTool;
// Indexed by page type 0..13. Each pair's two entries name each other's box as partner and share
// the pair's link byte, and both sides of music and of surround share one group button.
const PageHighlight kHighlights[14] = {
    {&U::btnmike, &U::Button_MIC_A, &U::groupBox_MIC_A, &U::groupBox_MIC_B, ImageOffset::MIC_LINK},
    {&U::btnmike_1, &U::Button_MIC_B, &U::groupBox_MIC_B, &U::groupBox_MIC_A, ImageOffset::MIC_LINK},
    {&U::btnmusic, &U::Button_MUS_L, &U::groupBox_mus_l, &U::groupBox_mus_r, ImageOffset::MUSIC_LINK},
    {&U::btnmusic, &U::Button_MUS_R, &U::groupBox_mus_r, &U::groupBox_mus_l, ImageOffset::MUSIC_LINK},
    {&U::btnsub, nullptr, &U::groupBox_sub, nullptr, -1},
    {&U::btncenter, nullptr, &U::groupBox_cent, nullptr, -1},
    {&U::echoButton, nullptr, &U::groupBox_eff, nullptr, -1},
    {&U::btnmain, &U::Button_MAIN_L, &U::groupBox_MAIN_L, &U::groupBox_MAIN_R, ImageOffset::MAIN_LINK},
    {&U::btnmain, &U::Button_MAIN_R, &U::groupBox_MAIN_R, &U::groupBox_MAIN_L, ImageOffset::MAIN_LINK},
    {&U::Button_SURR, &U::Button_SURR_L, &U::groupBox_SURR_L, &U::groupBox_SURR_R, ImageOffset::SURROUND_LINK},
    {&U::Button_SURR, &U::Button_SURR_R, &U::groupBox_SURR_R, &U::groupBox_SURR_L, ImageOffset::SURROUND_LINK},
    {&U::revButton, nullptr, &U::groupBox_rev, nullptr, -1},
    {&U::Button_record, nullptr, &U::groupBox_record, nullptr, -1},
    {&U::pushButton_delay_compress, nullptr, &U::groupBox_decom, nullptr, -1},
};

// Every pair button; each highlight unchecks and dims all of them but the one named for the page
// type.
QPushButton *U::*const kPairButtons[8] = {&U::Button_MIC_A,  &U::Button_MIC_B,  &U::Button_MUS_L,  &U::Button_MUS_R,
                                          &U::Button_MAIN_L, &U::Button_MAIN_R, &U::Button_SURR_L, &U::Button_SURR_R};

// Every box highlightPageType restyles; each gets an empty sheet unless it is the shown channel's
// box or its linked partner.
QGroupBox *U::*const kHighlightBoxes[14] = {
    &U::groupBox_MIC_A,  &U::groupBox_MIC_B,  &U::groupBox_mus_l,  &U::groupBox_mus_r, &U::groupBox_MAIN_L,
    &U::groupBox_MAIN_R, &U::groupBox_SURR_L, &U::groupBox_SURR_R, &U::groupBox_sub,   &U::groupBox_cent,
    &U::groupBox_eff,    &U::groupBox_rev,    &U::groupBox_record, &U::groupBox_decom};

} // namespace

// One channel pair: its link flag, pending sends, image byte, check boxes, send
// operation and the channel a click on its boxes selects.
struct FormChTool::LinkPair
{
    // Member pointers let the click handler, the tick and the load steps treat all four pairs with
    // one code path.
    unsigned char FormChTool::*flag;
    unsigned char FormChTool::*pending;
    int imageByte;
    QCheckBox *Ui_FormChTool::*boxes[2];
    void (IDEVICE::*send)(unsigned char, unsigned char);
    // The pair's first channel; a click on either of its boxes shows this one.
    int channel;
};

namespace {
enum LinkPairIndex { PAIR_MUSIC, PAIR_MIC, PAIR_MAIN, PAIR_SURROUND };
}

const FormChTool::LinkPair &FormChTool::linkPair(int index) const
{
    // In the order the tick sends them.
    static const LinkPair pairs[4] = {
        {&FormChTool::m_musicLink,
         &FormChTool::m_musicLinkPending,
         ImageOffset::MUSIC_LINK,
         {&U::checkBox_mus_L, &U::checkBox_mus_R},
         &IDEVICE::sendMusicParam,
         CH_MUSIC_L},
        {&FormChTool::m_micLink,
         &FormChTool::m_micLinkPending,
         ImageOffset::MIC_LINK,
         {&U::checkBox_mic_A, &U::checkBox_mic_B},
         &IDEVICE::sendMicParam,
         CH_MIC_A},
        {&FormChTool::m_mainLink,
         &FormChTool::m_mainLinkPending,
         ImageOffset::MAIN_LINK,
         {&U::checkBox_main_L, &U::checkBox_main_R},
         &IDEVICE::sendMainParam,
         CH_MAIN_L},
        {&FormChTool::m_surroundLink,
         &FormChTool::m_surroundLinkPending,
         ImageOffset::SURROUND_LINK,
         {&U::checkBox_surr_L, &U::checkBox_surr_R},
         &IDEVICE::sendSurroundParam,
         CH_SURROUND_L},
    };
    // index must be 0..3; only the LinkPairIndex values are passed in.
    return pairs[index];
}

// Attaches first, so model events reach refresh from here on.
FormChTool::FormChTool(QWidget *parent) : QWidget(parent), m_linkProgress(std::make_unique<QProgressDialog>())
{
    // A progress window shows itself once its minimum duration has passed, even when
    // nothing set a value; this one must only appear while a link is read back.
    m_linkProgress->reset();

    setupUi(this);
    IDEVICE *device = appObject->m_device;
    device->attach(this);
    connect(this, &FormChTool::notifyRefresh, this, &FormChTool::onRefresh);

    QFont actionFont;
    actionFont.setPointSize(12);
    // The menu has no parent and is deleted in the destructor; its two actions belong to this
    // form.
    m_subModeMenu = new QMenu;
    m_actionCenterSub = new QAction(QStringLiteral("中置+超低"), this);
    m_actionCenterSub->setFont(actionFont);
    m_actionCenterSub->setCheckable(true);
    m_actionSurround = new QAction(QStringLiteral("立体声环绕"), this);
    m_actionSurround->setFont(actionFont);
    m_actionSurround->setCheckable(true);
    m_subModeMenu->addAction(m_actionCenterSub);
    m_subModeMenu->addAction(m_actionSurround);
    SubSelcet->setMenu(m_subModeMenu);
    connect(m_actionSurround, &QAction::triggered, this, &FormChTool::SubAction_sur_clicked);
    connect(m_actionCenterSub, &QAction::triggered, this, &FormChTool::SubAction_sub_clicked);

    m_subModePending = 0;
    m_actionCenterSub->setChecked(false);
    m_actionSurround->setChecked(false);

    Button_SURR->hide();
    Button_SURR_L->hide();
    Button_SURR_R->hide();
    checkBox_surr_L->show();
    checkBox_surr_R->show();

    m_musicLinkPending = m_micLinkPending = m_mainLinkPending = m_surroundLinkPending = 0;
    m_musicLink = 1;
    m_micLink = m_mainLink = m_surroundLink = 0;
    // Music starts linked and the other pairs unlinked; the music image byte is set too, so flag
    // and image agree before any program loads.
    programImage[ImageOffset::MUSIC_LINK] = 1;

    Button_record->hide();
    groupBox_record->hide();
    // Auxiliary mode 0 in the image matches m_subMode and the menu state set just below.
    programImage[ImageOffset::AUX_MODE] = 0;
    m_chineseUi = device->isChineseUi() ? 1 : 0;
    m_subMode = 0;
    setSubMode(0);
    retranslate();
}

FormChTool::~FormChTool()
{
    appObject->m_device->detach(this);
    delete m_subModeMenu;
}

// When the model calls this on another thread, the automatic connection queues the signal to the
// form's thread, so widgets are only touched in onRefresh.
void FormChTool::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormChTool::timeOut()
{
    onTimeOut(); // not through a signal: the tick runs ten times a second
}

void FormChTool::selectChannel(int ch)
{
    // Accepts values up to page type 13, so the record and delay pages come through the same path
    // as the channels.
    if (ch < CH_MIC_A || ch > PAGE_DELAY_COMPRESS)
        return;
    // The pages send their pending values for the channel shown; once the next one is
    // shown they reload, and a value set just before, with no tick between (a quick
    // click), would be lost or sent for the wrong channel.
    sendPendingBeforeSwitch();
    showChannel(ch);
}

void FormChTool::showChannel(int ch)
{
    IDEVICE *device = appObject->m_device;
    // Only real channels, up to reverb, become the device's current channel, always starting at
    // band 0; the record and delay pages only change the page.
    if (ch <= CH_REVERB) {
        device->selectChannel(ch);
        device->selectBand(0);
    }
    // The page type is the channel number.
    device->notifyRefresh(EV_SHOW_PAGE, ch, 0);
    if (isPairChannel(ch))
        device->notifyRefresh(EV_VOLUMES_CHANGED, ch, 0);
}

void FormChTool::on_btnmike_clicked()
{
    selectChannel(CH_MIC_A);
}

void FormChTool::on_Button_MIC_A_clicked()
{
    selectChannel(CH_MIC_A);
}

void FormChTool::on_btnmike_1_clicked()
{
    selectChannel(CH_MIC_B);
}

void FormChTool::on_Button_MIC_B_clicked()
{
    selectChannel(CH_MIC_B);
}

void FormChTool::on_btnmusic_clicked()
{
    // One strip button for both music channels: it returns to the side shown last.
    btnmusic->setChecked(true);
    selectChannel(Button_MUS_R->isChecked() ? CH_MUSIC_R : CH_MUSIC_L);
}

void FormChTool::on_Button_MUS_L_clicked()
{
    selectChannel(CH_MUSIC_L);
}

void FormChTool::on_Button_MUS_R_clicked()
{
    selectChannel(CH_MUSIC_R);
}

void FormChTool::on_btnsub_clicked()
{
    selectChannel(CH_SUB);
}

void FormChTool::on_btncenter_clicked()
{
    selectChannel(CH_CENTER);
}

void FormChTool::on_echoButton_clicked()
{
    selectChannel(CH_ECHO);
}

void FormChTool::on_btnmain_clicked()
{
    // The main button always returns to the left channel, unlike the music and surround buttons.
    btnmain->setChecked(true);
    selectChannel(CH_MAIN_L);
}

void FormChTool::on_Button_MAIN_L_clicked()
{
    selectChannel(CH_MAIN_L);
}

void FormChTool::on_Button_MAIN_R_clicked()
{
    selectChannel(CH_MAIN_R);
}

void FormChTool::on_Button_SURR_clicked()
{
    Button_SURR->setChecked(true);
    // Returns to the surround side shown last, as the music button does.
    selectChannel(Button_SURR_R->isChecked() ? CH_SURROUND_R : CH_SURROUND_L);
}

void FormChTool::on_Button_SURR_L_clicked()
{
    selectChannel(CH_SURROUND_L);
}

void FormChTool::on_Button_SURR_R_clicked()
{
    selectChannel(CH_SURROUND_R);
}

void FormChTool::on_revButton_clicked()
{
    selectChannel(CH_REVERB);
}

void FormChTool::on_btnsurround_clicked()
{
    btnsurround->setChecked(true);
    // Returns to reverb if its button is still checked, otherwise to echo.
    selectChannel(revButton->isChecked() ? CH_REVERB : CH_ECHO);
}

void FormChTool::on_Button_record_clicked()
{
    Button_record->setChecked(true);
    selectChannel(PAGE_RECORD);
}

void FormChTool::on_pushButton_delay_compress_clicked()
{
    pushButton_delay_compress->setChecked(true);
    selectChannel(PAGE_DELAY_COMPRESS);
}

void FormChTool::onRefresh(int cmd, int arg1, int)
{
    switch (cmd) {
    case EV_LINK_CHANGED:
        // Reloads the flags from the image, which linkBoxClicked has just written, and mirrors
        // them in the boxes.
        loadLinkFlags();
        updateLinkCheckBoxes();
        break;
    case EV_PROGRAM_LOADED:
        // A loaded program replaces the links and the mode. The mode goes out as the second
        // argument, which CWidgetDevice reads to resize the sub page.
        loadLinkFlagsKeepingPendingChoices();
        m_subMode = programImage[ImageOffset::AUX_MODE];
        appObject->m_device->notifyRefresh(EV_SUB_MODE_CHANGED, SUB_MODE_EVENT_TAG, m_subMode);
        updateLinkCheckBoxes();
        break;
    case EV_SHOW_PAGE:
        highlightPageType(arg1);
        break;
    case EV_SHOW_SURROUND:
        setSurroundSetVisible(true);
        break;
    case EV_HIDE_SURROUND:
        setSurroundSetVisible(false);
        break;
    case EV_STARTED:
        // Start-up layout: no surround set and no delay-compress button, sub and center shown,
        // links taken from the image.
        setSurroundSetVisible(false);
        pushButton_delay_compress->hide();
        groupBox_decom->hide();
        btnsub->show();
        groupBox_sub->show();
        btncenter->show();
        groupBox_cent->show();
        loadLinkFlags();
        updateLinkCheckBoxes();
        break;
    default:
        break;
    }
}

void FormChTool::setSurroundSetVisible(bool visible)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{Button_SURR, Button_SURR_L, Button_SURR_R, checkBox_surr_L,
                                                            checkBox_surr_R, groupBox_SURR_L, groupBox_SURR_R})
        widget->setVisible(visible);
}

void FormChTool::highlightPageType(int pageType)
{
    // Values outside 0..13 leave every highlight as it was.
    if (pageType < 0 || pageType > PAGE_DELAY_COMPRESS)
        return;
    const PageHighlight &lit = kHighlights[pageType];
    // Echo and reverb sit under btnsurround, which is checked for them, while the channel buttons
    // are cleared below.
    const bool effectPage = pageType == CH_ECHO || pageType == CH_REVERB;

    if (effectPage)
        btnsurround->setChecked(true);
    (this->*lit.groupButton)->setChecked(true);
    if (lit.pairButton)
        (this->*lit.pairButton)->setChecked(true);

    // The strip buttons are auto-exclusive: unchecking the strip's checked button does
    // nothing, so the strip keeps it unless a named button took its place.
    for (QPushButton *U::*pair : kPairButtons)
        if (pair != lit.pairButton)
            (this->*pair)->setChecked(false);
    for (QPushButton *U::*other : {&U::echoButton, &U::revButton, &U::btnsurround, &U::pushButton_delay_compress})
        if (other != lit.groupButton)
            (this->*other)->setChecked(false);
    if (effectPage)
        for (QPushButton *button :
             {btnmike, btnmike_1, btnmusic, btnsub, btncenter, btnsurround, btnmain, Button_SURR, Button_record})
            button->setChecked(false);

    // Example: for page type 2 (music left) with a non-zero music link byte, groupBox_mus_l and
    // groupBox_mus_r get the pair picture, the other twelve boxes get an empty sheet, and
    // Button_MUS_L gets the lit text. A single channel has a null partner, which never equals a
    // box, so its -1 link byte is never read.
    for (QGroupBox *U::*box : kHighlightBoxes) {
        QString style;
        if (box == lit.box)
            style = isPairChannel(pageType) ? kBoxLit : kBoxLitSingle;
        else if (box == lit.partnerBox && programImage[lit.linkByte] != 0)
            style = kBoxLit;
        // A style sheet set again, even the same one, polishes the box and all it holds.
        QuietSetters::setSheet(this->*box, style);
    }
    for (QPushButton *U::*pair : kPairButtons)
        QuietSetters::setSheet(this->*pair, pair == lit.pairButton ? kPairButtonLit : kPairButtonDim);
}

void FormChTool::SubAction_sub_clicked()
{
    m_actionCenterSub->setChecked(true);
    if (m_actionCenterSub->isChecked())
        m_actionSurround->setChecked(false);
    chooseSubMode(0);
}

void FormChTool::SubAction_sur_clicked()
{
    m_actionSurround->setChecked(true);
    if (m_actionSurround->isChecked())
        m_actionCenterSub->setChecked(false);
    chooseSubMode(1);
}

void FormChTool::chooseSubMode(int mode)
{
    // Counted, not sent. onTimeOut sends SUB_MODE_PARAM_ID once per tick while the count is above
    // zero, at most twice.
    ++m_subModePending;
    m_subMode = static_cast<unsigned char>(mode);
    setSubMode(mode);
    // Broadcast at once, so CWidgetDevice resizes the sub page without waiting for the send.
    appObject->m_device->notifyRefresh(EV_SUB_MODE_CHANGED, SUB_MODE_EVENT_TAG, mode);
}

void FormChTool::setSubMode(int mode)
{
    const bool chinese = m_chineseUi == 1;
    // Modes 0 and 1 rename the center and sub buttons. Modes 2 and 3 keep their texts, give them
    // picture skins instead, and leave both menu actions unchecked. Any other value changes
    // nothing.
    switch (mode) {
    case 0:
        m_actionCenterSub->setChecked(true);
        m_actionSurround->setChecked(false);
        btncenter->setText(chinese ? QStringLiteral("中置") : QStringLiteral("Center"));
        btnsub->setText(chinese ? QStringLiteral("超低") : QStringLiteral("SUB"));
        break;
    case 1:
        m_actionCenterSub->setChecked(false);
        m_actionSurround->setChecked(true);
        btncenter->setText(chinese ? QStringLiteral("环绕左") : QStringLiteral("S L"));
        btnsub->setText(chinese ? QStringLiteral("环绕右") : QStringLiteral("S R"));
        break;
    case 2:
        m_actionCenterSub->setChecked(false);
        m_actionSurround->setChecked(false);
        btncenter->setStyleSheet(skinStyle(QStringLiteral("btncenter"), QStringLiteral("fuzhu1")));
        btnsub->setStyleSheet(skinStyle(QStringLiteral("btnsub"), QStringLiteral("Button_SURR")));
        break;
    case 3:
        m_actionCenterSub->setChecked(false);
        m_actionSurround->setChecked(false);
        btncenter->setStyleSheet(skinStyle(QStringLiteral("btncenter"), QStringLiteral("Button_SURR")));
        btnsub->setStyleSheet(skinStyle(QStringLiteral("btnsub"), QStringLiteral("fuzhu2")));
        break;
    default:
        break;
    }
}

void FormChTool::retranslate()
{
    const bool chinese = m_chineseUi != 0;
    // Only mode 1 gets the surround names; modes 0, 2 and 3 all get the center and sub names here.
    const bool surround = m_subMode == 1;
    btnmusic->setText(chinese ? QStringLiteral("音乐") : QStringLiteral("Music"));
    btnmike->setText(chinese ? QStringLiteral("麦克风A") : QStringLiteral("Mic A"));
    btnmike_1->setText(chinese ? QStringLiteral("麦克风B") : QStringLiteral("Mic B"));
    echoButton->setText(chinese ? QStringLiteral("回声") : QStringLiteral("Echo"));
    revButton->setText(chinese ? QStringLiteral("混响") : QStringLiteral("Reverb"));
    btnmain->setText(chinese ? QStringLiteral("主输出") : QStringLiteral("Main"));
    if (chinese) {
        btncenter->setText(surround ? QStringLiteral("环绕左") : QStringLiteral("中置"));
        btnsub->setText(surround ? QStringLiteral("环绕右") : QStringLiteral("超低音"));
    } else {
        btncenter->setText(surround ? QStringLiteral("S L") : QStringLiteral("Center"));
        btnsub->setText(surround ? QStringLiteral("S R") : QStringLiteral("SUB"));
    }
    m_actionCenterSub->setText(chinese ? QStringLiteral("中置+超低") : QStringLiteral("Center+Subwoofer"));
    m_actionSurround->setText(chinese ? QStringLiteral("立体声环绕") : QStringLiteral("StereoSurround"));
    SubSelcet->setText(chinese ? QStringLiteral("模式") : QStringLiteral("Mode"));

    // Each language gets its own strip font at 14 points, applied to every strip button and the
    // mode button.
    const QFont stripFont(chinese ? QStringLiteral("微软雅黑") : QStringLiteral("Arial"), 14);
    for (QWidget *widget : std::initializer_list<QWidget *>{btnmusic, btnmike, btnmike_1, echoButton, revButton,
                                                            btnmain, btncenter, btnsub, SubSelcet})
        widget->setFont(stripFont);
}

void FormChTool::loadLinkFlags()
{
    // Copies the four link bytes straight from the image. Values other than 0 and 1 are kept, and
    // updateLinkCheckBoxes then skips them.
    m_surroundLink = programImage[ImageOffset::SURROUND_LINK];
    m_musicLink = programImage[ImageOffset::MUSIC_LINK];
    m_micLink = programImage[ImageOffset::MIC_LINK];
    m_mainLink = programImage[ImageOffset::MAIN_LINK];
}

void FormChTool::loadLinkFlagsKeepingPendingChoices()
{
    // The link step reads the program back after each link it sends, while the pairs
    // after it in the same tick still wait for theirs: the device's program then holds
    // their old state. The user's choice is newer; it stays and is sent next.
    unsigned char choices[4];
    // Example: the user linked music (flag 1, pending 1), and the read-back after a mic link
    // brought an image whose music byte is 0. The loop below puts 1 back in both the flag and the
    // image, and the next tick sends it.
    for (int index = 0; index < 4; ++index)
        choices[index] = this->*linkPair(index).flag;
    loadLinkFlags();
    for (int index = 0; index < 4; ++index) {
        const LinkPair &pair = linkPair(index);
        if (this->*pair.pending == 0)
            continue;
        this->*pair.flag = choices[index];
        programImage[pair.imageByte] = choices[index];
    }
}

void FormChTool::updateLinkCheckBoxes()
{
    // Flags other than 0 and 1 come only from a loaded program; the boxes keep their state.
    for (int index : {PAIR_SURROUND, PAIR_MUSIC, PAIR_MIC, PAIR_MAIN}) {
        const LinkPair &pair = linkPair(index);
        const unsigned char flag = this->*pair.flag;
        if (flag > 1)
            continue;
        for (QCheckBox *U::*box : pair.boxes)
            (this->*box)->setChecked(flag == 1);
    }
    // Ends by reapplying the current sub mode to the menu and strip buttons, since a loaded
    // program may have changed it.
    setSubMode(m_subMode);
}

void FormChTool::linkBoxClicked(const LinkPair &pair, QCheckBox *clicked)
{
    // Sent before the link changes what the pair's values mean.
    sendPendingBeforeSwitch();
    const bool linked = clicked->isChecked();
    // Both boxes of the pair follow the clicked one, so either side shows the shared link state.
    for (QCheckBox *U::*box : pair.boxes)
        if ((this->*box)->isChecked() != linked)
            (this->*box)->setChecked(linked);
    this->*pair.flag = linked ? 1 : 0;
    programImage[pair.imageByte] = linked ? 1 : 0;
    // The send waits for the tick; see sendPendingLinks.
    ++(this->*pair.pending);
    // Shows the pair's first channel, whichever of its boxes was clicked.
    showChannel(pair.channel);
    // This form handles the event too and reloads its flags from the image just written.
    appObject->m_device->notifyRefresh(EV_LINK_CHANGED, 0, 0);
}

void FormChTool::on_checkBox_mus_L_clicked()
{
    linkBoxClicked(linkPair(PAIR_MUSIC), checkBox_mus_L);
}

void FormChTool::on_checkBox_mus_R_clicked()
{
    linkBoxClicked(linkPair(PAIR_MUSIC), checkBox_mus_R);
}

void FormChTool::on_checkBox_mic_A_clicked()
{
    linkBoxClicked(linkPair(PAIR_MIC), checkBox_mic_A);
}

void FormChTool::on_checkBox_mic_B_clicked()
{
    linkBoxClicked(linkPair(PAIR_MIC), checkBox_mic_B);
}

void FormChTool::on_checkBox_main_L_clicked()
{
    linkBoxClicked(linkPair(PAIR_MAIN), checkBox_main_L);
}

void FormChTool::on_checkBox_main_R_clicked()
{
    linkBoxClicked(linkPair(PAIR_MAIN), checkBox_main_R);
}

void FormChTool::on_checkBox_surr_L_clicked()
{
    linkBoxClicked(linkPair(PAIR_SURROUND), checkBox_surr_L);
}

void FormChTool::on_checkBox_surr_R_clicked()
{
    linkBoxClicked(linkPair(PAIR_SURROUND), checkBox_surr_R);
}

void FormChTool::onTimeOut()
{
    IDEVICE *device = appObject->m_device;
    const unsigned char chinese = device->isChineseUi() ? 1 : 0;
    // A language switch in the model is noticed on the tick: the texts are redone and the mode is
    // broadcast again.
    if (chinese != m_chineseUi) {
        m_chineseUi = chinese;
        retranslate();
        device->notifyRefresh(EV_SUB_MODE_CHANGED, SUB_MODE_EVENT_TAG, m_subMode);
    }

    // If linkChangesWait() returns true, short-circuiting skips the pair sends this tick and goes
    // on to the mode. If it returns false, sendPendingLinks runs, and a false result from it
    // (offline or window closed) ends the tick before the mode is sent.
    if (!linkChangesWait() && !sendPendingLinks())
        return;

    // Example: two menu choices in a row leave a count of 2, so the mode goes out on this tick and
    // the next, each time with the latest m_subMode.
    if (m_subModePending > 0) {
        if (m_subModePending > MAX_PENDING_SENDS)
            m_subModePending = MAX_PENDING_SENDS;
        --m_subModePending;
        device->sendSystemParam(SUB_MODE_PARAM_ID, m_subMode);
    }
}

bool FormChTool::sendPendingLinks()
{
    IDEVICE *device = appObject->m_device;
    // Same order as linkPair's table. Once a pair returns false, the pairs after it wait for a
    // later tick with their counts untouched.
    for (int index : {PAIR_MUSIC, PAIR_MIC, PAIR_MAIN, PAIR_SURROUND}) {
        const LinkPair &pair = linkPair(index);
        unsigned char &pending = this->*pair.pending;
        if (pending == 0)
            continue;
        // Lowered before the waits below, so a tick that runs inside them does not send
        // the same change again. Offline, the change is counted down and dropped.
        if (pending > MAX_PENDING_SENDS)
            pending = MAX_PENDING_SENDS;
        --pending;
        // Offline ends the loop for this tick. Online, the pair's own IDEVICE member sends the
        // flag as the link parameter, then the code waits 100 ms, and only a link switched on is
        // read back afterwards.
        if (device->isOnline() == 0)
            return false;
        (device->*pair.send)(LINK_PARAM_ID, this->*pair.flag);
        delayMs(100);
        // A window closed during the wait wants nothing more read or sent.
        if (appObject->windowClosed())
            return false;
        // Read again: a program that arrived during the wait decides it.
        if (this->*pair.flag != 0)
            readBackLinkedProgram(*m_linkProgress, this);
    }
    // True once every waiting pair was sent this tick, or none was waiting, which lets onTimeOut
    // go on to the mode.
    return true;
}
