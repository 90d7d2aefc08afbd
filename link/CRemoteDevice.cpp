#include "link/CRemoteDevice.h"

#include "link/CommandPacket.h"
#include "link/IPROTOCOL.h"

#include <QByteArray>

CRemoteDevice::CRemoteDevice()
    : m_local(new CLocalDevice)
{
}

CRemoteDevice::~CRemoteDevice()
{
    delete m_local;
}

void CRemoteDevice::moveHpfFreq(int channel, int frequency)
{
    m_local->setHpfFreq(channel, frequency);
}

void CRemoteDevice::spareMove1(int, int) {}

void CRemoteDevice::moveLpfFreq(int channel, int frequency)
{
    m_local->setLpfFreq(channel, frequency);
}

void CRemoteDevice::spareMove2(int, int) {}

void CRemoteDevice::resendBand(int channel, int band)
{
    sendBandWord(static_cast<unsigned char>(channel), static_cast<unsigned char>(band),
                 bandWord(static_cast<unsigned char>(channel), static_cast<unsigned char>(band)));
}

void CRemoteDevice::resendBandAgain(int channel, int band)
{
    resendBand(channel, band);
}

void CRemoteDevice::resendBandEx(int channel, int band, int, int, int)
{
    resendBand(channel, band);
}

void CRemoteDevice::onCommandDone(CommandPacket *packet)
{
    m_local->setPendingFlag(0);
    delete packet;
}

void CRemoteDevice::attach(IDISPWIDGET *page)
{
    m_local->attach(page);
}

bool CRemoteDevice::detach(IDISPWIDGET *page)
{
    return m_local->detach(page);
}

void CRemoteDevice::notifyRefresh(int event, int value1, int value2)
{
    m_local->notifyRefresh(event, value1, value2);
}

void CRemoteDevice::notifyTimeOut()
{
    m_local->notifyTimeOut();
}

void CRemoteDevice::setSearchFinished(int finished)
{
    m_local->setSearchFinished(finished);
}

void CRemoteDevice::setCommStatus(ICommStatus *sink)
{
    m_commStatus = sink;
}

void CRemoteDevice::setRecallVolumeMode(int mode)
{
    m_local->setRecallVolumeMode(mode);
}

int CRemoteDevice::recallVolumeMode()
{
    return m_local->recallVolumeMode();
}

void CRemoteDevice::spareOp1(int) {}

void CRemoteDevice::spareOp2(int, int) {}

void CRemoteDevice::setProgramFlag(int) {}

void CRemoteDevice::spareOp3(int arg0, int arg1)
{
    m_local->spareOp3(arg0, arg1);
}

int CRemoteDevice::spareOp4(int arg0)
{
    return m_local->spareOp4(arg0);
}

int CRemoteDevice::programFlag()
{
    return m_local->programFlag();
}

int CRemoteDevice::spareOp5(int arg0)
{
    return m_local->spareOp5(arg0);
}

void CRemoteDevice::setChannelSetting4(int, int) {}

void CRemoteDevice::setChannelSetting5(int, int) {}

void CRemoteDevice::setChannelSetting1(int, int) {}

void CRemoteDevice::setChannelSetting2(int, int) {}

void CRemoteDevice::setChannelSetting3(int, int) {}

void CRemoteDevice::setChannelDelay(int channel, int delay)
{
    m_local->setChannelDelay(channel, delay);
}

void CRemoteDevice::setStatusByte(int index, int value)
{
    m_local->setStatusByte(index, value);
}

void CRemoteDevice::setProgramNameChar(int row, int column, int character)
{
    m_local->setProgramNameChar(row, column, character);
}

int CRemoteDevice::programNameChar(int row, int column)
{
    return m_local->programNameChar(row, column);
}

void CRemoteDevice::sendDelay(int channel)
{
    m_local->sendDelay(channel);
}

int CRemoteDevice::channelSetting4(int channel)
{
    return m_local->channelSetting4(channel);
}

int CRemoteDevice::channelSetting5(int channel)
{
    return m_local->channelSetting5(channel);
}

int CRemoteDevice::channelSetting1(int channel)
{
    return m_local->channelSetting1(channel);
}

int CRemoteDevice::channelSetting2(int channel)
{
    return m_local->channelSetting2(channel);
}

int CRemoteDevice::channelSetting3(int channel)
{
    return m_local->channelSetting3(channel);
}

int CRemoteDevice::channelDelay(int channel)
{
    return m_local->channelDelay(channel);
}

int CRemoteDevice::statusByte(int index)
{
    return m_local->statusByte(index);
}

void CRemoteDevice::sendEffectFilter(int id, int frequency, int slope)
{
    m_local->sendEffectFilter(id, frequency, slope);
}

void CRemoteDevice::sendHpfFreq(int channel, int frequency)
{
    m_local->sendHpfFreq(channel, frequency);
}

void CRemoteDevice::setHpfFreq(int channel, int frequency)
{
    m_local->setHpfFreq(channel, frequency);
}

void CRemoteDevice::sendHpfSlope(int channel, int slope)
{
    m_local->sendHpfSlope(channel, slope);
}

void CRemoteDevice::setHpfSlope(int channel, int slope)
{
    m_local->setHpfSlope(channel, slope);
}

void CRemoteDevice::sendLpfFreq(int channel, int frequency)
{
    m_local->sendLpfFreq(channel, frequency);
}

void CRemoteDevice::setLpfFreq(int channel, int frequency)
{
    m_local->setLpfFreq(channel, frequency);
}

void CRemoteDevice::sendLpfSlope(int channel, int slope)
{
    m_local->sendLpfSlope(channel, slope);
}

void CRemoteDevice::setLpfSlope(int channel, int slope)
{
    m_local->setLpfSlope(channel, slope);
}

void CRemoteDevice::setHpfFreqDirect(int channel, int frequency)
{
    m_local->setHpfFreqDirect(channel, frequency);
}

void CRemoteDevice::setHpfSlopeDirect(int channel, int slope)
{
    m_local->setHpfSlopeDirect(channel, slope);
}

void CRemoteDevice::setLpfFreqDirect(int channel, int frequency)
{
    m_local->setLpfFreqDirect(channel, frequency);
}

void CRemoteDevice::setLpfSlopeDirect(int channel, int slope)
{
    m_local->setLpfSlopeDirect(channel, slope);
}

void CRemoteDevice::setChannelVolume(int channel, int volume)
{
    m_local->setChannelVolume(channel, volume);
}

int CRemoteDevice::hpfFreq(int channel)
{
    return m_local->hpfFreq(channel);
}

int CRemoteDevice::hpfSlope(int channel)
{
    return m_local->hpfSlope(channel);
}

int CRemoteDevice::lpfFreq(int channel)
{
    return m_local->lpfFreq(channel);
}

int CRemoteDevice::lpfSlope(int channel)
{
    return m_local->lpfSlope(channel);
}

int CRemoteDevice::channelVolume(int channel)
{
    return m_local->channelVolume(channel);
}

void CRemoteDevice::setBandFreq(int channel, int band, int frequency)
{
    m_local->setBandFreq(channel, band, frequency);
}

void CRemoteDevice::setBandGain(int channel, int band, int gain, bool geq)
{
    m_local->setBandGain(channel, band, gain, geq);
}

void CRemoteDevice::setBandGainNoSend(int channel, int band, int gain, bool geq)
{
    m_local->setBandGainNoSend(channel, band, gain, geq);
}

void CRemoteDevice::setGeqGainNoSend(int channel, int band, int gain)
{
    m_local->setGeqGainNoSend(channel, band, gain);
}

void CRemoteDevice::setGeqGain(int channel, int band, int gain)
{
    m_local->setGeqGain(channel, band, gain);
}

void CRemoteDevice::setGeqGainNotify(int channel, int band, int gain)
{
    m_local->setGeqGainNotify(channel, band, gain);
}

void CRemoteDevice::setGeqGainBothBanks(int channel, int band, int danceGain, int singGain)
{
    m_local->setGeqGainBothBanks(channel, band, danceGain, singGain);
}

void CRemoteDevice::setBandQ(int channel, int band, int q)
{
    m_local->setBandQ(channel, band, q);
}

void CRemoteDevice::setBandType(int channel, int band, int type)
{
    m_local->setBandType(channel, band, type);
}

void CRemoteDevice::setBandBypass(int channel, int band, int on)
{
    m_local->setBandBypass(channel, band, on);
}

void CRemoteDevice::setBand(int channel, int band, int frequency, int gain, int q)
{
    m_local->setBand(channel, band, frequency, gain, q);
}

int CRemoteDevice::bandFreq(int channel, int band)
{
    return m_local->bandFreq(channel, band);
}

int CRemoteDevice::bandGain(int channel, int band)
{
    return m_local->bandGain(channel, band);
}

int CRemoteDevice::bandQ(int channel, int band)
{
    return m_local->bandQ(channel, band);
}

int CRemoteDevice::bandType(int channel, int band)
{
    return m_local->bandType(channel, band);
}

int CRemoteDevice::bandBypass(int channel, int band)
{
    return m_local->bandBypass(channel, band);
}

int CRemoteDevice::geqGain(int channel, int band)
{
    return m_local->geqGain(channel, band);
}

int CRemoteDevice::eqMode(int channel)
{
    return m_local->eqMode(channel);
}

void CRemoteDevice::setEqMode(int channel, int mode)
{
    m_local->setEqMode(channel, mode);
}

int CRemoteDevice::peqAllBypass(int channel)
{
    return m_local->peqAllBypass(channel);
}

void CRemoteDevice::setPeqAllBypass(int channel, int on)
{
    m_local->setPeqAllBypass(channel, on);
}

void CRemoteDevice::setChannelSwitch(int channel, int value)
{
    m_local->setChannelSwitch(channel, value);
}

int CRemoteDevice::channelSwitch(int channel)
{
    return m_local->channelSwitch(channel);
}

void CRemoteDevice::resetPeq(int channel)
{
    m_local->resetPeq(channel);
}

void CRemoteDevice::setCompRatio(int channel, int value)
{
    m_local->setCompRatio(channel, value);
}

void CRemoteDevice::setCompSetting1(int, int) {}

void CRemoteDevice::setCompThreshold(int channel, int value)
{
    m_local->setCompThreshold(channel, value);
}

void CRemoteDevice::setCompSetting2(int, int) {}

void CRemoteDevice::setCompKnee(int channel, int value)
{
    m_local->setCompKnee(channel, value);
}

int CRemoteDevice::compRatio(int channel)
{
    return m_local->compRatio(channel);
}

int CRemoteDevice::compSetting1(int channel)
{
    return m_local->compSetting1(channel);
}

int CRemoteDevice::compThreshold(int channel)
{
    return m_local->compThreshold(channel);
}

int CRemoteDevice::compSetting2(int channel)
{
    return m_local->compSetting2(channel);
}

int CRemoteDevice::compKnee(int channel)
{
    return m_local->compKnee(channel);
}

void CRemoteDevice::setOnline(int) {}

void CRemoteDevice::setGraphMode(int, int) {}

void CRemoteDevice::setDeviceId(int id)
{
    m_local->setDeviceId(id);
}

void CRemoteDevice::setDeviceOption(int value)
{
    m_local->setDeviceOption(value);
}

void CRemoteDevice::selectChannel(int channel)
{
    m_local->selectChannel(channel);
}

void CRemoteDevice::selectBand(int band)
{
    m_local->selectBand(band);
}

void CRemoteDevice::setDanceMode(int on)
{
    m_local->setDanceMode(on);
}

void CRemoteDevice::setManualMode(int on)
{
    m_local->setManualMode(on);
}

void CRemoteDevice::copySingToDance(int arg0)
{
    m_local->copySingToDance(arg0);
}

void CRemoteDevice::setViewIndex(int value)
{
    m_local->setViewIndex(value);
}

void CRemoteDevice::setStereoLink(int on)
{
    m_local->setStereoLink(on);
}

void CRemoteDevice::setDelayUnit(int unit)
{
    m_local->setDelayUnit(unit);
}

void CRemoteDevice::setEnableFlag(int, int, int) {}

void CRemoteDevice::setDisableFlag(int value)
{
    m_local->setDisableFlag(value);
}

int CRemoteDevice::isDanceMode()
{
    return m_local->isDanceMode();
}

int CRemoteDevice::isManualMode()
{
    return m_local->isManualMode();
}

int CRemoteDevice::isOnline()
{
    return m_local->isOnline();
}

int CRemoteDevice::graphMode()
{
    return m_local->graphMode();
}

int CRemoteDevice::deviceId()
{
    return m_local->deviceId();
}

int CRemoteDevice::deviceOption()
{
    return m_local->deviceOption();
}

int CRemoteDevice::currentChannel()
{
    return m_local->currentChannel();
}

int CRemoteDevice::currentBand()
{
    return m_local->currentBand();
}

int CRemoteDevice::viewIndex()
{
    return m_local->viewIndex();
}

int CRemoteDevice::isStereoLink()
{
    return m_local->isStereoLink();
}

int CRemoteDevice::delayUnit()
{
    return m_local->delayUnit();
}

int CRemoteDevice::enableFlag()
{
    return m_local->enableFlag();
}

int CRemoteDevice::disableFlag()
{
    return m_local->disableFlag();
}

void CRemoteDevice::setProgramName(int, const char *) {}

void CRemoteDevice::programName(int program, char *out16)
{
    m_local->programName(program, out16);
}

bool CRemoteDevice::isProgramValid(int program)
{
    return m_local->isProgramValid(program);
}

void CRemoteDevice::storeProgram(int, const char *) {}

void CRemoteDevice::loadProgram(int) {}

void CRemoteDevice::invalidateProgram(int) {}

void CRemoteDevice::spareOp6() {}

void CRemoteDevice::spareOp7(int, int, int) {}

bool CRemoteDevice::openProgramFile(int arg0, int arg1)
{
    return m_local->openProgramFile(arg0, arg1);
}

void CRemoteDevice::closeProgramFile()
{
    m_local->closeProgramFile();
}

bool CRemoteDevice::readProgramFromFile(int)
{
    return true;
}

bool CRemoteDevice::writeProgramToFile(int)
{
    return true;
}

bool CRemoteDevice::readAllProgramsFromFile()
{
    return true;
}

bool CRemoteDevice::writeAllProgramsToFile()
{
    return true;
}

void CRemoteDevice::programRow(int program, int row, unsigned char *out16)
{
    m_local->programRow(program, row, out16);
}

void CRemoteDevice::setProgramRow(int program, int row, const unsigned char *row16)
{
    m_local->setProgramRow(program, row, row16);
}

void CRemoteDevice::spareOp8(int) {}

void CRemoteDevice::spareOp9(int) {}

void CRemoteDevice::setBandWordSilently(unsigned char channel, unsigned char band, BandWord word)
{
    m_local->setBandWordSilently(channel, band, word);
}

void CRemoteDevice::setBandWord(unsigned char channel, unsigned char band, BandWord word)
{
    m_local->setBandWord(channel, band, word);
}

void CRemoteDevice::setBandWordBothBanks(unsigned char channel, unsigned char band, BandWord sing, BandWord dance)
{
    m_local->setBandWordBothBanks(channel, band, sing, dance);
}

BandWord CRemoteDevice::bandWord(unsigned char channel, unsigned char band)
{
    return m_local->bandWord(channel, band);
}

void CRemoteDevice::sendPing()
{
    m_local->sendPing();
}

void CRemoteDevice::sendCheck()
{
    m_local->sendCheck();
}

void CRemoteDevice::connect()
{
    m_local->connect();
}

void CRemoteDevice::disconnect()
{
    m_local->disconnect();
}

void CRemoteDevice::loadOutputsFromImage()
{
    m_local->loadOutputsFromImage();
}

void CRemoteDevice::loadInputsFromImage()
{
    m_local->loadInputsFromImage();
}

void CRemoteDevice::sendPanelLock(const unsigned char *record8)
{
    m_local->sendPanelLock(record8);
}

void CRemoteDevice::sendLogoPage(unsigned char page, const unsigned char *data64)
{
    m_local->sendLogoPage(page, data64);
}

void CRemoteDevice::readStatus()
{
    m_local->readStatus();
}

void CRemoteDevice::sendBandWord(unsigned char channel, unsigned char band, BandWord word)
{
    m_local->sendBandWord(channel, band, word);
}

void CRemoteDevice::sendBandGain(unsigned char channel, unsigned char band, int gain)
{
    m_local->sendBandGain(channel, band, gain);
}

void CRemoteDevice::setEqSwitch(unsigned char kind, unsigned char channel, unsigned char value)
{
    m_local->setEqSwitch(kind, channel, value);
}

void CRemoteDevice::sendSpare54(unsigned char a)
{
    m_local->sendSpare54(a);
}

void CRemoteDevice::sendCompKnee(unsigned char channel, unsigned char value)
{
    m_local->sendCompKnee(channel, value);
}

void CRemoteDevice::sendCompAttack(unsigned char channel, unsigned short value)
{
    m_local->sendCompAttack(channel, value);
}

void CRemoteDevice::sendCompRelease(unsigned char channel, unsigned short value)
{
    m_local->sendCompRelease(channel, value);
}

void CRemoteDevice::sendCompThreshold(unsigned char channel, unsigned char value)
{
    m_local->sendCompThreshold(channel, value);
}

void CRemoteDevice::sendCompRatio(unsigned char channel, unsigned char value)
{
    m_local->sendCompRatio(channel, value);
}

void CRemoteDevice::sendSpare55(unsigned char a, unsigned char b)
{
    m_local->sendSpare55(a, b);
}

void CRemoteDevice::sendSpare56(unsigned char a, unsigned char b)
{
    m_local->sendSpare56(a, b);
}

void CRemoteDevice::sendSpare96(unsigned char a, unsigned char b)
{
    m_local->sendSpare96(a, b);
}

void CRemoteDevice::sendSpare97(unsigned char a, unsigned char b)
{
    m_local->sendSpare97(a, b);
}

void CRemoteDevice::sendSpare98(unsigned char a, unsigned char b)
{
    m_local->sendSpare98(a, b);
}

void CRemoteDevice::sendSpare99(unsigned char a, unsigned char b)
{
    m_local->sendSpare99(a, b);
}

void CRemoteDevice::sendSpare100(unsigned char a, unsigned char b)
{
    m_local->sendSpare100(a, b);
}

void CRemoteDevice::sendMicParam(unsigned char id, unsigned char value)
{
    m_local->sendMicParam(id, value);
}

void CRemoteDevice::sendEffectParam(unsigned char id, unsigned char value)
{
    m_local->sendEffectParam(id, value);
}

void CRemoteDevice::sendEffectParam16(unsigned char id, unsigned short value)
{
    m_local->sendEffectParam16(id, value);
}

void CRemoteDevice::readEffectBlock21(unsigned char a)
{
    m_local->readEffectBlock21(a);
}

void CRemoteDevice::readEffectBlock52(unsigned char a)
{
    m_local->readEffectBlock52(a);
}

void CRemoteDevice::sendMusicParam(unsigned char id, unsigned char value)
{
    m_local->sendMusicParam(id, value);
}

void CRemoteDevice::sendMainParam(unsigned char id, unsigned char value)
{
    m_local->sendMainParam(id, value);
}

void CRemoteDevice::sendSurroundParam(unsigned char id, unsigned char value)
{
    m_local->sendSurroundParam(id, value);
}

void CRemoteDevice::sendSubParam(unsigned char id, unsigned char value)
{
    m_local->sendSubParam(id, value);
}

void CRemoteDevice::sendCenterParam(unsigned char id, unsigned char value)
{
    m_local->sendCenterParam(id, value);
}

void CRemoteDevice::sendSpareModuleParam(unsigned char id, unsigned char value)
{
    m_local->sendSpareModuleParam(id, value);
}

void CRemoteDevice::sendRaw(unsigned char code, unsigned char length, const unsigned char *data)
{
    m_local->sendRaw(code, length, data);
}

void CRemoteDevice::sendBlock53(unsigned char a, const unsigned char *block33, const unsigned char *block6)
{
    m_local->sendBlock53(a, block33, block6);
}

void CRemoteDevice::sendSpare208(unsigned char a, unsigned char b)
{
    m_local->sendSpare208(a, b);
}

void CRemoteDevice::sendSystemParam(unsigned char id, unsigned char value)
{
    m_local->sendSystemParam(id, value);
}

void CRemoteDevice::setSetupBlock(const unsigned char *block36)
{
    m_local->setSetupBlock(block36);
}

void CRemoteDevice::setSetupByte(unsigned char index, unsigned char value)
{
    m_local->setSetupByte(index, value);
}

void CRemoteDevice::setBlock64Byte(unsigned char index, unsigned char value)
{
    m_local->setBlock64Byte(index, value);
}

void CRemoteDevice::setupByteHook(int group, unsigned char value)
{
    m_local->setupByteHook(group, value);
}

void CRemoteDevice::clampBandGains(int channel)
{
    m_local->clampBandGains(channel);
}

unsigned char CRemoteDevice::setupByte(unsigned char index)
{
    return m_local->setupByte(index);
}

unsigned char CRemoteDevice::block64Byte(unsigned char index)
{
    return m_local->block64Byte(index);
}

void CRemoteDevice::readSetupBlock()
{
    m_local->readSetupBlock();
}

void CRemoteDevice::readBlock64()
{
    m_local->readBlock64();
}

void CRemoteDevice::sendAckedParam(unsigned char id, unsigned char value)
{
    m_local->sendAckedParam(id, value);
}

void CRemoteDevice::setIrCodeTable(const unsigned char *table70)
{
    m_local->setIrCodeTable(table70);
}

void CRemoteDevice::readIrCodeTable()
{
    m_local->readIrCodeTable();
}

void CRemoteDevice::setRs232CodeTable(const unsigned char *table70)
{
    m_local->setRs232CodeTable(table70);
}

void CRemoteDevice::readRs232CodeTable()
{
    m_local->readRs232CodeTable();
}

void CRemoteDevice::sendSpareQuery0()
{
    m_local->sendSpareQuery0();
}

void CRemoteDevice::writeProgramPage(unsigned char program, unsigned char page, const unsigned char *data64)
{
    m_local->writeProgramPage(program, page, data64);
}

void CRemoteDevice::readProgram(unsigned char program, int arg1)
{
    m_local->readProgram(program, arg1);
}

void CRemoteDevice::saveProgram(unsigned char program, const char *name15)
{
    m_local->saveProgram(program, name15);
}

void CRemoteDevice::recallProgram(unsigned char program)
{
    m_local->recallProgram(program);
}

void CRemoteDevice::deleteProgram(unsigned char program)
{
    m_local->deleteProgram(program);
}

void CRemoteDevice::sendProgramBlock(unsigned char program, const unsigned char *data16)
{
    m_local->sendProgramBlock(program, data16);
}

void CRemoteDevice::readProgramName(unsigned char program)
{
    m_local->readProgramName(program);
}

void CRemoteDevice::sendRecallVolumeMode(unsigned char mode)
{
    m_local->sendRecallVolumeMode(mode);
}

void CRemoteDevice::readRecallVolumeMode()
{
    m_local->readRecallVolumeMode();
}

unsigned char CRemoteDevice::pendingFlag()
{
    return m_local->pendingFlag();
}

void CRemoteDevice::setPendingFlag(unsigned char value)
{
    m_local->setPendingFlag(value);
}

int CRemoteDevice::counter()
{
    return m_local->counter();
}

void CRemoteDevice::setCounter(int value)
{
    m_local->setCounter(value);
}

void CRemoteDevice::incrementCounter()
{
    m_local->incrementCounter();
}

void CRemoteDevice::decrementCounter()
{
    m_local->decrementCounter();
}

void CRemoteDevice::storedProgramName(unsigned char program, QByteArray &out)
{
    m_local->storedProgramName(program, out);
}

void CRemoteDevice::setStoredProgramName(unsigned char program, const char *name17)
{
    m_local->setStoredProgramName(program, name17);
}

void CRemoteDevice::programPage(unsigned char program, unsigned char page, unsigned char *out64)
{
    m_local->programPage(program, page, out64);
}

void CRemoteDevice::setProgramByte(unsigned char program, unsigned char page, unsigned char index, unsigned char value)
{
    m_local->setProgramByte(program, page, index, value);
}

void CRemoteDevice::setSpareByte1(unsigned char value)
{
    m_local->setSpareByte1(value);
}

void CRemoteDevice::setSpareByte2(unsigned char value)
{
    m_local->setSpareByte2(value);
}

void CRemoteDevice::setSpareByte6(unsigned char value)
{
    m_local->setSpareByte6(value);
}

void CRemoteDevice::setSpareByte4(unsigned char value)
{
    m_local->setSpareByte4(value);
}

void CRemoteDevice::setSpareByte5(unsigned char value)
{
    m_local->setSpareByte5(value);
}

void CRemoteDevice::setSpareByte3(unsigned char) {}

void CRemoteDevice::setSpareByte7(unsigned char value)
{
    m_local->setSpareByte7(value);
}

int CRemoteDevice::busyState()
{
    return m_local->busyState();
}

void CRemoteDevice::setBusyState(int value)
{
    m_local->setBusyState(value);
}

unsigned char CRemoteDevice::replyStoredFlag()
{
    return m_local->replyStoredFlag();
}

void CRemoteDevice::setReplyStoredFlag(unsigned char value)
{
    m_local->setReplyStoredFlag(value);
}

unsigned char CRemoteDevice::spareByte1()
{
    return m_local->spareByte1();
}

unsigned char CRemoteDevice::spareByte2()
{
    return m_local->spareByte2();
}

unsigned char CRemoteDevice::spareByte6()
{
    return m_local->spareByte6();
}

unsigned char CRemoteDevice::spareByte4()
{
    return m_local->spareByte4();
}

unsigned char CRemoteDevice::spareByte7()
{
    return m_local->spareByte7();
}

unsigned char CRemoteDevice::spareByte3()
{
    return m_local->spareByte3();
}

SetupBlock CRemoteDevice::setupBlock()
{
    return m_local->setupBlock();
}

IrCodeTable CRemoteDevice::irCodeTable()
{
    return m_local->irCodeTable();
}

Rs232CodeTable CRemoteDevice::rs232CodeTable()
{
    return m_local->rs232CodeTable();
}

void CRemoteDevice::setChineseUi(bool on)
{
    m_local->setChineseUi(on);
}

bool CRemoteDevice::isChineseUi()
{
    return m_local->isChineseUi();
}

ProgramImage CRemoteDevice::currentProgramImage(int arg0)
{
    return m_local->currentProgramImage(arg0);
}

DeviceParams CRemoteDevice::deviceParams()
{
    return m_local->deviceParams();
}

EffectBlock CRemoteDevice::effectBlock()
{
    return m_local->effectBlock();
}

void CRemoteDevice::setDeviceParam(unsigned char type, unsigned char value)
{
    m_local->setDeviceParam(type, value);
}

void CRemoteDevice::setEffectBlockByte(unsigned char index, unsigned char value)
{
    m_local->setEffectBlockByte(index, value);
}

void CRemoteDevice::spareOp10(int) {}

void CRemoteDevice::resetAll() {}

void CRemoteDevice::spareOp11(int, int) {}

void CRemoteDevice::spareOp12() {}

void CRemoteDevice::setSpareByte0(unsigned char value)
{
    m_local->setSpareByte0(value);
}

unsigned char CRemoteDevice::spareByte0()
{
    return m_local->spareByte0();
}

int CRemoteDevice::linkPartner(int channel)
{
    return m_local->linkPartner(channel);
}

void CRemoteDevice::shutdownLink()
{
    disconnect();
}
